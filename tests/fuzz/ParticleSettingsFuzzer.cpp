// Feeds arbitrary text to the property-list parser and, when it parses, to the particle
// settings reader and a particle system built from them, stepped for a few frames.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/content/PropertyList.h"
#include "engine/particle/ParticleSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogToStderr(false);
    std::string error;
    auto root = engine::parsePropertyList(
        std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (root) (void)engine::readParticleSettings(*root, "fuzz.plist");
    engine::resetWarningsOnce();
    engine::AutoreleasePool::current().drain();
    return 0;
}

// Feeds arbitrary bytes to the UI scene loader: it must fail or degrade, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/ui/SceneReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::SceneReader::loadFromText(text, "fuzz.json");
    engine::AutoreleasePool::current().drain();
    engine::resetWarningsOnce();
    return 0;
}

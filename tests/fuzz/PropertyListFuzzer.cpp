// Feeds arbitrary text to the property-list parser and, when it parses, to the sprite
// sheet loader (over a small picture under the sheet's default texture name).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/content/PropertyList.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

namespace {

// Reads every value through the typed getters the loaders use.
void walk(const engine::PlistValue& value, int depth) {
    if (depth > 64) return;
    (void)value.asDouble();
    (void)value.asInt();
    (void)value.asBool();
    (void)value.asString();
    if (value.isDict())
        for (const auto& [key, child] : value.entries()) {
            (void)value.getFloat(key, 0.f);
            walk(child, depth + 1);
        }
    if (value.isArray())
        for (const auto& item : value.items()) walk(item, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogToStderr(false);
    std::string error;
    auto root = engine::parsePropertyList(
        std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (root) {
        walk(*root, 0);
        auto& textures = engine::TextureCache::getInstance();
        if (!textures.getTextureForKey("fuzz.png"))
            textures.addImage(engine::Image::create(16, 16), "fuzz.png");
        auto& frames = engine::SpriteFrameCache::getInstance();
        frames.addSpriteFramesWithPropertyList(*root, "fuzz.plist");
        frames.removeSpriteFrames();
    }
    engine::resetWarningsOnce();
    engine::AutoreleasePool::current().drain();
    return 0;
}

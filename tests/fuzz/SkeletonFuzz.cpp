// Feeds arbitrary atlas and skeleton text to the loaders, then plays whatever loaded:
// input is "<atlas>\0<skeleton>" (no NUL: the whole input is the skeleton, no atlas).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static bool ready = [] {
        setLogToStderr(false);
        // Page pictures are looked up under the root; keep the file system out of it.
        ContentResolver::getInstance().setContentRoot("/nonexistent-fuzz-root");
        return true;
    }();
    (void)ready;
    resetWarningsOnce();

    std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const size_t split = input.find('\0');
    Atlas* atlas = nullptr;
    std::string_view skeletonText = input;
    if (split != std::string_view::npos) {
        atlas = Atlas::createFromText(input.substr(0, split), "fuzz.atlas");
        skeletonText = input.substr(split + 1);
    }
    if (SkeletonData* data = SkeletonData::createFromText(skeletonText, atlas, 1.f, "fuzz.json")) {
        Skeleton* skeleton = Skeleton::create(data);
        AnimationState state(*data);
        int track = 0;
        for (const auto& animation : data->getAnimations()) {
            state.setAnimation(track % 3, animation->getName(), track % 2 == 0);
            state.addAnimation(track % 3, animation->getName(), false, -0.1f);
            ++track;
        }
        for (const auto& skin : data->getSkins()) skeleton->setSkin(skin->getName());
        for (int frame = 0; frame < 8; ++frame) {
            state.update(0.37f);
            state.apply(*skeleton);
            skeleton->updateWorldTransform();
            state.dispatchEvents();
        }
        (void)skeleton->getBounds();
    }
    AutoreleasePool::current().drain();
    return 0;
}

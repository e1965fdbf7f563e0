/*
 * Loads skeleton data through a process-wide cache and looks up its parts by name. The file
 * loaders resolve an atlas, build a key from path, atlas address and scale, and parse only on a
 * miss; the parsing itself is left to SkeletonLoader, which fills a fresh object in place. Name
 * lookups are linear scans returning the first match.
 */
#include "engine/skeleton/SkeletonData.h"

#include <map>

#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/skeleton/SkeletonLoader.h"

namespace engine {

namespace {

std::map<std::string, RefPtr<SkeletonData>>& dataCache() {
    static std::map<std::string, RefPtr<SkeletonData>> cache;
    return cache;
}

}  // namespace

SkeletonData* SkeletonData::loadFile(const std::string& skeletonFile, const std::string& atlasFile,
                                     float scale) {
    Atlas* atlas = Atlas::loadFile(atlasFile);
    if (!atlas) {
        if (atlasFile.empty())
            logMissingOnce("SKELETON", skeletonFile + "/no-atlas", "%s: no atlas file named",
                           skeletonFile.c_str());
        return nullptr;
    }
    return loadFile(skeletonFile, atlas, scale);
}

SkeletonData* SkeletonData::loadFile(const std::string& skeletonFile, Atlas* atlas, float scale) {
    // An empty path returns null without a log line. A file loaded with atlas A at scale 0.5 and
    // again at scale 1 gets two entries, since bone positions are stored already scaled.
    if (skeletonFile.empty()) return nullptr;
    // The atlas is part of the key by identity: two atlases may share a name but not a
    // pointer while both are cached.
    const std::string key = skeletonFile + "|" +
                            std::to_string(reinterpret_cast<uintptr_t>(atlas)) + "|" +
                            std::to_string(scale);
    auto& cache = dataCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    auto text = ContentResolver::getInstance().readText(skeletonFile);
    if (!text) {
        logMissingOnce("SKELETON", skeletonFile, "missing skeleton file '%s'",
                       skeletonFile.c_str());
        return nullptr;
    }
    SkeletonData* data = createFromText(*text, atlas, scale, skeletonFile);
    // Failures are not cached, so a later call reads the file again.
    if (data) cache[key] = data;
    return data;
}

// Drops only the cache's references: data held elsewhere lives on, and the next load of the same
// key builds a second object.
void SkeletonData::purgeCache() { dataCache().clear(); }

SkeletonData* SkeletonData::createFromText(std::string_view text, Atlas* atlas, float scale,
                                           const std::string& label) {
    SkeletonData* data = createAutoreleased<SkeletonData>();
    if (!data) return nullptr;
    data->name_ = label;
    // The data holds a reference to its atlas, so while an entry is cached the address in its key
    // cannot be reused by another atlas.
    data->atlas_ = atlas;
    SkeletonLoader loader(*data, atlas, scale, label);
    // On failure the partly filled object is left to the autorelease pool.
    return loader.load(text) ? data : nullptr;
}

int SkeletonData::findBoneIndex(const std::string& name) const {
    for (const BoneData& bone : bones_)
        if (bone.name == name) return bone.index;
    return -1;
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    for (const SlotData& slot : slots_)
        if (slot.name == name) return slot.index;
    return -1;
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& skin : skins_)
        if (skin->getName() == name) return skin.get();
    return nullptr;
}

const AnimationClip* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : animations_)
        if (animation->getName() == name) return animation.get();
    return nullptr;
}

}  // namespace engine

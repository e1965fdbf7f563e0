// The shared, read-only description of a skeleton: bones, slots, skins with region
// attachments, and animations, loaded from our JSON skeleton format with its atlas
// (docs/content-format.md, "Skeletons and atlases"). Every Skeleton made from the same
// files shares one SkeletonData: loadFile() caches by (skeleton file, atlas, scale).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Object.h"
#include "engine/skeleton/AnimationClip.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skin.h"

namespace engine {

// Setup pose of a bone, in its parent's space. Degrees turn counter-clockwise (y up),
// the usual sense for skeletons; position and length are already multiplied by the
// load scale.
struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;  // index of an earlier bone, or -1 for a root
    float length = 0.f;
    float x = 0.f, y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f, scaleY = 1.f;
    float shearX = 0.f, shearY = 0.f;
};

enum class SlotBlend { Normal, Additive };

// A slot is one drawable layer held by a bone; slots draw in the order they are listed.
struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color4B color{255, 255, 255, 255};
    std::string attachment;  // shown in the setup pose; empty for none
    SlotBlend blend = SlotBlend::Normal;
};

class SkeletonData : public Object {
public:
    static constexpr const char* kDefaultSkinName = "default";

    // Cached; null (logged) when either file is missing or the skeleton file is unusable.
    static SkeletonData* loadFile(const std::string& skeletonFile, const std::string& atlasFile,
                                  float scale = 1.f);
    // With an atlas loaded already (cached by skeleton file, atlas and scale).
    static SkeletonData* loadFile(const std::string& skeletonFile, Atlas* atlas, float scale = 1.f);
    static void purgeCache();
    // Parses skeleton JSON text; `label` names the source in log lines. Autoreleased; null
    // when the text is not a usable skeleton. A null atlas leaves every region unresolved
    // (without a log line per region).
    static SkeletonData* createFromText(std::string_view text, Atlas* atlas, float scale,
                                        const std::string& label);

    bool init() { return true; }

    // The file (or label) it was read from.
    const std::string& getName() const { return name_; }
    Atlas* getAtlas() const { return atlas_.get(); }
    // Parents come before their children.
    const std::vector<BoneData>& getBones() const { return bones_; }
    // In draw order.
    const std::vector<SlotData>& getSlots() const { return slots_; }
    const std::vector<std::unique_ptr<Skin>>& getSkins() const { return skins_; }
    const std::vector<std::unique_ptr<AnimationClip>>& getAnimations() const { return animations_; }

    // -1 / null when there is none of that name.
    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    // Null when the file has no skin named "default".
    const Skin* getDefaultSkin() const { return defaultSkin_; }
    const AnimationClip* findAnimation(const std::string& name) const;

private:
    friend class SkeletonLoader;

    std::string name_;
    RefPtr<Atlas> atlas_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<std::unique_ptr<Skin>> skins_;
    const Skin* defaultSkin_ = nullptr;
    std::vector<std::unique_ptr<AnimationClip>> animations_;
};

}  // namespace engine

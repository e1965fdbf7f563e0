/*
 * Appends skin, tracks and slots to a node's JSON object when the node is a skeleton node that has
 * a skeleton, and otherwise leaves the object untouched.
 */
#include "hosts/script/SkeletonTreeExtra.h"

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/TrackEntry.h"

namespace script {

void addSkeletonFields(const engine::Node& node, nlohmann::ordered_json& out) {
    auto* skeletonNode = dynamic_cast<const engine::SkeletonAnimation*>(&node);
    if (!skeletonNode || !skeletonNode->getSkeleton()) return;
    const engine::Skeleton& skeleton = *skeletonNode->getSkeleton();
    out["skin"] = skeleton.getSkinName();

    nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
    // The cast is there to reach getState() from a const node; the state is then just read through
    // getCurrent.
    auto& state = const_cast<engine::SkeletonAnimation*>(skeletonNode)->getState();
    for (int t = 0; t < engine::AnimationState::kMaxTracks; ++t) {
        // Idle tracks are skipped, so the number is stored with the entry: tracks 0 and 2 busy
        // gives two entries, not three.
        if (const engine::TrackEntry* entry = state.getCurrent(t))
            tracks.push_back({{"track", t}, {"animation", entry->getAnimationName()}});
    }
    out["tracks"] = tracks;

    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    for (const engine::Slot& slot : skeleton.getSlots()) {
        nlohmann::ordered_json entry = {{"slot", slot.getData().name}};
        if (slot.getAttachment()) {
            entry["attachment"] = slot.getAttachmentName();
            entry["skin"] = slot.getAttachmentSkinName();
        } else {
            // An empty slot keeps its place in the list with a null attachment and has no "skin"
            // key.
            entry["attachment"] = nullptr;
        }
        slots.push_back(entry);
    }
    out["slots"] = slots;
}

}  // namespace script

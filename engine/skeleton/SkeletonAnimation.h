// A scene node that shows a Skeleton and plays its animations. Every frame the
// scheduler calls update(dt): the animation state advances by dt times the node's time
// scale, poses the skeleton, world transforms are recomputed, then listeners hear what
// happened. update(0) poses at once without moving time (the game's "pose once").
// Skeleton space is the node's own space: the skeleton's origin sits at the node's
// origin (its anchor is ignored: the content size stays zero).
#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

class SkeletonAnimation : public Node {
public:
    // Autoreleased; null (logged by the loaders) when the data cannot be had.
    static SkeletonAnimation* createWithData(SkeletonData* data);
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, Atlas* atlas,
                                             float scale = 1.f);
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile,
                                             const std::string& atlasFile, float scale = 1.f);

    bool init() override;
    bool initWithData(SkeletonData* data);

    Skeleton* getSkeleton() const { return skeleton_.get(); }
    AnimationState& getState() { return *state_; }

    // Animation state ----------------------------------------------------------------
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.f);
    TrackEntry* getCurrent(int trackIndex = 0) const;
    void setMix(const std::string& from, const std::string& to, float duration);
    void clearTrack(int trackIndex = 0);
    void clearTracks();
    void setTimeScale(float scale) { state_->setTimeScale(scale); }
    float getTimeScale() const { return state_->getTimeScale(); }
    void setStartListener(AnimationState::TrackListener listener);
    void setEndListener(AnimationState::TrackListener listener);
    void setCompleteListener(AnimationState::CompleteListener listener);

    // Skeleton -----------------------------------------------------------------------
    bool setSkin(const std::string& name);
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    void setToSetupPose();
    // The skeleton's own flips (mirroring about its origin); world values follow at once.
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return skeleton_->getFlipX(); }
    bool isFlippedY() const { return skeleton_->getFlipY(); }
    // Bounds of the shown attachments in the parent's space (as a node's bounding box
    // is). Node::getBoundingBox() is not virtual, so this hides it for callers that know
    // the node is a skeleton.
    Rect getBoundingBox() const;
    // The same bounds in the node's own (skeleton) space.
    Rect getSkeletonBounds() const { return skeleton_->getBounds(); }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float opacity) override;

private:
    void drawSlot(Renderer& renderer, const AffineTransform& nodeToWorld, const Slot& slot,
                  float opacity) const;

    RefPtr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
};

}  // namespace engine

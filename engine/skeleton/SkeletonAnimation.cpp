/*
 * Scene node that plays animations on its own Skeleton and draws the slots as textured quads. Each
 * update advances the AnimationState, applies it to the skeleton, recomputes world transforms and
 * then dispatches events; drawing reads the pose left by that. Most other methods forward to the
 * state or the skeleton without a null check, so initWithData() must have succeeded first. Methods
 * here that change the pose or the flips outside update() recompute the world transforms
 * themselves.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    if (!data) return nullptr;
    SkeletonAnimation* node = createAutoreleased<SkeletonAnimation>();
    // The failed node is already autoreleased, so dropping the pointer does not leak it.
    if (node && !node->initWithData(data)) return nullptr;
    return node;
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, Atlas* atlas,
                                                     float scale) {
    if (!atlas) {
        logMissing("SKELETON", "%s: no atlas given", skeletonFile.c_str());
        return nullptr;
    }
    return createWithData(SkeletonData::loadFile(skeletonFile, atlas, scale));
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile,
                                                     const std::string& atlasFile, float scale) {
    return createWithData(SkeletonData::loadFile(skeletonFile, atlasFile, scale));
}

bool SkeletonAnimation::init() { return Node::init(); }

bool SkeletonAnimation::initWithData(SkeletonData* data) {
    skeleton_ = Skeleton::create(data);
    // Null data ends here, which is why it can be dereferenced on the next line.
    if (!skeleton_) return false;
    state_ = std::make_unique<AnimationState>(*data);
    scheduleUpdate();
    return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    return state_->setAnimation(trackIndex, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop,
                                            float delay) {
    return state_->addAnimation(trackIndex, name, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const {
    return state_->getCurrent(trackIndex);
}

void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration) {
    state_->setMix(from, to, duration);
}

void SkeletonAnimation::clearTrack(int trackIndex) { state_->clearTrack(trackIndex); }
void SkeletonAnimation::clearTracks() { state_->clearTracks(); }

void SkeletonAnimation::setStartListener(AnimationState::TrackListener listener) {
    state_->setStartListener(std::move(listener));
}
void SkeletonAnimation::setEndListener(AnimationState::TrackListener listener) {
    state_->setEndListener(std::move(listener));
}
void SkeletonAnimation::setCompleteListener(AnimationState::CompleteListener listener) {
    state_->setCompleteListener(std::move(listener));
}

bool SkeletonAnimation::setSkin(const std::string& name) { return skeleton_->setSkin(name); }
Bone* SkeletonAnimation::findBone(const std::string& name) const {
    return skeleton_->findBone(name);
}
Slot* SkeletonAnimation::findSlot(const std::string& name) const {
    return skeleton_->findSlot(name);
}

bool SkeletonAnimation::setAttachment(const std::string& slotName,
                                      const std::string& attachmentName) {
    return skeleton_->setAttachment(slotName, attachmentName);
}

// The tracks in state_ are not cleared, so an animation still playing poses the skeleton again at
// the next update.
void SkeletonAnimation::setToSetupPose() {
    skeleton_->setToSetupPose();
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setFlippedX(bool flipped) {
    skeleton_->setFlipX(flipped);
    // Recomputed at once so that bounds and drawing follow the flip without waiting for the next
    // update.
    skeleton_->updateWorldTransform();
}

void SkeletonAnimation::setFlippedY(bool flipped) {
    skeleton_->setFlipY(flipped);
    skeleton_->updateWorldTransform();
}

// Measured from attachment sizes, so an attachment whose atlas region is missing still counts
// although it draws nothing.
Rect SkeletonAnimation::getBoundingBox() const {
    return getNodeToParentTransform().apply(skeleton_->getBounds());
}

void SkeletonAnimation::update(float dt) {
    // A listener may remove this node from its parent, which can release it.
    RefPtr<SkeletonAnimation> keep(this);
    state_->update(dt);
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
    // Comes last so that listeners see this frame's pose and world transforms.
    state_->dispatchEvents();
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToWorld,
                             float opacity) {
    // Slots are stored in draw order, so later ones cover earlier ones.
    for (const Slot& slot : skeleton_->getSlots()) drawSlot(renderer, nodeToWorld, slot, opacity);
}

// The attachment's rectangle (width x height, centred on its origin) stands for the
// untrimmed picture; a trimmed region covers only its packed part of it.
void SkeletonAnimation::drawSlot(Renderer& renderer, const AffineTransform& nodeToWorld,
                                 const Slot& slot, float opacity) const {
    const RegionAttachment* attachment = slot.getAttachment();
    if (!attachment || !attachment->region || attachment->width <= 0.f || attachment->height <= 0.f)
        return;
    const Atlas* atlas = skeleton_->getData()->getAtlas();
    const AtlasRegion& region = *attachment->region;
    // Fetched before the source rect, because the size of a whole-page region is known only once
    // its page picture is loaded.
    Texture* texture = atlas ? atlas->getPageTexture(region.page) : nullptr;
    if (!texture) return;  // the picture loader has said which file is missing
    const Rect source = atlas->getSourceRect(region);
    if (source.size.empty()) return;
    // A region with no original size counts as untrimmed. The fallback is not empty, as checked
    // above, so the divisions below are by a usable size.
    const Size original = region.originalSize.empty() ? source.size : region.originalSize;

    // Original picture pixels -> attachment space (centre at the origin).
    const float sx = attachment->width / original.width;
    const float sy = attachment->height / original.height;
    const AffineTransform pictureToAttachment =
        AffineTransform::scaling(sx, sy) *
        AffineTransform::translation(-original.width / 2.f + region.offset.x,
                                     -original.height / 2.f + region.offset.y);
    // Read from the right: picture pixels to attachment, to bone, to skeleton space, which is this
    // node's space, and then to world.
    const AffineTransform quadToWorld = nodeToWorld * slot.getBone().getWorldTransform() *
                                        Skeleton::attachmentToBone(*attachment) *
                                        pictureToAttachment;

    const Color4B& a = attachment->color;
    const Color4B& s = slot.color;
    // Multiplies three 0-255 channels and divides by 255 * 255, adding about half the divisor to
    // round. Two full channels leave the third unchanged: 128, 255, 255 gives 128.
    auto mul = [](int x, int y, int z) {
        return static_cast<uint8_t>((x * y * z + 32512) / 65025);
    };
    // Opacity runs from 0 to 255 like the colours. With opacity 255, slot alpha 128 and attachment
    // alpha 255 the result is 128. The clamp below keeps the rounded value within a byte.
    const float alpha = opacity / 255.f * (s.a * a.a) / 65025.f * 255.f;
    const Color4B tint{mul(color_.r, s.r, a.r), mul(color_.g, s.g, a.g), mul(color_.b, s.b, a.b),
                       static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.f, 255.f)))};
    // Any slot blend other than Additive is drawn as Normal.
    const BlendMode blend =
        slot.getData().blend == SlotBlend::Additive ? BlendMode::Additive : BlendMode::Normal;
    renderer.drawTexture(*texture, source, region.rotated, quadToWorld, source.size, tint, blend);
}

}  // namespace engine

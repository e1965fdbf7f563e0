/*
 * Builds lists of sprite frames and plays them on a sprite as a timed action. An Animate holds a
 * reference to its Animation and reads the frames from it at each update. Starting records the
 * sprite and the picture it shows, updates turn progress into a frame index, and stopping may put
 * the old picture back before letting go of the sprite.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

namespace engine {

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return;
    SpriteFrame* frame = SpriteFrame::create(texture, Rect{Vec2{}, texture->getContentSize()});
    frame->setName(file);
    addSpriteFrame(frame);
}

void Animation::addSpriteFrameWithName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        logMissingOnce("SPRITE", frameName, "missing sprite frame '%s'", frameName.c_str());
        return;
    }
    addSpriteFrame(frame);
}

// The copy gets its own list but shares the sprite frames in it, so adding a frame to one
// animation leaves the other unchanged.
Animation* Animation::clone() const {
    Animation* copy = create();
    copy->frames_ = frames_;
    copy->delayPerUnit_ = delayPerUnit_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    animation_ = animation;
    // The duration is fixed here: 4 frames of 0.1 s with 2 loops give 0.8 s. Frames added to the
    // animation later change what update() shows but not this length.
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // No frame counts as shown yet, so the first update sets one even when the action is run
    // again.
    shownIndex_ = -1;
    originalFrame_ = nullptr;
    if (!sprite_) return;
    originalFrame_ = sprite_->getSpriteFrame();
    if (!originalFrame_ && sprite_->getTexture()) {
        // A sprite showing a texture directly: remember what it shows as a frame.
        originalFrame_ =
            SpriteFrame::create(sprite_->getTexture(), sprite_->getTextureRect(),
                                sprite_->isTextureRectRotated(), Vec2{}, sprite_->getContentSize());
        originalFrame_->setName(sprite_->getPictureName());
    }
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    const size_t n = frames.size();
    const size_t total = n * animation_->getLoops();
    // A tiny bias keeps float sums of frame times that land on a boundary on its later side.
    size_t step = static_cast<size_t>(std::floor(t * static_cast<float>(total) + 1e-4f));
    // At t = 1 the step equals total, one past the end; the clamp keeps the last frame instead of
    // wrapping to the first.
    step = std::min(step, total - 1);
    // With 4 frames and 2 loops, t = 0.625 gives step 5, which is frame 1 of the second loop.
    const int index = static_cast<int>(step % n);
    if (index == shownIndex_) return;
    shownIndex_ = index;
    sprite_->setSpriteFrame(frames[static_cast<size_t>(index)].get());
}

void Animate::stop() {
    // Must run before the two pointers are cleared below; after that update() returns early
    // because there is no sprite.
    if (sprite_ && animation_->getRestoreOriginalFrame() && originalFrame_)
        sprite_->setSpriteFrame(originalFrame_.get());
    sprite_ = nullptr;
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

Animate* Animate::clone() const { return create(animation_->clone()); }

Animate* Animate::reverse() const {
    Animation* backwards = animation_->clone();
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it)
        frames.push_back(it->get());
    Animation* reversed = Animation::createWithSpriteFrames(frames, backwards->getDelayPerUnit(),
                                                            backwards->getLoops());
    // createWithSpriteFrames() takes only the delay and loops, so this flag has to be carried over
    // separately.
    reversed->setRestoreOriginalFrame(backwards->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace engine

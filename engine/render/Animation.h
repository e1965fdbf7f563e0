// Frame animations: an Animation is a list of sprite frames shown one after another, each
// for the same delay, played `loops` times; Animate is the action that plays one on a
// sprite. With restoreOriginalFrame set, the sprite gets back the frame it showed before
// the action started once the action stops (finished or removed).
#pragma once

#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Sprite;

class Animation : public Object {
public:
    static Animation* create();
    // Null frames are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    bool init() { return true; }

    void addSpriteFrame(SpriteFrame* frame);
    // A whole content picture as the next frame; a missing picture is skipped (the picture
    // loader logs it once).
    void addSpriteFrameWithFile(const std::string& file);
    // A loaded sheet frame by name; a missing one is skipped with one warning.
    void addSpriteFrameWithName(const std::string& frameName);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }

    // Seconds each frame is shown (negative values count as 0).
    void setDelayPerUnit(float delay) { delayPerUnit_ = delay > 0.f ? delay : 0.f; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    // Length of one loop: frames x delay.
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }
    // How often the frames are played by one Animate (at least 1).
    void setLoops(unsigned loops) { loops_ = loops > 0 ? loops : 1; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    Animation* clone() const;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Plays an animation on a Sprite target (other targets are left alone). Its duration is
// the animation's duration times its loops; frame k of n is shown from k/n of a loop on.
class Animate : public ActionInterval {
public:
    // Null for a null animation.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    // Plays the frames backwards.
    Animate* reverse() const override;

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    Sprite* sprite_ = nullptr;  // the target, when it is a sprite
    int shownIndex_ = -1;
};

}  // namespace engine

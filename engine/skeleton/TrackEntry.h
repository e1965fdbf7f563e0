// One animation placed on a track of an AnimationState: what plays, whether it loops,
// its delay and its own clock. Owned by the state; a pointer handed out stays valid
// until the entry ends or is dropped from the queue (see AnimationState).
#pragma once

#include <string>

namespace engine {

class AnimationClip;

class TrackEntry {
public:
    TrackEntry(const AnimationClip& animation, int trackIndex, bool loop, float delay);

    const AnimationClip& getAnimation() const { return *animation_; }
    const std::string& getAnimationName() const;
    int getTrackIndex() const { return trackIndex_; }
    bool isLoop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // Seconds of the previous entry's time (or, on an empty track, of waiting) before
    // this one takes over; see AnimationState::addAnimation.
    float getDelay() const { return delay_; }
    // Seconds played since the entry started (not wrapped by loops).
    float getTime() const { return time_; }
    // Multiplies the state's time scale for this entry alone.
    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    bool hasStarted() const { return started_; }
    // Completed passes so far.
    int getLoopCount() const { return loopCount_; }

private:
    friend class AnimationState;

    const AnimationClip* animation_;
    int trackIndex_;
    bool loop_;
    float delay_;
    float time_ = 0.f;
    float lastTime_ = -1.f;  // below 0 so that keys at time 0 apply on the first pose
    float timeScale_ = 1.f;
    float waited_ = 0.f;  // on an empty track, time spent waiting for the delay
    bool started_ = false;
    int loopCount_ = 0;
    // Mixing in from the track's previous entry.
    float mixTime_ = 0.f;
    float mixDuration_ = 0.f;
};

}  // namespace engine

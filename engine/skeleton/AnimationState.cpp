/*
 * Advances the clock of each track, turns the moments it passes into queued events, and poses a
 * skeleton from the result. The intended round is update(), then apply(), then dispatchEvents():
 * update() moves clocks and hands entries over, apply() only reads the outcome, and listeners run
 * last. The steps meet in the Track slots and in the event queue. An entry that ends in update()
 * waits in `finished` for one last pose, which is lost if update() runs again before apply().
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {

// A listener that keeps re-queueing in reaction to its own events would never let the
// frame finish; this many events in one dispatch can only be such a loop.
constexpr int kMaxEventsPerDispatch = 100000;

// The animation's own time for an entry clock: wrapped for loops, held at the end
// otherwise. Negative clocks (not posed yet) stay negative.
float animationTime(const TrackEntry& entry, float clock) {
    const float duration = entry.getAnimation().getDuration();
    if (clock < 0.f) return clock;
    // A 2 s loop at clock 5 gives 1, and at exactly 4 it gives 0. A clip of zero length is
    // answered apart, because fmod() by zero is not a number.
    if (entry.isLoop()) return duration > 0.f ? std::fmod(clock, duration) : 0.f;
    return std::min(clock, duration);
}

}  // namespace

AnimationState::AnimationState(const SkeletonData& data) : data_(data) {}

AnimationState::~AnimationState() = default;

void AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
    if (!data_.findAnimation(from) || !data_.findAnimation(to)) {
        // When both names are unknown, `from` is the one reported.
        const std::string& missing = data_.findAnimation(from) ? to : from;
        logMissingOnce("SKELETON", data_.getName() + "/mix/" + missing,
                       "%s: mix names missing animation '%s'", data_.getName().c_str(),
                       missing.c_str());
        return;
    }
    // The pair is ordered, so a mix from walk to run says nothing about run to walk. A stored 0 is
    // an instant switch even where the default mix is longer.
    mixes_[{from, to}] = std::max(0.f, duration);
}

float AnimationState::getMix(const std::string& from, const std::string& to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

// Creates tracks up to the index on demand. Growing may move the Track objects, so the returned
// pointer holds only until the next growth; the entries live on the heap and keep their addresses.
AnimationState::Track* AnimationState::track(int trackIndex, const char* what) {
    if (trackIndex < 0 || trackIndex >= kMaxTracks) {
        logWarningOnce("SKELETON", data_.getName() + "/track/" + std::to_string(trackIndex),
                       "%s: %s on track %d, outside 0..%d", data_.getName().c_str(), what,
                       trackIndex, kMaxTracks - 1);
        return nullptr;
    }
    if (trackIndex >= static_cast<int>(tracks_.size())) tracks_.resize(trackIndex + 1);
    return &tracks_[trackIndex];
}

const AnimationClip* AnimationState::findAnimation(const std::string& name) const {
    const AnimationClip* animation = data_.findAnimation(name);
    if (!animation)
        logMissingOnce("SKELETON", data_.getName() + "/animation/" + name, "%s: no animation '%s'",
                       data_.getName().c_str(), name.c_str());
    return animation;
}

// Both lookups come before any change, so a failed call leaves the track playing as it was. The
// track owns the returned entry, which is destroyed once it is replaced and faded out, cleared or
// finished.
TrackEntry* AnimationState::setAnimation(int trackIndex, const std::string& name, bool loop) {
    const AnimationClip* animation = findAnimation(name);
    if (!animation) return nullptr;
    Track* t = track(trackIndex, "animation");
    if (!t) return nullptr;
    t->queue.clear();
    auto entry = std::make_unique<TrackEntry>(*animation, trackIndex, loop, 0.f);
    TrackEntry* result = entry.get();
    replaceCurrent(*t, std::move(entry));
    return result;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const std::string& name, bool loop,
                                         float delay) {
    const AnimationClip* animation = findAnimation(name);
    if (!animation) return nullptr;
    Track* t = track(trackIndex, "animation");
    if (!t) return nullptr;
    // A queued entry's delay is measured on the clock of the entry just before it, which is the
    // back of the queue or, with no queue, the current one.
    const TrackEntry* last = !t->queue.empty() ? t->queue.back().get() : t->current.get();
    if (!last) {
        auto entry =
            std::make_unique<TrackEntry>(*animation, trackIndex, loop, std::max(0.f, delay));
        TrackEntry* result = entry.get();
        t->current = std::move(entry);
        return result;
    }
    // After a 2 s clip, a delay of -0.5 becomes 1.5, and -3 becomes 0, a takeover as soon as the
    // previous entry starts. After a looping entry, 0 means the end of its first pass.
    if (delay <= 0.f) delay = std::max(0.f, last->getAnimation().getDuration() + delay);
    t->queue.push_back(std::make_unique<TrackEntry>(*animation, trackIndex, loop, delay));
    return t->queue.back().get();
}

// The outgoing entry ends now; it keeps posing (fading out) for the mix duration when
// one is set and it had started, otherwise it is dropped.
void AnimationState::replaceCurrent(Track& track, std::unique_ptr<TrackEntry> entry) {
    std::unique_ptr<TrackEntry> old = std::move(track.current);
    // At most two entries mix on a track, so a fade still running from an earlier switch is cut
    // here.
    track.previous.reset();
    if (old && old->started_) {
        // Queued before the caller starts the newcomer, which puts the end ahead of the start.
        queueEvent(EventType::End, old->trackIndex_);
        const float mix = getMix(old->getAnimationName(), entry->getAnimationName());
        if (mix > 0.f) {
            entry->mixDuration_ = mix;
            track.previous = std::move(old);
        }
    }
    track.current = std::move(entry);
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    // Reading does not create the track, unlike track(). An entry still waiting out its delay is
    // returned too.
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[trackIndex].current.get();
}

void AnimationState::clearTrack(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return;
    Track& t = tracks_[trackIndex];
    t.queue.clear();
    t.previous.reset();
    // An entry that had not started leaves silently, as it has no start to match.
    if (t.current && t.current->started_) queueEvent(EventType::End, trackIndex);
    t.current.reset();
}

void AnimationState::clearTracks() {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) clearTrack(i);
}

void AnimationState::queueEvent(EventType type, int trackIndex, int loopCount) {
    events_.push_back(Event{type, trackIndex, loopCount});
}

void AnimationState::startEntry(TrackEntry& entry) {
    entry.started_ = true;
    queueEvent(EventType::Start, entry.trackIndex_);
}

void AnimationState::update(float dt) {
    dt *= timeScale_;
    // Listeners run later, in dispatchEvents(), so the tracks cannot change under us.
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) updateTrack(i, tracks_[i], dt);
}

void AnimationState::updateTrack(int trackIndex, Track& track, float dt) {
    track.finished.reset();
    TrackEntry* entry = track.current.get();
    if (!entry) return;
    // A negative dt or time scale counts as 0, so clocks do not run backwards.
    float step = std::max(0.f, dt * entry->timeScale_);
    if (!entry->started_) {
        entry->waited_ += step;
        if (entry->waited_ < entry->delay_) return;
        // Whatever passed beyond the delay counts as playing time.
        step = entry->waited_ - entry->delay_;
        startEntry(*entry);
    }
    if (track.previous) {
        track.previous->time_ += std::max(0.f, dt * track.previous->timeScale_);
        entry->mixTime_ += step;
        // Once the mix is over the outgoing entry goes, and apply() then poses the current one at
        // full weight.
        if (entry->mixTime_ >= entry->mixDuration_) track.previous.reset();
    }
    entry->time_ += step;

    // Queued entries take over once the current clock reaches their delay; the part of
    // the step beyond that point is theirs. A whole chain may pass in one long step.
    while (!track.queue.empty() && track.queue.front()->delay_ <= entry->time_) {
        const float beyond = entry->time_ - track.queue.front()->delay_;
        // Passes completed up to the takeover still count.
        const float duration = entry->getAnimation().getDuration();
        // A non-looping 2 s clip taken over at 1.5 s gets no complete, but at 2 s or later it
        // does. The loopCount_ test prevents a second one when the clip had already ended and was
        // holding its last pose.
        if (!entry->loop_ && entry->loopCount_ == 0 && track.queue.front()->delay_ >= duration) {
            entry->loopCount_ = 1;
            queueEvent(EventType::Complete, trackIndex, 1);
        }
        std::unique_ptr<TrackEntry> next = std::move(track.queue.front());
        track.queue.pop_front();
        // The raw pointer is taken before the move. replaceCurrent() may destroy the old entry, so
        // nothing after it may use the earlier value of `entry`.
        entry = next.get();
        replaceCurrent(track, std::move(next));
        startEntry(*entry);
        // With a takeover at 2 and the old clock at 2.3, 0.3 is left over; a newcomer with time
        // scale 2 starts at 0.6. The mix clock starts equally far in.
        entry->time_ = beyond * entry->timeScale_;
        entry->mixTime_ = entry->time_;
    }

    const float duration = entry->getAnimation().getDuration();
    if (entry->loop_) {
        // One complete per update, carrying the number of passes done so far.
        const int passes =
            duration > 0.f ? static_cast<int>(std::min(entry->time_ / duration, 1e6f)) : 1;
        if (passes > entry->loopCount_) {
            entry->loopCount_ = passes;
            queueEvent(EventType::Complete, trackIndex, passes);
        }
        return;
    }
    if (entry->time_ < duration) return;
    if (entry->loopCount_ == 0) {
        entry->loopCount_ = 1;
        queueEvent(EventType::Complete, trackIndex, 1);
    }
    // With something still queued, the entry stays current and holds its last pose until the
    // takeover.
    if (track.queue.empty()) {
        queueEvent(EventType::End, trackIndex);
        track.previous.reset();
        // Kept for apply(), so the skeleton reaches the exact final pose even when the step jumped
        // past the end.
        track.finished = std::move(track.current);
    }
}

void AnimationState::pose(Skeleton& skeleton, TrackEntry& entry, float alpha, bool attachments) {
    // The previous and current times bound the attachment keys to apply. For a 2 s loop going from
    // 1.8 to 2.3 they are 1.8 and 0.3, and the drop tells the clip that it looped.
    const float last = animationTime(entry, entry.lastTime_);
    float now = animationTime(entry, entry.time_);
    entry.getAnimation().apply(skeleton, last, now, alpha, attachments);
    entry.lastTime_ = entry.time_;
}

void AnimationState::apply(Skeleton& skeleton) {
    for (Track& track : tracks_) {
        if (track.finished) {
            pose(skeleton, *track.finished, 1.f, true);
            track.finished.reset();
        }
        TrackEntry* entry = track.current.get();
        if (!entry || !entry->started_) continue;
        float alpha = 1.f;
        if (track.previous) {
            // The outgoing entry is posed in full first, and the current one is blended over it:
            // 0.1 s into a 0.4 s mix, alpha is 0.25. replaceCurrent() keeps a previous entry only
            // for a mix above 0, so the division has a positive divisor.
            pose(skeleton, *track.previous, 1.f, false);
            alpha = std::clamp(entry->mixTime_ / entry->mixDuration_, 0.f, 1.f);
        }
        pose(skeleton, *entry, alpha, true);
    }
}

void AnimationState::dispatchEvents() {
    for (int delivered = 0; !events_.empty(); ++delivered) {
        if (delivered == kMaxEventsPerDispatch) {
            logWarning("SKELETON", "%s: listeners keep queueing events; %zu dropped",
                       data_.getName().c_str(), events_.size());
            events_.clear();
            return;
        }
        // Copied and removed before the listener runs. Whatever the listener queues lands behind
        // the waiting events and is reached by this same loop.
        const Event event = events_.front();
        events_.pop_front();
        switch (event.type) {
            case EventType::Start:
                // Calling an empty std::function throws, so an event without a listener is simply
                // dropped.
                if (startListener_) startListener_(event.trackIndex);
                break;
            case EventType::Complete:
                if (completeListener_) completeListener_(event.trackIndex, event.loopCount);
                break;
            case EventType::End:
                if (endListener_) endListener_(event.trackIndex);
                break;
        }
    }
}

}  // namespace engine

// Plays animations of one skeleton on numbered tracks. Each track has a current entry
// and a queue; higher tracks pose after lower ones, so they win where both key a bone.
//
// Lifecycle of an entry and its events (each carries the track index):
// - "start": in the first update() in which the entry is the track's current entry
//   and its delay has passed. setAnimation() therefore never calls a listener itself;
//   a listener installed right after it still hears the start.
// - "complete": in every update() in which the entry's clock passes the end of a pass
//   (every loop of a looping entry; once for a non-looping one).
// - "end": when the entry stops being the track's current entry, which is exactly one
//   of: a non-looping entry reaches its end with nothing queued after it (same update
//   as its complete, after it; the track is then empty and the skeleton keeps the last
//   pose); a queued entry takes over (before the newcomer's start); setAnimation()
//   replaces it; clearTrack()/clearTracks() remove it. A looping entry never ends on
//   its own. Entries that never started get no events at all.
// Events are queued and delivered by dispatchEvents() in the order they happened,
// tracks in index order within one update; listeners may set, add and clear freely
// (what they cause is delivered in the same dispatch or, for starts, at the next update).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/TrackEntry.h"

namespace engine {

class Skeleton;
class SkeletonData;

class AnimationState {
public:
    static constexpr int kMaxTracks = 64;

    using TrackListener = std::function<void(int trackIndex)>;
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;

    // `data` names the animations; it must outlive the state.
    explicit AnimationState(const SkeletonData& data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;
    ~AnimationState();

    // Mix durations (seconds) used when `to` replaces `from` on a track; pairs not set
    // use the default mix (0: an instant switch). Unknown names are logged and ignored.
    void setMix(const std::string& from, const std::string& to, float duration);
    void setDefaultMix(float duration) { defaultMix_ = duration; }
    float getMix(const std::string& from, const std::string& to) const;

    // Replaces what plays on the track now (the queue is dropped). Null (logged) for an
    // unknown animation or a track index outside [0, kMaxTracks).
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    // Queues after the track's last entry. delay > 0: seconds of the previous entry's
    // clock after which this one takes over; delay <= 0: the previous entry's duration
    // plus delay (so 0 follows it when it reaches its end). On an empty track the entry
    // waits `delay` seconds (at least 0) and then starts.
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay);
    // Null when the track plays nothing.
    TrackEntry* getCurrent(int trackIndex) const;
    void clearTrack(int trackIndex);
    void clearTracks();

    // Multiplies every dt passed to update().
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void setStartListener(TrackListener listener) { startListener_ = std::move(listener); }
    void setEndListener(TrackListener listener) { endListener_ = std::move(listener); }
    void setCompleteListener(CompleteListener listener) { completeListener_ = std::move(listener); }

    // Advances every track's clock and queues the events that happen.
    void update(float dt);
    // Poses the skeleton's bones and slots from the tracks (no world transform).
    void apply(Skeleton& skeleton);
    // Delivers queued events to the listeners.
    void dispatchEvents();

private:
    enum class EventType { Start, Complete, End };
    struct Event {
        EventType type;
        int trackIndex;
        int loopCount;
    };
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::unique_ptr<TrackEntry> previous;  // being mixed out
        std::unique_ptr<TrackEntry> finished;  // ended this update; posed once more
        std::deque<std::unique_ptr<TrackEntry>> queue;
    };

    Track* track(int trackIndex, const char* what);
    // The named clip, or null with one warning per missing name.
    const AnimationClip* findAnimation(const std::string& name) const;
    void replaceCurrent(Track& track, std::unique_ptr<TrackEntry> entry);
    void startEntry(TrackEntry& entry);
    void updateTrack(int trackIndex, Track& track, float dt);
    void queueEvent(EventType type, int trackIndex, int loopCount = 0);
    static void pose(Skeleton& skeleton, TrackEntry& entry, float alpha, bool attachments);

    const SkeletonData& data_;
    std::vector<Track> tracks_;
    std::map<std::pair<std::string, std::string>, float> mixes_;
    float defaultMix_ = 0.f;
    float timeScale_ = 1.f;
    std::deque<Event> events_;
    TrackListener startListener_;
    TrackListener endListener_;
    CompleteListener completeListener_;
};

}  // namespace engine

// The scheduler: per-frame updates with priorities and timed callbacks (interval, repeat
// count, delay, one-shot), all advanced by Scheduler::update(dt) under the time scale.
// Targets are opaque keys (nodes pass `this`); a paused target's callbacks do not run.
// Additions and removals made from inside a callback take effect after the current walk:
// a callback removed mid-walk never runs again, one added mid-walk first runs next update.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

using SchedulerCallback = std::function<void(float dt)>;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs callback every update; lower priority runs first, ties in order of scheduling.
    // Scheduling an update for a target that has one replaces it.
    void scheduleUpdate(const void* target, int priority, SchedulerCallback callback,
                        bool paused = false);
    void unscheduleUpdate(const void* target);

    // Runs callback every `interval` seconds (0: every update) after `delay`; it fires
    // 1 + repeat times in all (kRepeatForever: until unscheduled). dt passed is the time
    // since the previous firing (or since scheduling, for the first).
    // Scheduling a key the target already uses replaces that timer.
    void schedule(SchedulerCallback callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(SchedulerCallback callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
    }
    // Fires once after delay, then removes itself.
    void scheduleOnce(SchedulerCallback callback, const void* target, float delay,
                      const std::string& key) {
        schedule(std::move(callback), target, 0.f, 0, delay, false, key);
    }

    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Scales every dt handed to update(); 1 is real time, 0 stops time. Scales that are not
    // finite, negative or above kMaxTimeScale are refused (logged, false): one frame must
    // never stand for ages of game time.
    static constexpr float kMaxTimeScale = 100.f;
    bool setTimeScale(float scale);
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

private:
    struct UpdateEntry;
    struct Timer;
    void compact();

    std::vector<std::unique_ptr<UpdateEntry>> updates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;
    std::vector<std::unique_ptr<Timer>> pendingTimers_;
    std::unordered_set<const void*> pausedTargets_;
    uint64_t nextOrder_ = 0;
    float timeScale_ = 1.f;
    bool updating_ = false;
    bool compacting_ = false;
};

}  // namespace engine

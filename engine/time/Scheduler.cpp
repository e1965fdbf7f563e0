/*
 * Runs per-frame callbacks and keyed timers from update(), which walks the updates, then the
 * timers, and ends in compact(). Removal only marks an entry dead, and additions made during the
 * walk wait in the pending lists, so the vectors being walked keep their size and their elements.
 * compact() then merges the pending entries, drops the dead ones and sorts the updates. The pause
 * set is shared by both kinds of callback and belongs to the target, not to one entry.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

// Timers keep time in double so that 12 frames of 1/60 s reach an interval of 0.2 s.
namespace {
constexpr double kTimeEpsilon = 1e-6;
}

struct Scheduler::UpdateEntry {
    const void* target;
    int priority;
    // Unique per entry, taken from nextOrder_; settles ties of priority in compact(). A replaced
    // update gets a new number and so goes behind its equals.
    uint64_t order;
    SchedulerCallback callback;
    // Set instead of erasing; a dead entry stays in its list until compact() takes it out.
    bool dead = false;
};

struct Scheduler::Timer {
    const void* target;
    std::string key;
    SchedulerCallback callback;
    double interval;
    double delay;
    unsigned repeat;  // firings left after the next one; kRepeatForever never counts down
    double elapsed = 0.0;
    // True from the start when there is no delay. With a delay the first firing does not wait for
    // the interval as well: delay 1 and interval 0.5 fire at 1 s, then at 1.5 s.
    bool delayDone;
    bool dead = false;
};

// Defined here because unique_ptr needs the complete UpdateEntry and Timer to delete them, and the
// header only declares the two.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(const void* target, int priority, SchedulerCallback callback,
                               bool paused) {
    if (!target || !callback) return;
    unscheduleUpdate(target);
    auto entry = std::make_unique<UpdateEntry>(
        UpdateEntry{target, priority, nextOrder_++, std::move(callback)});
    // Pausing applies to the whole target, so its other callbacks stop too; paused = false does
    // not resume a target paused earlier.
    if (paused) pausedTargets_.insert(target);
    (updating_ ? pendingUpdates_ : updates_).push_back(std::move(entry));
    // Outside a walk the new entry sits at the end of updates_; this sorts it into its priority
    // place.
    if (!updating_) compact();
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& e : *list)
            if (e->target == target) e->dead = true;
    if (!updating_) compact();
}

void Scheduler::schedule(SchedulerCallback callback, const void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    if (!target || !callback) return;
    unschedule(key, target);
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.f, interval);
    timer->delay = std::max(0.f, delay);
    timer->repeat = repeat;
    timer->delayDone = timer->delay <= 0.0;
    if (paused) pausedTargets_.insert(target);
    (updating_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (t->target == target && t->key == key) t->dead = true;
    if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (t->target == target) t->dead = true;
    // Forgets the paused state too, or another object later living at the same address would start
    // out paused.
    pausedTargets_.erase(target);
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& e : *list) e->dead = true;
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list) t->dead = true;
    pausedTargets_.clear();
    if (!updating_) compact();
}

// Looks in the pending lists and passes over dead timers, so inside a callback the answer already
// reflects what was just scheduled or removed.
bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (!t->dead && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::pauseTarget(const void* target) {
    if (target) pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(const void* target) { pausedTargets_.erase(target); }

bool Scheduler::isTargetPaused(const void* target) const {
    return pausedTargets_.count(target) != 0;
}

void Scheduler::compact() {
    // Dropping an entry can destroy what its callback held: a node whose destructor
    // unschedules itself and so comes back here. The lists are made consistent first and
    // the dead entries destroyed last, outside this walk.
    if (compacting_) return;
    // Blocks re-entry while the lists hold moved-from null pointers. It is cleared before the dead
    // entries are destroyed, so a compact() called from one of their destructors works on whole
    // lists.
    compacting_ = true;
    std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
    std::vector<std::unique_ptr<Timer>> deadTimers;
    auto sweep = [](auto& list, auto& dead) {
        for (auto& entry : list)
            if (entry->dead) dead.push_back(std::move(entry));
        std::erase_if(list, [](const auto& entry) { return !entry; });
    };
    sweep(updates_, deadUpdates);
    sweep(timers_, deadTimers);
    for (auto& e : pendingUpdates_) (e->dead ? deadUpdates : updates_).push_back(std::move(e));
    pendingUpdates_.clear();
    for (auto& t : pendingTimers_) (t->dead ? deadTimers : timers_).push_back(std::move(t));
    pendingTimers_.clear();
    std::stable_sort(updates_.begin(), updates_.end(), [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
    compacting_ = false;
    deadUpdates.clear();
    deadTimers.clear();
}

bool Scheduler::setTimeScale(float scale) {
    // NaN fails both range comparisons, so isfinite() has to catch it.
    if (!std::isfinite(scale) || scale < 0.f || scale > kMaxTimeScale) {
        logWarning("SCHEDULER", "time scale %g refused (0 to %g)", scale, kMaxTimeScale);
        return false;
    }
    timeScale_ = scale;
    return true;
}

void Scheduler::update(float rawDt) {
    // Fixed for the whole walk: a callback that changes the time scale affects the next update,
    // not this one.
    const double dt = static_cast<double>(rawDt) * timeScale_;
    updating_ = true;

    // Index loops: entries appended during the walk go to the pending lists, so these
    // vectors do not change size until compact().
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& e = *updates_[i];
        if (e.dead || isTargetPaused(e.target)) continue;
        SchedulerCallback callback = e.callback;  // the entry may be replaced while it runs
        callback(static_cast<float>(dt));
    }

    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = *timers_[i];
        // A paused timer gains no elapsed time and goes on from where it stopped when its target
        // is resumed.
        if (t.dead || isTargetPaused(t.target)) continue;
        t.elapsed += dt;
        if (!t.delayDone) {
            if (t.elapsed + kTimeEpsilon < t.delay) continue;
            t.delayDone = true;
        } else if (t.elapsed + kTimeEpsilon < t.interval) {
            continue;
        }
        // The overshoot is dropped and missed firings are not caught up: a step of 0.5 s fires a
        // 0.2 s timer once, with 0.5, and the count starts again at 0.
        const float fired = static_cast<float>(t.elapsed);
        t.elapsed = 0.0;
        // Counting and marking come before the callback, so isScheduled() is already false during
        // a last firing. With repeat 2 the firings see 2, 1 and 0, three in all.
        const bool last = t.repeat == 0;
        if (!last && t.repeat != kRepeatForever) --t.repeat;
        if (last) t.dead = true;
        SchedulerCallback callback = t.callback;
        callback(fired);
    }

    updating_ = false;
    compact();
}

}  // namespace engine

/*
 * Builds actions out of other actions and passes time on to them. Sequence, Spawn and Repeat turn
 * their progress back into seconds with timeAt(), work out a child's own progress from that, and
 * finish the child with update(1) followed by stop() once its end is reached. RepeatForever and
 * Speed forward step() with a time delta instead. Flags such as currentStarted_, finished_ and
 * innerRunning_ record which children still need a stop() when the composite is stopped early. A
 * target_ that turns null during a child's call means the composite was stopped from within.
 */
#include "engine/action/CompositeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Within this of a boundary counts as reaching it (as ActionInterval::step does for the
// end), scaled for long composites whose float progress carries a larger error.
double boundaryEpsilon(double duration) { return 1e-6 * std::max(1.0, duration); }

// At t = 1 the duration is returned as it is, so the last child is sure to reach its end; progress
// outside [0, 1] from an overshooting ease is clamped.
double timeAt(float t, double duration) {
    return t >= 1.f ? duration : std::clamp(static_cast<double>(t), 0.0, 1.0) * duration;
}

std::vector<FiniteTimeAction*> clones(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> out;
    for (const auto& a : actions) out.push_back(a->clone());
    return out;
}

}  // namespace

// Sequence --------------------------------------------------------------------------

Sequence* Sequence::createWithActions(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double end = 0.0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        // Nulls are left out of both vectors, so ends_[i] belongs to actions_[i]. Durations 1, 2
        // and 0.5 give ends 1, 3 and 3.5.
        actions_.emplace_back(a);
        end += a->getDuration();
        ends_.push_back(end);
    }
    return initWithDuration(static_cast<float>(end));
}

Sequence* Sequence::clone() const { return createWithActions(clones(actions_)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return createWithActions(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started here: update() starts one when its turn comes, so it sees the node as
    // the previous child left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Earlier children were stopped by update() and later ones have not started, so the current
    // one is the sole candidate.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const double time = timeAt(t, duration_);
    const double eps = boundaryEpsilon(duration_);
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* child = actions_[current_].get();
        if (!currentStarted_) {
            currentStarted_ = true;
            child->startWithTarget(target_);
        }
        const double begin = current_ == 0 ? 0.0 : ends_[current_ - 1];
        const double end = ends_[current_];
        // With ends 1 and 3, a time of 2 gives the second child (2 - 1) / (3 - 1) = 0.5. A child
        // without duration fails this test once its turn comes, so it is finished at once and the
        // division never sees a zero length.
        if (time + eps < end) {
            child->update(static_cast<float>(std::clamp((time - begin) / (end - begin), 0.0, 1.0)));
            return;
        }
        // The child is over: finish it and go on to the next within this same update.
        child->update(1.f);
        if (!target_) return;  // the child stopped this sequence
        child->stop();
        ++current_;
        currentStarted_ = false;
    }
}

// Spawn -----------------------------------------------------------------------------

Spawn* Spawn::createWithActions(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const { return createWithActions(clones(actions_)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return createWithActions(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared at every start, so the same spawn can run again inside a Repeat.
    finished_.assign(actions_.size(), false);
    started_ = true;
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    if (started_) {
        started_ = false;
        for (size_t i = 0; i < actions_.size(); ++i)
            if (!finished_[i]) actions_[i]->stop();
    }
    ActionInterval::stop();
}

// A shorter child finishes (and is stopped) when its own time is up.
void Spawn::update(float t) {
    const double time = timeAt(t, duration_);
    const double eps = boundaryEpsilon(duration_);
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* child = actions_[i].get();
        // Progress is measured against the child's own length: in a spawn of 3 seconds at t =
        // 0.25, a child of 1.5 seconds gets 0.75 / 1.5 = 0.5.
        const double d = child->getDuration();
        if (time + eps < d) {
            child->update(static_cast<float>(std::clamp(time / d, 0.0, 1.0)));
            continue;
        }
        child->update(1.f);
        if (!target_) return;
        // Marked before stop(), so if that call stops the whole spawn, this child is not stopped
        // again.
        finished_[i] = true;
        child->stop();
    }
}

// Repeat ----------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        logWarning("ACTION", "Repeat: no action to repeat");
        return nullptr;
    }
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    inner_ = action;
    times_ = times;
    // Zero times gives a duration of zero, and the inner action is then never started.
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    loop_ = 0;
    innerRunning_ = false;
    if (times_ > 0 && target) {
        innerRunning_ = true;
        inner_->startWithTarget(target);
    }
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const double time = timeAt(t, duration_);
    const double eps = boundaryEpsilon(duration_);
    const double loopDuration = inner_->getDuration();
    while (target_ && loop_ < times_) {
        // Derived from the loop count rather than summed up, so rounding does not build up over
        // many loops. With loops of 2 seconds and loop_ at 1, a time of 5 finishes the second
        // loop, starts the third and puts it at (5 - 4) / 2 = 0.5.
        const double loopStart = loop_ * loopDuration;
        if (time + eps < loopStart + loopDuration) {
            inner_->update(
                static_cast<float>(std::clamp((time - loopStart) / loopDuration, 0.0, 1.0)));
            return;
        }
        // This loop is over (maybe several in one frame): finish it, start the next.
        inner_->update(1.f);
        if (!target_) return;
        innerRunning_ = false;
        inner_->stop();
        ++loop_;
        if (loop_ < times_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
        }
    }
}

// RepeatForever ---------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logWarning("ACTION", "RepeatForever: no action to repeat");
        return nullptr;
    }
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    inner_ = action;
    return true;
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (target) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    // A target_ that is still set means the inner action is running, so it is tested before
    // Action::stop() ends that state.
    if (target_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    for (int loops = 0; target_ && inner_->isDone(); ++loops) {
        // May be slightly negative when the loop ended within the end tolerance.
        double overflow = inner_->getElapsed() - inner_->getDuration();
        // The overflow had to be read first, because the restart begins a new run. A loop of 1
        // second that reached 1.15 hands 0.15 to the next.
        inner_->stop();
        inner_->startWithTarget(target_);
        // A loop without duration runs once per frame, not endlessly within one.
        const double duration = inner_->getDuration();
        if (duration <= 0.0 || !std::isfinite(overflow)) return;
        // A huge step would take ages of loops that all end where one does: past a bound,
        // the whole loops left are skipped and only the remainder is run.
        if (loops >= kMaxLoopsPerStep) overflow = std::fmod(std::max(overflow, 0.0), duration);
        inner_->step(static_cast<float>(overflow));
    }
}

// Speed -----------------------------------------------------------------------------

Speed* Speed::create(Action* action, float speed) {
    if (!action) {
        logWarning("ACTION", "Speed: no action to run");
        return nullptr;
    }
    return createAutoreleased<Speed>(action, speed);
}

bool Speed::init(Action* action, float speed) {
    inner_ = action;
    speed_ = speed;
    return true;
}

Speed* Speed::clone() const { return create(inner_->clone(), speed_); }
bool Speed::isDone() const { return inner_->isDone(); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (target) inner_->startWithTarget(target);
}

void Speed::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

// Scales the delta and not the duration, so a new speed applies from the next step without a jump,
// and 0 holds the action where it is.
void Speed::step(float dt) {
    if (target_) inner_->step(dt * speed_);
}

}  // namespace engine

#include "engine/action/Action.h"

#include <algorithm>

namespace engine {

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) { originalTarget_ = target_ = target; }

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    // A zero duration would divide by zero; it behaves as the shortest possible action.
    duration_ = duration > 0.f ? duration : 0.f;
    elapsed_ = 0.0;
    firstTick_ = true;
    done_ = false;
    return true;
}

bool ActionInterval::isDone() const { return done_; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
    firstTick_ = true;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0.0;
    }
    elapsed_ += dt;
    float t =
        duration_ > 0.f ? static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)) : 1.f;
    // Within a millionth of the end counts as the end, so float sums of frames land on it.
    if (duration_ > 0.f && elapsed_ + 1e-6 >= duration_) t = 1.f;
    update(t);
    done_ = t >= 1.f;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    update(1.f);
    done_ = true;
}

}  // namespace engine

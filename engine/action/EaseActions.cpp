/*
 * Wraps an interval action and bends its progress along a curve before passing it on. ActionEase
 * starts, stops and updates the inner action, and the subclasses supply ease(), which calls the
 * matching function in easing. createEase() and reverseEase() hold the null checks shared by the
 * create() and reverse() methods. The inner action is driven through update() and not step(), so
 * the wrapper's clock decides its progress and its end. Clones copy the inner action too, and a
 * reverse puts the fitting curve around the reversed inner action.
 */
#include "engine/action/EaseActions.h"

#include "engine/action/Easing.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// Null is caught here because init() reads the action's duration. The extra arguments, a rate or a
// period, go on unchanged to the new object.
template <class T, class... Args>
T* createEase(const char* name, ActionInterval* action, Args... args) {
    if (!action) {
        logWarning("ACTION", "%s: no action to ease", name);
        return nullptr;
    }
    return createAutoreleased<T>(action, args...);
}

// T is the curve for the way back, chosen by the caller. An inner action that cannot be reversed
// makes the result null without a warning, and the new ease takes its duration from the reversed
// action.
template <class T, class... Args>
ActionEase* reverseEase(const ActionInterval* inner, Args... args) {
    ActionInterval* reversed = inner->reverse();
    return reversed ? T::create(reversed, args...) : nullptr;
}

}  // namespace

bool ActionEase::init(ActionInterval* action) {
    inner_ = action;
    // Both share one duration, so progress needs no rescaling between them: the curve changes the
    // pace, not the length.
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Without its own start the inner action would have no target when update() reaches it.
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // The action manager is given the wrapper and not the inner action, so the stop has to be
    // passed on here.
    inner_->stop();
    ActionInterval::stop();
}

// The eased value is passed on unclamped, so a curve that returns 1.1 carries a linear move of 100
// units to 110 for a moment. A Sequence, Spawn or Repeat inside clamps it back to [0, 1].
void ActionEase::update(float t) { inner_->update(ease(t)); }

bool RateEase::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::init(action);
}

bool ElasticEase::init(ActionInterval* action, float period) {
    period_ = period;
    return ActionEase::init(action);
}

// Power curves: the reverse keeps the rate, so the reversed shape is the inverse curve.

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createEase<EaseIn>("EaseIn", action, rate);
}
// The inner action is cloned as well, because an action holds the state of one run on one target
// and two eases sharing it would disturb each other.
EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }
// The partner is another class, so the return type is the common base and not EaseIn. Reversing
// twice comes back to an EaseIn with the same rate.
ActionEase* EaseIn::reverse() const { return reverseEase<EaseOut>(inner_.get(), rate_); }
float EaseIn::ease(float t) const { return easing::rateIn(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createEase<EaseOut>("EaseOut", action, rate);
}
EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }
ActionEase* EaseOut::reverse() const { return reverseEase<EaseIn>(inner_.get(), rate_); }
float EaseOut::ease(float t) const { return easing::rateOut(t, rate_); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createEase<EaseInOut>("EaseInOut", action, rate);
}
EaseInOut* EaseInOut::clone() const { return create(inner_->clone(), rate_); }
// An in-out curve eases both ends, so played backwards it keeps its class.
ActionEase* EaseInOut::reverse() const { return reverseEase<EaseInOut>(inner_.get(), rate_); }
float EaseInOut::ease(float t) const { return easing::rateInOut(t, rate_); }

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return createEase<EaseSineIn>("EaseSineIn", action);
}
EaseSineIn* EaseSineIn::clone() const { return create(inner_->clone()); }
// A slow start becomes a slow finish when the motion is played backwards, so in and out change
// places.
ActionEase* EaseSineIn::reverse() const { return reverseEase<EaseSineOut>(inner_.get()); }
float EaseSineIn::ease(float t) const { return easing::sineIn(t); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return createEase<EaseSineOut>("EaseSineOut", action);
}
EaseSineOut* EaseSineOut::clone() const { return create(inner_->clone()); }
ActionEase* EaseSineOut::reverse() const { return reverseEase<EaseSineIn>(inner_.get()); }
float EaseSineOut::ease(float t) const { return easing::sineOut(t); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return createEase<EaseSineInOut>("EaseSineInOut", action);
}
EaseSineInOut* EaseSineInOut::clone() const { return create(inner_->clone()); }
ActionEase* EaseSineInOut::reverse() const { return reverseEase<EaseSineInOut>(inner_.get()); }
float EaseSineInOut::ease(float t) const { return easing::sineInOut(t); }

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    return createEase<EaseExponentialIn>("EaseExponentialIn", action);
}
EaseExponentialIn* EaseExponentialIn::clone() const { return create(inner_->clone()); }
ActionEase* EaseExponentialIn::reverse() const {
    return reverseEase<EaseExponentialOut>(inner_.get());
}
float EaseExponentialIn::ease(float t) const { return easing::exponentialIn(t); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return createEase<EaseExponentialOut>("EaseExponentialOut", action);
}
EaseExponentialOut* EaseExponentialOut::clone() const { return create(inner_->clone()); }
ActionEase* EaseExponentialOut::reverse() const {
    return reverseEase<EaseExponentialIn>(inner_.get());
}
float EaseExponentialOut::ease(float t) const { return easing::exponentialOut(t); }

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) {
    return createEase<EaseExponentialInOut>("EaseExponentialInOut", action);
}
EaseExponentialInOut* EaseExponentialInOut::clone() const { return create(inner_->clone()); }
ActionEase* EaseExponentialInOut::reverse() const {
    return reverseEase<EaseExponentialInOut>(inner_.get());
}
float EaseExponentialInOut::ease(float t) const { return easing::exponentialInOut(t); }

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return createEase<EaseBackIn>("EaseBackIn", action);
}
EaseBackIn* EaseBackIn::clone() const { return create(inner_->clone()); }
// Back curves overshoot at one end, and swapping in for out keeps the overshoot at the same end of
// the path.
ActionEase* EaseBackIn::reverse() const { return reverseEase<EaseBackOut>(inner_.get()); }
float EaseBackIn::ease(float t) const { return easing::backIn(t); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return createEase<EaseBackOut>("EaseBackOut", action);
}
EaseBackOut* EaseBackOut::clone() const { return create(inner_->clone()); }
ActionEase* EaseBackOut::reverse() const { return reverseEase<EaseBackIn>(inner_.get()); }
float EaseBackOut::ease(float t) const { return easing::backOut(t); }

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    return createEase<EaseBackInOut>("EaseBackInOut", action);
}
EaseBackInOut* EaseBackInOut::clone() const { return create(inner_->clone()); }
ActionEase* EaseBackInOut::reverse() const { return reverseEase<EaseBackInOut>(inner_.get()); }
float EaseBackInOut::ease(float t) const { return easing::backInOut(t); }

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) {
    return createEase<EaseBounceIn>("EaseBounceIn", action);
}
EaseBounceIn* EaseBounceIn::clone() const { return create(inner_->clone()); }
// Bounce-in bounces at the start of the motion; bounce-out on the reversed action keeps the
// bounces at that same end of the path.
ActionEase* EaseBounceIn::reverse() const { return reverseEase<EaseBounceOut>(inner_.get()); }
float EaseBounceIn::ease(float t) const { return easing::bounceIn(t); }

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    return createEase<EaseBounceOut>("EaseBounceOut", action);
}
EaseBounceOut* EaseBounceOut::clone() const { return create(inner_->clone()); }
ActionEase* EaseBounceOut::reverse() const { return reverseEase<EaseBounceIn>(inner_.get()); }
float EaseBounceOut::ease(float t) const { return easing::bounceOut(t); }

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) {
    return createEase<EaseBounceInOut>("EaseBounceInOut", action);
}
EaseBounceInOut* EaseBounceInOut::clone() const { return create(inner_->clone()); }
ActionEase* EaseBounceInOut::reverse() const { return reverseEase<EaseBounceInOut>(inner_.get()); }
float EaseBounceInOut::ease(float t) const { return easing::bounceInOut(t); }

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return createEase<EaseElasticIn>("EaseElasticIn", action, period);
}
EaseElasticIn* EaseElasticIn::clone() const { return create(inner_->clone(), period_); }
ActionEase* EaseElasticIn::reverse() const {
    // The period is handed over too, so the swings keep their length on the way back.
    return reverseEase<EaseElasticOut>(inner_.get(), period_);
}
float EaseElasticIn::ease(float t) const { return easing::elasticIn(t, period_); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return createEase<EaseElasticOut>("EaseElasticOut", action, period);
}
EaseElasticOut* EaseElasticOut::clone() const { return create(inner_->clone(), period_); }
ActionEase* EaseElasticOut::reverse() const {
    return reverseEase<EaseElasticIn>(inner_.get(), period_);
}
float EaseElasticOut::ease(float t) const { return easing::elasticOut(t, period_); }

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    return createEase<EaseElasticInOut>("EaseElasticInOut", action, period);
}
EaseElasticInOut* EaseElasticInOut::clone() const { return create(inner_->clone(), period_); }
ActionEase* EaseElasticInOut::reverse() const {
    // The class stays the same, as with the other in-out curves, and the period still has to be
    // passed along.
    return reverseEase<EaseElasticInOut>(inner_.get(), period_);
}
float EaseElasticInOut::ease(float t) const { return easing::elasticInOut(t, period_); }

}  // namespace engine

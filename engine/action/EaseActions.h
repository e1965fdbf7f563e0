// Easing wrappers: run an interval action with its progress passed through a curve of
// Easing.h. The wrapper lasts as long as the action it wraps and ends exactly where the
// action ends. Back and elastic curves overshoot: property actions follow the overshoot,
// composites (sequence, spawn, repeat) clamp it.
//
// reverse() wraps the reversed action in the mirror curve (in <-> out, in-out stays);
// it is null when the wrapped action has no reverse.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;
    ActionInterval* getInnerAction() const { return inner_.get(); }

    // The curve itself: eased progress for t in [0, 1].
    virtual float ease(float t) const = 0;

protected:
    RefPtr<ActionInterval> inner_;
};

// Power curves with a rate (2 is quadratic, 3 cubic). EaseIn is t^rate, EaseOut
// t^(1/rate); each is the other's reverse.
class RateEase : public ActionEase {
public:
    bool init(ActionInterval* action, float rate);
    float getRate() const { return rate_; }

protected:
    float rate_ = 2.f;
};

class EaseIn : public RateEase {
public:
    // Null (with a warning) when action is null; so are all ease creators.
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseOut : public RateEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseInOut : public RateEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    EaseExponentialIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* action);
    EaseExponentialInOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    EaseBackInOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

// Elastic curves take the swing period in units of progress (default 0.3).
class ElasticEase : public ActionEase {
public:
    static constexpr float kDefaultPeriod = 0.3f;
    bool init(ActionInterval* action, float period);
    float getPeriod() const { return period_; }

protected:
    float period_ = kDefaultPeriod;
};

class EaseElasticIn : public ElasticEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = kDefaultPeriod);
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseElasticOut : public ElasticEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = kDefaultPeriod);
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseElasticInOut : public ElasticEase {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = kDefaultPeriod);
    EaseElasticInOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseBounceInOut : public ActionEase {
public:
    static EaseBounceInOut* create(ActionInterval* action);
    EaseBounceInOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

}  // namespace engine

// Action base classes. An action is started on a target node, stepped by the action
// manager every frame and removed once done. update(t) receives normalised progress;
// interval actions reach exactly t = 1 on their last step, so end states are exact.
#pragma once

#include "engine/base/Object.h"

namespace engine {

class Node;

class Action : public Object {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy of the action in its initial state, to run on another target.
    virtual Action* clone() const = 0;

    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called when the action is removed before or after it is done; the target stays
    // exactly where the action left it.
    virtual void stop();
    // Advances by dt seconds (already time-scaled).
    virtual void step(float dt);
    // t in [0, 1] for interval actions.
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* target) { target_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;          // weak: the action manager holds the target
    Node* originalTarget_ = nullptr;  // the node runAction was called on
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    // The action that undoes this one, where that makes sense; null otherwise.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float duration_ = 0.f;
};

// Runs for a duration; step() accumulates time and calls update(elapsed / duration).
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Seconds since the action started. Kept in double so that thousands of frames of
    // 1/60 s still land on the frame where the duration is reached.
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    double elapsed_ = 0.0;
    bool firstTick_ = true;
    bool done_ = false;
};

// Happens at once, on the first step after it starts.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    bool done_ = false;
};

}  // namespace engine

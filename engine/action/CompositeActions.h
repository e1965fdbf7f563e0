// Actions made of other actions: one after another (Sequence), together (Spawn), a number
// of times (Repeat), until stopped (RepeatForever), and at another speed (Speed).
//
// Composites work on elapsed time, not on frames: when one frame spans several children
// or several loops, every child in between still gets its full run, in order, exactly once
// per pass (so a call inside a repeated sequence fires once per loop, and a repeated
// move-by adds its delta once per loop). Null actions given to a composite are skipped, so
// a trailing nullptr is harmless. A child may stop the composite or remove the target from
// inside its step; the composite then returns without touching anything else.
// Composites clamp their progress to [0, 1]: to get an overshooting ease, ease the child.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    template <class... Actions>
    static Sequence* create(Actions... actions) {
        return createWithActions({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithActions(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    // Null when a child cannot be reversed.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    std::size_t getActionCount() const { return actions_.size(); }

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;  // end time of each child from the sequence's start
    std::size_t current_ = 0;   // the child being run; actions_.size() once all are done
    bool currentStarted_ = false;
};

// Runs its children together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... Actions>
    static Spawn* create(Actions... actions) {
        return createWithActions({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithActions(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
    bool started_ = false;
};

// Runs an action `times` times; each loop restarts it from where the node is.
class Repeat : public ActionInterval {
public:
    // Null when the action is null.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned loop_ = 0;  // loops completed
    bool innerRunning_ = false;
};

// Repeats an action until it is stopped; never done. Time left over when a loop ends in
// the middle of a frame goes to the next loop, so loops do not drift.
class RepeatForever : public Action {
public:
    // Loops run one by one within a step up to this many; past it the rest are skipped.
    static constexpr int kMaxLoopsPerStep = 1000;
    // Null when the action is null.
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
};

// Runs an action faster (speed > 1) or slower; done when the action is.
class Speed : public Action {
public:
    static Speed* create(Action* action, float speed);
    bool init(Action* action, float speed);

    Speed* clone() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

private:
    RefPtr<Action> inner_;
    float speed_ = 1.f;
};

}  // namespace engine

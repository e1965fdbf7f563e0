/*
 * Runs the instant actions, alone and inside sequences, on nodes of the running scene and checks
 * in which frame their effect shows. An action given to runAction does nothing until frames()
 * steps the scene, so the tests count frames and look at the node before and after. The later
 * tests cover what happens to the rest of a sequence when a step takes its own node out of the
 * scene, with and without cleanup.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

using testing::ActionTest;
using testing::ProbeNode;

TEST_F(ActionTest, InstantActionsActOnTheFirstFrame) {
    Sprite* sprite = Sprite::create();
    scene()->addChild(sprite);
    // The rows share one sprite and depend on their order: each starts from the state the row
    // before left, so its check is false until its own action runs. Show needs the hidden sprite
    // Hide leaves, and ToggleVisibility needs it shown again.
    const struct {
        const char* name;
        std::function<ActionInstant*()> make;
        std::function<bool(const Sprite*)> done;
    } rows[] = {
        {"Hide", [] { return Hide::create(); }, [](const Sprite* s) { return !s->isVisible(); }},
        {"Show", [] { return Show::create(); }, [](const Sprite* s) { return s->isVisible(); }},
        {"ToggleVisibility", [] { return ToggleVisibility::create(); },
         [](const Sprite* s) { return !s->isVisible(); }},
        {"Place",
         [] {
             return Place::create({3.f, 4.f});
         },
         [](const Sprite* s) { return s->getPosition() == Vec2(3.f, 4.f); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sprite->runAction(row.make());
        EXPECT_FALSE(row.done(sprite));  // not before the action manager steps it
        frames(1);
        EXPECT_TRUE(row.done(sprite));
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, CallbacksRunInOrderWithTheirTarget) {
    std::vector<std::string> calls;
    Node* seen = nullptr;
    node()->runAction(Sequence::create(
        CallFunc::create([&] { calls.push_back("first"); }), CallFuncN::create([&](Node* n) {
            seen = n;
            calls.push_back("second");
        }),
        DelayTime::create(0.1f), CallFunc::create([&] { calls.push_back("third"); })));
    frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(seen, node());
    // The delay of 0.1 s is six frames, so these six are enough to reach the third call.
    frames(6);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ActionTest, ActionStartedFromACallbackStepsFromTheNextFrame) {
    node()->setPosition(0.f, 0.f);
    node()->runAction(CallFunc::create([this] {
        node()->runAction(MoveBy::create(1.f, {60.f, 0.f}));
    }));
    frames(1);
    EXPECT_EQ(node()->getPositionX(), 0.f);
    frames(1);
    // 60 units in one second is one unit a frame, so exactly one step has been applied by now.
    EXPECT_FLOAT_EQ(node()->getPositionX(), 1.f);
}

TEST_F(ActionTest, RemoveSelfTakesTheNodeOutAndStopsWhatFollows) {
    int deaths = 0;
    int after = 0;
    ProbeNode* icon = ProbeNode::create(&deaths);
    scene()->addChild(icon);
    icon->runAction(Sequence::create(MoveBy::create(0.5f, {10.f, 0.f}), RemoveSelf::create(),
                                     CallFunc::create([&] { ++after; })));
    // The move takes 30 frames. After 29 the node is still in the scene, and the 30th both ends
    // the move and removes the node. From then on icon points to a destroyed node, so only the
    // counters may be read.
    frames(29);
    EXPECT_EQ(icon->getParent(), scene());
    frames(1);
    // Gone with its actions: the call after the removal never runs and nothing is freed
    // twice (the sanitizers watch the rest).
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(after, 0);
    frames(5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene()->getChildrenCount(), 1u);  // the fixture's node
}

TEST_F(ActionTest, RemoveSelfWithoutCleanupLetsTheRestRun) {
    int after = 0;
    node()->runAction(Sequence::create(RemoveSelf::create(false), MoveBy::create(0.1f, {5.f, 0.f}),
                                       CallFunc::create([&] { ++after; })));
    frames(1);
    EXPECT_EQ(node()->getParent(), nullptr);
    // Outside the scene its actions wait (paused, not stopped) until it comes back.
    frames(10);
    EXPECT_EQ(after, 0);
    scene()->addChild(node());
    // The move needs six frames once the node is back, and ends at 10 + 5 = 15.
    frames(10);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(node()->getPositionX(), 15.f);
}

}  // namespace
}  // namespace engine

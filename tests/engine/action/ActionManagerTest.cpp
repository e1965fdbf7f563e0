/*
 * Tests how running actions are held and stepped for their nodes: lookup by tag, stopping, reuse,
 * the lifetime of targets, time scale and nodes outside the scene. The fixture's node starts at
 * (10, 20) in the running scene, and frames(n) advances time at sixty frames a second, which the
 * expected positions rely on.
 */
#include <gtest/gtest.h>

#include <string>

#include "ActionTestSupport.h"
#include "engine/action/ActionManager.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"

namespace engine {
namespace {

using testing::ActionTest;
using testing::ProbeNode;

TEST_F(ActionTest, TagsFindAndStopActions) {
    Action* bob = node()->runAction(RepeatForever::create(MoveBy::create(1.f, {0.f, 10.f})));
    bob->setTag(15);
    node()->runAction(MoveBy::create(1.f, {5.f, 0.f}))->setTag(20);
    node()->runAction(DelayTime::create(1.f))->setTag(20);
    EXPECT_EQ(node()->getActionByTag(15), bob);
    EXPECT_EQ(node()->getNumberOfRunningActionsByTag(20), 2u);
    // Stops one of the two actions with tag 20; the call for all of them then clears the other,
    // leaving bob.
    node()->stopActionByTag(20);
    EXPECT_EQ(node()->getNumberOfRunningActionsByTag(20), 1u);
    node()->stopAllActionsByTag(20);
    EXPECT_EQ(node()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node()->getActionByTag(Action::kInvalidTag), nullptr);
}

TEST_F(ActionTest, ActionStoppedByAnEarlierOneInTheSameFrameNeverSteps) {
    int stepped = 0;
    Action* victim = nullptr;
    // victim is still null here. The lambda captures it by reference, so it sees the pointer
    // assigned on the next line once the first frame runs.
    node()->runAction(CallFunc::create([&] { node()->stopAction(victim); }));
    victim = node()->runAction(CallFunc::create([&] { ++stepped; }));
    frames(3);
    EXPECT_EQ(stepped, 0);
    EXPECT_TRUE(idle());
}

TEST_F(ActionTest, RunningTheSameActionTwiceStepsItOnce) {
    node()->setPosition(0.f, 0.f);
    Action* move = MoveBy::create(1.f, {60.f, 0.f});
    node()->runAction(move);
    node()->runAction(move);
    frames(1);
    EXPECT_EQ(node()->getNumberOfRunningActions(), 1u);
    // One frame of sixty moves the node 60 / 60 = 1; stepping the action twice would give 2.
    EXPECT_FLOAT_EQ(node()->getPositionX(), 1.f);
}

TEST_F(ActionTest, AnActionRunningOnOneNodeIsRefusedByAnother) {
    int warnings = 0;
    const int sink = addLogSink(
        [&](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning; });
    Node* other = Node::create();
    scene()->addChild(other);
    // The RefPtr keeps the action alive after it finishes on the first node, since it is run again
    // further down.
    RefPtr<Action> move = node()->runAction(MoveBy::create(1.f, {60.f, 0.f}));
    other->runAction(move);
    removeLogSink(sink);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    frames(60);
    // 10 from the fixture plus 60: the refused call did not disturb the running move.
    EXPECT_EQ(node()->getPositionX(), 70.f);
    other->runAction(move);  // finished: free to run again elsewhere
    frames(60);
    EXPECT_EQ(other->getPositionX(), 60.f);
}

TEST_F(ActionTest, ActionsKeepTheirTargetAliveUntilDone) {
    int deaths = 0;
    ProbeNode* flying = ProbeNode::create(&deaths);
    scene()->addChild(flying);
    flying->runAction(MoveBy::create(0.5f, {10.f, 0.f}));
    frames(1);
    flying->removeFromParentAndCleanup(false);  // paused, still owned by its action
    // Sixty frames outlast the 0.5 s move, so the node survives because its action is paused, not
    // because time was short.
    frames(60);
    EXPECT_EQ(deaths, 0);
    flying->stopAllActions();  // the last reference goes with the last action
    EXPECT_EQ(deaths, 1);
}

// Holding a finger down fast-forwards a show through the global time scale.
TEST_F(ActionTest, GlobalTimeScaleSpeedsActions) {
    node()->setPosition(0.f, 0.f);
    node()->runAction(BezierTo::create(3.f, {{220.f, 730.f}, {420.f, 425.f}, {550.f, 550.f}}));
    Director::getInstance().setTimeScale(3.5f);
    // 51 frames x 3.5 / 60 is 2.975 s, just short of the 3 s curve; one more frame makes 3.033 s.
    frames(51);
    EXPECT_FALSE(idle());
    frames(1);  // 52 frames x 3.5 > 3 s
    EXPECT_TRUE(idle());
    EXPECT_EQ(node()->getPosition(), Vec2(550.f, 550.f));
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWait) {
    Node* loose = Node::create();
    loose->runAction(MoveBy::create(1.f, {10.f, 0.f}));
    // Twice the duration passes without a step. Once the node joins the scene, the move still
    // needs its full second.
    frames(120);
    EXPECT_EQ(loose->getPositionX(), 0.f);
    scene()->addChild(loose);
    frames(60);
    EXPECT_EQ(loose->getPositionX(), 10.f);
}

}  // namespace
}  // namespace engine

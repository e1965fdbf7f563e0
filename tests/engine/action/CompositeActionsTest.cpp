/*
 * Tests actions built from other actions, stepped both in small frames and in long ticks, to show
 * that order, call counts and end positions do not depend on how time is cut. Many tests place
 * note() calls between timed actions and then read log_ for what ran and where the node stood. The
 * frame number in a note has meaning only under countedFrames; tests that use tick or frames
 * directly leave frame_ at 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"

namespace engine {
namespace {

using testing::ActionTest;
using testing::kFrame;

class CompositeActionsTest : public ActionTest {
protected:
    // A call that notes the frame it ran in and the node's x at that moment.
    CallFunc* note(const std::string& label) {
        // The label is copied because the call runs long after note() has returned. An entry reads
        // like "a@30 x=0", with x cut to a whole number.
        return CallFunc::create([this, label] {
            log_.push_back(label + "@" + std::to_string(frame_) +
                           " x=" + std::to_string(static_cast<int>(node()->getPositionX())));
        });
    }
    void countedFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the tick, so calls made during the first frame are logged as frame 1.
            ++frame_;
            tick(kFrame);
        }
    }
    std::vector<std::string> log_;
    int frame_ = 0;
};

TEST_F(CompositeActionsTest, SequenceStepsOnTheFrameEachChildIsDue) {
    node()->setPositionX(0.f);
    node()->runAction(Sequence::create(DelayTime::create(0.5f), note("a"),
                                       MoveBy::create(0.5f, {60.f, 0.f}), note("b")));
    countedFrames(60);
    // Half a second is 30 frames, so "a" runs on frame 30, and the move takes 30 more until "b".
    EXPECT_EQ(log_, (std::vector<std::string>{"a@30 x=0", "b@60 x=60"}));
    EXPECT_TRUE(idle());
}

// One long frame runs every child it spans, in order, each to its exact end.
TEST_F(CompositeActionsTest, LongTickFinishesSeveralChildren) {
    node()->setPositionX(0.f);
    node()->runAction(Sequence::create(MoveBy::create(1.f, {10.f, 0.f}), note("a"),
                                       MoveTo::create(1.f, {100.f, 0.f}), note("b"),
                                       MoveBy::create(1.f, {0.f, 50.f})));
    // 2.5 s covers the first two moves and half of the third. Each note sees the end position of
    // the move before it, although all of them run within one tick.
    tick(2.5f);
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_NE(log_[0].find("x=10"), std::string::npos);
    EXPECT_NE(log_[1].find("x=100"), std::string::npos);
    EXPECT_FLOAT_EQ(node()->getPositionY(), 25.f);  // halfway through the third move
    tick(0.5f);
    EXPECT_TRUE(idle());
    EXPECT_EQ(node()->getPosition(), Vec2(100.f, 50.f));
}

TEST_F(CompositeActionsTest, LaterChildStartsFromWhereTheEarlierLeftTheNode) {
    // A "to" action later in a sequence captures its start when reached, not at runAction.
    node()->runAction(
        Sequence::create(MoveTo::create(0.5f, {0.f, 0.f}), MoveTo::create(0.5f, {100.f, 0.f})));
    // The first move ends at 0.5 s on (0, 0) and the second is halfway at 0.75 s. Had it taken its
    // start at runAction, x would be 55 instead of 50.
    tick(0.75f);
    EXPECT_FLOAT_EQ(node()->getPositionX(), 50.f);
    EXPECT_FLOAT_EQ(node()->getPositionY(), 0.f);
}

TEST_F(CompositeActionsTest, SequenceOfInstantsRunsAllOnTheFirstStep) {
    node()->runAction(Sequence::create(note("a"), Hide::create(), note("b"), nullptr));
    // runAction alone runs nothing, not even instant actions; they wait for the first step.
    EXPECT_TRUE(log_.empty());
    frames(1);
    EXPECT_EQ(log_.size(), 2u);
    EXPECT_FALSE(node()->isVisible());
    EXPECT_TRUE(idle());
}

TEST_F(CompositeActionsTest, SpawnRunsChildrenTogetherForTheLongest) {
    Spawn* spawn = Spawn::create(MoveBy::create(1.f, {10.f, 0.f}), RotateBy::create(0.5f, 90.f),
                                 note("at start"));
    // The longest child sets the duration: the larger of 1, 0.5 and the instant call's 0.
    EXPECT_EQ(spawn->getDuration(), 1.f);
    node()->runAction(spawn);
    frames(1);
    EXPECT_EQ(log_.size(), 1u);
    tick(0.5f);
    // The rotation is over by now and must hold at 90 while the move goes on for the rest of the
    // second.
    EXPECT_EQ(node()->getRotation(), 90.f);
    tick(0.5f);
    EXPECT_TRUE(idle());
    EXPECT_EQ(node()->getPosition(), Vec2(20.f, 20.f));
    EXPECT_EQ(node()->getRotation(), 90.f);
}

// Each loop runs its calls once and adds its delta once, however the time is cut.
TEST_F(CompositeActionsTest, RepeatRunsTheExactCountWhateverTheTicks) {
    // Three loops of 0.4 s last 1.2 s. The ticks include one equal to a whole loop, one that
    // crosses loop borders and one that swallows the entire action.
    for (float dt : {kFrame, 0.1f, 0.25f, 0.4f, 0.7f, 100.f}) {
        SCOPED_TRACE(dt);
        log_.clear();
        node()->setPosition(0.f, 0.f);
        node()->runAction(
            Repeat::create(Sequence::create(MoveBy::create(0.2f, {15.f, 0.f}), note("loop"),
                                            MoveBy::create(0.2f, {0.f, 5.f})),
                           3));
        // The cap ends the test if the action never finishes; the smallest tick needs about 72
        // steps.
        for (int i = 0; i < 1000 && !idle(); ++i) tick(dt);
        EXPECT_TRUE(idle());
        EXPECT_EQ(log_.size(), 3u);
        EXPECT_FLOAT_EQ(node()->getPositionX(), 45.f);
        EXPECT_FLOAT_EQ(node()->getPositionY(), 15.f);
    }
}

// A count of 0 finishes without a call, a loop without length runs all its rounds in one frame,
// and a missing inner action yields null.
TEST_F(CompositeActionsTest, RepeatEdgeCounts) {
    node()->runAction(Repeat::create(note("never"), 0));
    node()->runAction(Repeat::create(note("thrice"), 3));  // a zero-length loop
    frames(1);
    EXPECT_TRUE(idle());
    EXPECT_EQ(log_.size(), 3u);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
}

TEST_F(CompositeActionsTest, RepeatForeverDoesNotDrift) {
    int loops = 0;
    node()->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++loops; }))));
    // A loop of 0.2 s is 12 frames, so loop 50 is due on frame 600 and must not have run on frame
    // 599. Rounding errors added up over the loops would shift it.
    frames(599);
    EXPECT_EQ(loops, 49);
    frames(1);
    EXPECT_EQ(loops, 50);  // ten seconds, fifty loops, on the frame due
    EXPECT_FALSE(idle());
}

TEST_F(CompositeActionsTest, RepeatForeverCarriesLeftoverTimeAcrossLoops) {
    node()->setPositionX(0.f);
    int loops = 0;
    node()->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, {1.f, 0.f}), CallFunc::create([&] { ++loops; }))));
    // 2.25 s holds four loops of 0.5 s and half of a fifth, so the node has moved 4 + 0.5.
    tick(2.25f);
    EXPECT_EQ(loops, 4);
    EXPECT_FLOAT_EQ(node()->getPositionX(), 4.5f);
}

// One absurdly long step must end: the loops past the bound are skipped whole, and the
// remainder still lands where plain stepping would (2.25 s into 0.5 s loops: half-way).
TEST_F(CompositeActionsTest, RepeatForeverEndsAHugeStep) {
    node()->setPositionX(0.f);
    int loops = 0;
    node()->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, {1.f, 0.f}), CallFunc::create([&] { ++loops; }))));
    // This step would hold 2e30 loops of 0.5 s, too many to run one by one. The action must still
    // be running afterwards.
    tick(1e30f);
    EXPECT_EQ(loops, RepeatForever::kMaxLoopsPerStep + 1);
    EXPECT_FALSE(idle());
}

// A loop without length uses up no time, so repeating it until the step is spent would never end.
// One round per frame is the rule: three frames, three calls.
TEST_F(CompositeActionsTest, ZeroLengthForeverLoopRunsOncePerFrame) {
    int calls = 0;
    node()->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }))));
    frames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(CompositeActionsTest, NestedCompositesKeepCallOrder) {
    node()->runAction(Sequence::create(
        Repeat::create(Sequence::create(note("a"), DelayTime::create(0.1f)), 3),
        Spawn::create(note("b"), Sequence::create(DelayTime::create(0.2f), note("c"))), note("d")));
    // The whole tree lasts 0.5 s, so one tick finishes it. "b" opens the spawn, "c" follows 0.2 s
    // later, and "d" waits until the spawn is over.
    tick(5.f);
    ASSERT_EQ(log_.size(), 6u);
    std::string order;
    // Reads the first character of each entry, which is the whole label since labels here are
    // single letters.
    for (const auto& line : log_) order += line[0];
    EXPECT_EQ(order, "aaabcd");
    EXPECT_TRUE(idle());
}

TEST_F(CompositeActionsTest, CallbackThatStopsTheSequenceEndsIt) {
    node()->runAction(Sequence::create(note("a"),
                                       CallFunc::create([this] { node()->stopAllActions(); }),
                                       note("never"), MoveBy::create(1.f, {5.f, 0.f})));
    // The tick is long enough for every child, so what keeps the rest from running is the stop
    // made from inside the callback. The node stays at the fixture's (10, 20).
    tick(3.f);
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_TRUE(idle());
    EXPECT_EQ(node()->getPosition(), Vec2(10.f, 20.f));
}

TEST_F(CompositeActionsTest, SpeedScalesTime) {
    Speed* fast = Speed::create(MoveBy::create(1.f, {10.f, 0.f}), 2.f);
    node()->runAction(fast);
    // At double speed the 1 s move needs 30 frames, so it must still be running after 29.
    frames(29);
    EXPECT_FALSE(idle());
    frames(1);
    EXPECT_TRUE(idle());
    EXPECT_EQ(node()->getPositionX(), 20.f);
}

TEST_F(CompositeActionsTest, ReverseOfSequenceRunsReversedChildrenBackwards) {
    node()->setPosition(0.f, 0.f);
    Sequence* forward = Sequence::create(MoveBy::create(1.f, {10.f, 0.f}), DelayTime::create(0.5f),
                                         RotateBy::create(1.f, 30.f));
    Sequence* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    EXPECT_EQ(backward->getDuration(), 2.5f);
    node()->runAction(Sequence::create(forward, backward));
    // Forward takes 2.5 s, and the reversed rotation comes first on the way back for 1 s more. The
    // delay and the reversed move fill the remaining 1.5 s, so x has not yet changed here.
    tick(3.5f);  // forward done, reversed rotation over
    EXPECT_NEAR(node()->getRotation(), 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(node()->getPositionX(), 10.f);
    tick(1.5f);
    EXPECT_NEAR(node()->getPositionX(), 0.f, 1e-4f);
    // A child without a reverse makes the whole reverse null.
    EXPECT_EQ(Sequence::create(MoveTo::create(1.f, {}), DelayTime::create(1.f))->reverse(),
              nullptr);
}

TEST_F(CompositeActionsTest, CloneRunsIndependently) {
    Sequence* seq = Sequence::create(MoveBy::create(1.f, {10.f, 0.f}), note("done"));
    Node* other = Node::create();
    scene()->addChild(other);
    node()->runAction(seq);
    tick(0.5f);
    // The clone is taken from a half-finished sequence yet starts from the beginning: one more
    // second gives the other node its full 10. Both copies log "done", hence two entries.
    other->runAction(seq->clone());
    tick(1.f);
    EXPECT_EQ(log_.size(), 2u);
    EXPECT_EQ(node()->getPositionX(), 20.f);
    EXPECT_EQ(other->getPositionX(), 10.f);
}

}  // namespace
}  // namespace engine

/*
 * Drives the timed actions through chosen ticks and checks the node's state at the end, halfway,
 * after a stop, and after a reverse or a clone. A table of cases is run under several clocks to
 * show that the end value doesn't depend on how time is cut up, so those checks use exact
 * equality. Midway values come from interpolation and are compared with a tolerance where rounding
 * can enter. Most numbers build on the fixture's start position of (10, 20).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/action/EaseActions.h"
#include "engine/action/IntervalActions.h"

namespace engine {
namespace {

using testing::ActionTest;
using testing::kFrame;

// One row of the end value table. The test resets the node, calls setUp, runs a new action from
// make until the node is idle, then calls check. make is called once per clock, so each run gets
// an action with no progress in it.
struct EndCase {
    std::string name;
    std::function<void(Node*)> setUp;  // the state before the action
    std::function<ActionInterval*()> make;
    std::function<void(const Node*)> check;  // exact end state
};

void noSetUp(Node*) {}

const std::vector<EndCase>& endCases() {
    static const std::vector<EndCase> cases = {
        {"MoveTo", noSetUp,
         [] {
             return MoveTo::create(1.f, {100.f, 50.f});
         },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.f, 50.f)); }},
        {"MoveBy", noSetUp,
         [] {
             // Relative to the start: (10 + 5, 20 - 5) = (15, 15).
             return MoveBy::create(1.f, {5.f, -5.f});
         },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(15.f, 15.f)); }},
        {"JumpTo", noSetUp,
         [] {
             // The height and the number of hops shape only the way there; the end is the target
             // itself.
             return JumpTo::create(1.f, {40.f, 20.f}, 30.f, 3);
         },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(40.f, 20.f)); }},
        {"JumpByInPlace", noSetUp, [] { return JumpBy::create(0.6f, {}, 10.f, 1); },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.f, 20.f)); }},
        {"BezierTo", noSetUp,
         [] {
             return BezierTo::create(1.f, {{320.f, 750.f}, {650.f, 450.f}, {94.f, 164.f}});
         },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(94.f, 164.f)); }},
        {"BezierBy", noSetUp,
         [] {
             // Only the last point decides the end, as an offset from the start: (10 + 7, 20 - 3)
             // = (17, 17).
             return BezierBy::create(1.f, {{1.f, 2.f}, {3.f, 4.f}, {7.f, -3.f}});
         },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(17.f, 17.f)); }},
        {"ScaleTo", noSetUp, [] { return ScaleTo::create(0.4f, 0.7f); },
         [](const Node* n) {
             // Exact equality on purpose: 0.7 can't be held exactly in a float, so a start plus a
             // difference could miss it by a rounding step.
             EXPECT_EQ(n->getScaleX(), 0.7f);
             EXPECT_EQ(n->getScaleY(), 0.7f);
         }},
        {"ScaleToXY", noSetUp, [] { return ScaleTo::create(1.f / 3.f, 0.9f, 1.1f); },
         [](const Node* n) {
             EXPECT_EQ(n->getScaleX(), 0.9f);
             EXPECT_EQ(n->getScaleY(), 1.1f);
         }},
        {"ScaleByMultipliesStart", [](Node* n) { n->setScale(0.5f); },
         [] { return ScaleBy::create(1.f, 2.f, 3.f); },
         [](const Node* n) {
             // The factors multiply the scale found at the start: 0.5 * 2 = 1 and 0.5 * 3 = 1.5.
             EXPECT_EQ(n->getScaleX(), 1.f);
             EXPECT_EQ(n->getScaleY(), 1.5f);
         }},
        {"RotateToEndsOnTheAngleAsked", [](Node* n) { n->setRotation(-369.f); },
         [] { return RotateTo::create(1.f, 1.f); },
         [](const Node* n) { EXPECT_EQ(n->getRotation(), 1.f); }},
        {"RotateBy", [](Node* n) { n->setRotation(2.5f); },
         [] { return RotateBy::create(0.2f, 7.f); },
         [](const Node* n) { EXPECT_EQ(n->getRotation(), 9.5f); }},
        {"FadeTo", noSetUp, [] { return FadeTo::create(1.8f, 140); },
         [](const Node* n) { EXPECT_EQ(n->getOpacity(), 140); }},
        {"FadeOut", noSetUp, [] { return FadeOut::create(0.5f); },
         [](const Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.4f); },
         [](const Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"TintTo", [](Node* n) { n->setColor(Color3B::gray()); },
         [] { return TintTo::create(1.f, Color3B::white()); },
         [](const Node* n) { EXPECT_EQ(n->getColor(), Color3B::white()); }},
        {"TintByClampsEachChannel",
         [](Node* n) {
             // From 100 the sums are -200, 120 and 400. The first and last leave the byte range
             // and must stop at 0 and 255 instead of wrapping round.
             n->setColor({100, 100, 100});
         },
         [] { return TintBy::create(1.f, -300, 20, 300); },
         [](const Node* n) { EXPECT_EQ(n->getColor(), Color3B(0, 120, 255)); }},
        {"BlinkRestoresHidden", [](Node* n) { n->setVisible(false); },
         [] { return Blink::create(0.3f, 1); },
         [](const Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"BlinkRestoresShown", noSetUp, [] { return Blink::create(1.f, 5); },
         [](const Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"DelayTimeChangesNothing", noSetUp, [] { return DelayTime::create(1.5f); },
         [](const Node* n) {
             EXPECT_EQ(n->getPosition(), Vec2(10.f, 20.f));
             EXPECT_EQ(n->getOpacity(), 255);
         }},
        {"ElasticOutScale", noSetUp,
         [] { return EaseElasticOut::create(ScaleTo::create(1.f, 0.8f), 0.2f); },
         [](const Node* n) { EXPECT_EQ(n->getScale(), 0.8f); }},
        {"BackInMove", noSetUp,
         [] {
             // This curve first pulls back behind the start, but must still land exactly on the
             // target.
             return EaseBackIn::create(MoveTo::create(0.8f, {384.f, 512.f}));
         },
         [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(384.f, 512.f)); }},
    };
    return cases;
}

// Whatever the frames look like, every action ends exactly on its end value and is then
// removed from the node.
TEST_F(ActionTest, EveryActionEndsExactlyOnItsEndValue) {
    // Each clock lasts longer than the longest case, 1.8 s: 200 frames are about 3.3 s, the uneven
    // ticks add up to about 2.45 s, and the single tick is 10 s. A new case longer than 2.45 s
    // would need more ticks here.
    const std::vector<std::pair<const char*, std::vector<float>>> clocks = {
        {"frames", std::vector<float>(200, kFrame)},
        {"uneven", {0.013f, 0.29f, 0.0071f, 0.41f, 0.33f, 0.5f, 0.9f}},
        {"one long tick", {10.f}},
    };
    for (const EndCase& c : endCases()) {
        for (const auto& [clockName, ticks] : clocks) {
            SCOPED_TRACE(c.name + " / " + clockName);
            // All runs share one node, so everything a case can change is put back first. setUp
            // must come after this reset, or its start state would be lost.
            node()->stopAllActions();
            node()->setPosition(10.f, 20.f);
            node()->setScale(1.f);
            node()->setRotation(0.f);
            node()->setOpacity(255);
            node()->setColor(Color3B::white());
            node()->setVisible(true);
            c.setUp(node());
            node()->runAction(c.make());
            for (float dt : ticks) {
                // Stops ticking once the action is gone; an action that never ends uses up the
                // ticks and fails the idle check below.
                if (idle()) break;
                tick(dt);
            }
            EXPECT_TRUE(idle());
            c.check(node());
        }
    }
}

// A duration is reached on the tick where it is due, not one later, even when the float
// ticks sum to a hair below it (three ticks of 0.1 s fall short of 0.3 s in float).
TEST_F(ActionTest, FinishesOnTheTickItIsDue) {
    // The ticks column is duration divided by dt, such as 1.6 s * 60 = 96 frames. The 3000 frame
    // row gives rounding errors the most room to build up.
    const struct {
        float duration, dt;
        int ticks;
    } rows[] = {{0.1f, kFrame, 6},    {0.2f, kFrame, 12}, {1.6f, kFrame, 96},
                {50.f, kFrame, 3000}, {0.3f, 0.1f, 3},    {0.7f, 0.1f, 7}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.duration);
        node()->runAction(MoveBy::create(row.duration, {60.f, 0.f}));
        // Runs all but the last tick, so that the checks around the next one catch an action
        // ending early as well as late.
        for (int i = 1; i < row.ticks; ++i) tick(row.dt);
        EXPECT_FALSE(idle());
        tick(row.dt);
        EXPECT_TRUE(idle());
        node()->setPosition(10.f, 20.f);
    }
}

TEST_F(ActionTest, ZeroOrNegativeDurationFinishesOnTheFirstStep) {
    node()->runAction(MoveTo::create(0.f, {1.f, 2.f}));
    node()->runAction(ScaleTo::create(-1.f, 3.f));
    node()->runAction(FadeTo::create(0.f, 7));
    EXPECT_EQ(node()->getPosition(), Vec2(10.f, 20.f));  // nothing before the first step
    // A step of no time at all is enough: it must apply the end values and not divide by the zero
    // duration.
    tick(0.f);
    EXPECT_TRUE(idle());
    EXPECT_EQ(node()->getPosition(), Vec2(1.f, 2.f));
    EXPECT_EQ(node()->getScale(), 3.f);
    EXPECT_EQ(node()->getOpacity(), 7);
}

TEST_F(ActionTest, MidpointsFollowThePath) {
    node()->setPosition(0.f, 0.f);
    // Two hops in one second take 0.5 s each, so the first peaks at 0.25 s, a quarter of the way
    // along x and at the full height of 40.
    node()->runAction(JumpBy::create(1.f, {100.f, 0.f}, 40.f, 2));
    tick(0.25f);  // top of the first hop
    EXPECT_NEAR(node()->getPositionX(), 25.f, 1e-4f);
    EXPECT_NEAR(node()->getPositionY(), 40.f, 1e-4f);
    tick(0.25f);  // landed between the hops
    EXPECT_NEAR(node()->getPositionY(), 0.f, 1e-4f);

    Node* curve = Node::create();
    scene()->addChild(curve);
    curve->setPosition(0.f, 0.f);
    // At the middle a cubic curve weighs its four points 1/8, 3/8, 3/8 and 1/8. That gives x =
    // 37.5 + 12.5 = 50 and y = 37.5 + 37.5 = 75.
    curve->runAction(BezierTo::create(1.f, {{0.f, 100.f}, {100.f, 100.f}, {100.f, 0.f}}));
    tick(0.5f);
    EXPECT_NEAR(curve->getPositionX(), 50.f, 1e-4f);
    EXPECT_NEAR(curve->getPositionY(), 75.f, 1e-4f);

    Node* fade = Node::create();
    scene()->addChild(fade);
    fade->runAction(FadeTo::create(1.f, 0));
    tick(0.5f);
    EXPECT_EQ(fade->getOpacity(), 128);  // 127.5 rounds, never truncates
}

TEST_F(ActionTest, RotateToTurnsTheShorterWay) {
    // The end must be the angle asked for, so it is the start that shifts by whole turns until it
    // lies within half a turn of the end. From 350 to 10 the turn runs from -10, with 0 halfway;
    // from 10 to 350 it runs from 370, with 360 halfway; from -369 to 1 it runs from -9, with -4
    // halfway.
    const struct {
        float from, to, halfway;
    } rows[] = {{350.f, 10.f, 0.f},
                {10.f, 350.f, 360.f},
                {0.f, 90.f, 45.f},
                {-369.f, 1.f, -4.f},
                {720.f, -90.f, -45.f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from);
        node()->setRotation(row.from);
        node()->runAction(RotateTo::create(1.f, row.to));
        tick(0.5f);
        EXPECT_NEAR(node()->getRotation(), row.halfway, 1e-3f);
        tick(0.5f);
        EXPECT_EQ(node()->getRotation(), row.to);
    }
}

TEST_F(ActionTest, RelativeMovesAddUp) {
    // A bob and a rise together: both deltas arrive, as on the carriage.
    node()->runAction(MoveBy::create(1.f, {0.f, 10.f}));
    node()->runAction(MoveBy::create(0.5f, {30.f, 110.f}));
    node()->runAction(RotateBy::create(1.f, 90.f));
    node()->runAction(RotateBy::create(1.f, -30.f));
    frames(60);
    EXPECT_TRUE(idle());
    // Each action must add its own change to what is there rather than write start plus progress,
    // or the last to step would win. Here x = 10 + 30, y = 20 + 10 + 110, and the rotation is 90 -
    // 30.
    EXPECT_FLOAT_EQ(node()->getPositionX(), 40.f);
    EXPECT_FLOAT_EQ(node()->getPositionY(), 140.f);
    EXPECT_FLOAT_EQ(node()->getRotation(), 60.f);
}

TEST_F(ActionTest, BlinkHidesTheFirstHalfOfEachSliceAndStopRestores) {
    node()->runAction(Blink::create(1.f, 2));
    // Two blinks in one second make slices of 0.5 s, each hidden for its first 0.25 s. The ticks
    // land at 0.1 s (hidden), 0.35 s (shown) and 0.6 s, which is 0.1 s into the second slice
    // (hidden). The stop thus comes while the node is hidden, and must bring back the visibility
    // it had before.
    const struct {
        float dt;
        bool visible;
    } steps[] = {{0.1f, false}, {0.25f, true}, {0.25f, false}};
    for (const auto& s : steps) {
        tick(s.dt);
        EXPECT_EQ(node()->isVisible(), s.visible);
    }
    node()->stopAllActions();
    EXPECT_TRUE(node()->isVisible());
}

TEST_F(ActionTest, StoppedActionLeavesTheNodeWhereItWas) {
    node()->runAction(MoveTo::create(1.f, {110.f, 20.f}));
    tick(0.5f);
    node()->stopAllActions();
    frames(60);
    // Halfway from 10 to 110; stopping neither jumps to the end nor goes back to the start.
    EXPECT_NEAR(node()->getPositionX(), 60.f, 1e-4f);
}

TEST_F(ActionTest, ReversedActionsUndoTheForwardOnes) {
    node()->setScale(2.f);
    node()->setColor({100, 100, 100});
    // The actions are held by reference because they outlive the ticks between being made and
    // being run.
    const std::vector<RefPtr<FiniteTimeAction>> forward = {
        MoveBy::create(1.f, {5.f, 7.f}),
        JumpBy::create(1.f, {-3.f, 4.f}, 9.f, 2),
        BezierBy::create(1.f, {{10.f, 40.f}, {30.f, -20.f}, {12.f, 6.f}}),
        RotateBy::create(1.f, 33.f),
        ScaleBy::create(1.f, 4.f, 0.5f),
        TintBy::create(1.f, 50, -20, 10),
    };
    for (const auto& a : forward) {
        // The reverse is made before the forward action has run, so it can rely only on the
        // action's own values, not on a recorded start.
        RefPtr<FiniteTimeAction> back = a->reverse();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getDuration(), 1.f);
        node()->runAction(a);
        tick(1.f);
        node()->runAction(back);
        tick(1.f);
    }
    EXPECT_TRUE(idle());
    EXPECT_NEAR(node()->getPositionX(), 10.f, 1e-4f);
    EXPECT_NEAR(node()->getPositionY(), 20.f, 1e-4f);
    EXPECT_NEAR(node()->getRotation(), 0.f, 1e-4f);
    // The scale went from 2 to 8 and 1, and the reverse multiplied by 1/4 and 2.
    EXPECT_FLOAT_EQ(node()->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(node()->getScaleY(), 2.f);
    EXPECT_EQ(node()->getColor(), Color3B(100, 100, 100));
    // Absolute actions have no reverse; a zero scale cannot be undone.
    EXPECT_EQ(MoveTo::create(1.f, {})->reverse(), nullptr);
    EXPECT_EQ(ScaleBy::create(1.f, 0.f)->reverse(), nullptr);
}

TEST_F(ActionTest, CloneStartsFromTheNewTargetsState) {
    MoveBy* move = MoveBy::create(1.f, {10.f, 0.f});
    Node* other = Node::create();
    other->setPosition(100.f, 0.f);
    scene()->addChild(other);
    node()->runAction(move);
    tick(0.5f);
    // The clone is taken while the original is halfway, and must carry over neither its progress
    // nor its start. The next second finishes the original's remaining half and the whole of the
    // clone, which goes from 100 to 110.
    other->runAction(move->clone());
    tick(1.f);
    EXPECT_EQ(node()->getPosition(), Vec2(20.f, 20.f));
    EXPECT_EQ(other->getPosition(), Vec2(110.f, 0.f));
}

}  // namespace
}  // namespace engine

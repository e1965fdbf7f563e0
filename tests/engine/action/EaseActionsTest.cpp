/*
 * Checks the easing curves twice over: first as plain functions from progress to eased progress,
 * then wrapped around real actions running on the fixture's node. The function tests read their
 * expected values from tables, so a new curve is covered by adding a row. The action tests move
 * the clock with tick() or frames() and look for what a curve that leaves [0, 1] could spoil: the
 * exact end value, the opacity range and the timing of a surrounding sequence. Reversal and null
 * input to the factories close the set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/Easing.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"

namespace engine {
namespace {

using testing::ActionTest;
namespace e = easing;

struct Curve {
    const char* name;
    std::function<float(float)> f;
    float half;       // value at t = 0.5
    bool overshoots;  // leaves [0, 1] on the way
};

// The expected midpoints follow from the formulas: rateIn with exponent 2 gives 0.5 squared =
// 0.25, and exponentialIn gives 2 to the power of 10 x (0.5 - 1), which is 0.03125. Each out curve
// listed beside its in curve by the same name has 1 minus that value, as with bounce: 0.234375 and
// 0.765625.
const std::vector<Curve>& curves() {
    static const std::vector<Curve> list = {
        {"rateIn 2", [](float t) { return e::rateIn(t, 2.f); }, 0.25f, false},
        {"rateOut 2", [](float t) { return e::rateOut(t, 2.f); }, 0.70710678f, false},
        {"rateInOut 3", [](float t) { return e::rateInOut(t, 3.f); }, 0.5f, false},
        {"sineIn", e::sineIn, 0.29289322f, false},
        {"sineOut", e::sineOut, 0.70710678f, false},
        {"sineInOut", e::sineInOut, 0.5f, false},
        {"exponentialIn", e::exponentialIn, 0.03125f, false},
        {"exponentialOut", e::exponentialOut, 0.96875f, false},
        {"exponentialInOut", e::exponentialInOut, 0.5f, false},
        {"backIn", e::backIn, -0.0876975f, true},
        {"backOut", e::backOut, 1.0876975f, true},
        {"backInOut", e::backInOut, 0.5f, true},
        {"elasticIn", [](float t) { return e::elasticIn(t, 0.3f); }, -0.015625f, true},
        {"elasticOut", [](float t) { return e::elasticOut(t, 0.3f); }, 1.015625f, true},
        {"elasticInOut", [](float t) { return e::elasticInOut(t, 0.45f); }, 0.5f, true},
        {"bounceIn", e::bounceIn, 0.234375f, false},
        {"bounceOut", e::bounceOut, 0.765625f, false},
        {"bounceInOut", e::bounceInOut, 0.5f, false},
    };
    return list;
}

TEST(Easing, EndpointsAreExactAndMidpointsMatchTheCurve) {
    for (const Curve& c : curves()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.f(0.f), 0.f);
        EXPECT_EQ(c.f(1.f), 1.f);
        EXPECT_EQ(c.f(-0.5f), 0.f);  // out-of-range progress is pinned
        EXPECT_EQ(c.f(1.5f), 1.f);
        EXPECT_NEAR(c.f(0.5f), c.half, 1e-5f);
        // The range starts at [0, 1], so only samples outside it can widen it. The 1e-4 margin
        // keeps float rounding from counting as an overshoot. The comparison works both ways: a
        // curve marked as overshooting fails if it stays inside.
        float lo = 0.f, hi = 1.f;
        for (int i = 1; i < 1000; ++i) {
            const float v = c.f(static_cast<float>(i) / 1000.f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo < -1e-4f || hi > 1.f + 1e-4f, c.overshoots);
    }
}

// Every symmetric curve is 0.5 at the midpoint, so in-out curves are pinned at the quarters
// too, where the first half's own curve shows (back's in-out overshoot is 1.70158 x 1.525).
TEST(Easing, InOutCurvesAtTheQuarters) {
    // An in-out curve runs its in half at double speed and half height, so the value at 0.25 is
    // half the in curve's midpoint: for rateInOut 3 that is 0.5 x 0.5 cubed = 0.0625, for bounce
    // 0.234375 / 2 = 0.1171875.
    const struct {
        const char* name;
        std::function<float(float)> f;
        float quarter;  // value at t = 0.25; at 0.75 it is 1 minus this
    } cases[] = {
        {"rateInOut 3", [](float t) { return e::rateInOut(t, 3.f); }, 0.0625f},
        {"sineInOut", e::sineInOut, 0.14644661f},
        {"exponentialInOut", e::exponentialInOut, 0.015625f},
        {"backInOut", e::backInOut, -0.09968184f},
        {"bounceInOut", e::bounceInOut, 0.1171875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(0.25f), c.quarter, 1e-5f);
        EXPECT_NEAR(c.f(0.75f), 1.f - c.quarter, 1e-5f);
    }
}

// In and out curves are mirror images in time: out(t) = 1 - in(1 - t).
TEST(Easing, OutIsTheTimeMirrorOfIn) {
    const std::pair<std::function<float(float)>, std::function<float(float)>> pairs[] = {
        {e::sineIn, e::sineOut},
        {e::exponentialIn, e::exponentialOut},
        {e::backIn, e::backOut},
        {[](float t) { return e::elasticIn(t, 0.3f); },
         [](float t) { return e::elasticOut(t, 0.3f); }},
        {e::bounceIn, e::bounceOut},
    };
    for (const auto& [in, out] : pairs)
        for (int i = 1; i < 20; ++i) {
            const float t = static_cast<float>(i) / 20.f;
            EXPECT_NEAR(out(t), 1.f - in(1.f - t), 1e-5f) << t;
        }
}

TEST_F(ActionTest, EasedMoveOvershootsAndEndsExactly) {
    node()->setPosition(0.f, 0.f);
    node()->runAction(EaseBackOut::create(MoveTo::create(0.8f, {100.f, 0.f})));
    float highest = 0.f;
    // The peak lies between the ends, so it has to be sampled on every frame. Half way through,
    // the curve is at about 1.0877, which puts the node near x = 108.8 and already past the 105
    // asked for below.
    while (!idle()) {
        frames(1);
        highest = std::max(highest, node()->getPositionX());
    }
    EXPECT_GT(highest, 105.f);
    EXPECT_EQ(node()->getPositionX(), 100.f);
}

TEST_F(ActionTest, EasedFadeClampsInsteadOfWrapping) {
    node()->setOpacity(0);
    node()->runAction(EaseBackIn::create(FadeTo::create(1.f, 255)));
    // At t = 0.2 the curve gives about -0.046, which is -11.8 on the opacity scale. Stored in a
    // byte without clamping, that would wrap to a nearly opaque value.
    tick(0.2f);  // the back curve is below zero here
    EXPECT_EQ(node()->getOpacity(), 0);
    tick(0.8f);
    EXPECT_EQ(node()->getOpacity(), 255);
}

TEST_F(ActionTest, EaseInsideASequenceKeepsTheSequenceTiming) {
    // The pulse of a waiting button: wait, shrink, spring back, rest.
    int pulses = 0;
    node()->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.2f, 0.7f),
                         EaseElasticOut::create(ScaleTo::create(1.f, 1.f)),
                         CallFunc::create([&] { ++pulses; }), DelayTime::create(3.f))));
    // 0.2 + 0.2 + 1 = 1.4 s brings the sequence to the callback, so one tick has to pass through
    // three timed actions and still leave the scale at exactly 1.
    tick(1.4f);
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(node()->getScale(), 1.f);
    // This single tick finishes the 3 s rest, starts the next round and reaches its callback 1.4 s
    // later. It only works if time left over from one round is carried into the next.
    tick(3.f + 1.4f);
    EXPECT_EQ(pulses, 2);
}

TEST_F(ActionTest, EaseReverseMirrorsTheCurveAndTheAction) {
    node()->setPosition(0.f, 0.f);
    EaseSineIn* in = EaseSineIn::create(MoveBy::create(1.f, {10.f, 0.f}));
    ActionEase* back = in->reverse();
    ASSERT_NE(dynamic_cast<EaseSineOut*>(back), nullptr);
    // The period has to survive the reversal. The ease gets a clone because the original is still
    // needed for the sequence below.
    EXPECT_EQ(dynamic_cast<EaseElasticOut*>(EaseElasticIn::create(in->clone(), 0.4f)->reverse())
                  ->getPeriod(),
              0.4f);
    node()->runAction(Sequence::create(in, back));
    tick(1.5f);
    // Half way back along the mirrored curve is where the forward walk was at half time.
    EXPECT_NEAR(node()->getPositionX(), 10.f - 10.f * e::sineOut(0.5f), 1e-4f);
    tick(0.5f);
    EXPECT_NEAR(node()->getPositionX(), 0.f, 1e-5f);
    // No reverse for the action, none for its ease.
    EXPECT_EQ(EaseBounceOut::create(MoveTo::create(1.f, {}))->reverse(), nullptr);
}

TEST_F(ActionTest, EaseOfNothingIsNullWithAWarning) {
    int warnings = 0;
    // The sink writes to a local variable through a reference, so it must be removed before the
    // test returns.
    const int sink = addLogSink(
        [&](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning; });
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2.f), nullptr);
    removeLogSink(sink);
    EXPECT_EQ(warnings, 2);
}

}  // namespace
}  // namespace engine

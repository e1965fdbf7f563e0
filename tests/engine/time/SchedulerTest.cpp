/*
 * Drives the scheduler directly, without a director: a test registers callbacks under a target,
 * calls update() with a fixed frame length, and counts or logs what ran. The cases cover time
 * scaling, the order within one update, frame counts for intervals and delays, and changes made
 * from inside callbacks.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/time/Scheduler.h"

namespace engine {
namespace {

constexpr float kFrame = 1.f / 60.f;
// Only the addresses matter, as target keys; the values are never read.
int targetA, targetB;

TEST(Scheduler, RefusesTimeScalesThatAreNotFiniteOrAbsurd) {
    Scheduler s;
    EXPECT_TRUE(s.setTimeScale(0.f));
    EXPECT_TRUE(s.setTimeScale(Scheduler::kMaxTimeScale));
    // 3e38 is finite yet above the maximum, and NaN compares false with everything, so a check
    // made only of "too small" and "too large" would let it in.
    for (float bad : {-1.f, 3e38f, std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(s.setTimeScale(bad)) << bad;
        EXPECT_EQ(s.getTimeScale(), Scheduler::kMaxTimeScale) << "the last good one stays";
    }
}

TEST(Scheduler, UpdatesRunByPriorityThenTimers) {
    Scheduler s;
    std::string order;
    s.schedule([&](float) { order += "t"; }, &targetA, 0, false, "timer");
    s.scheduleUpdate(&targetA, 5, [&](float) { order += "5"; });
    s.scheduleUpdate(&targetB, -1, [&](float) { order += "-"; });
    s.update(kFrame);
    // The timer was registered first and still runs last; among updates the lower priority goes
    // first, so -1 precedes 5.
    EXPECT_EQ(order, "-5t");
}

struct IntervalCase {
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    int expectedFirings;
};

// At 60 frames a second 0.1 s is 6 frames. The delay takes the place of the first interval: with
// delay 0.5 and interval 0.1 the firings fall on frames 30 and 36, not 36 and 42.
TEST(Scheduler, IntervalRepeatAndDelayCountInWholeFrames) {
    const IntervalCase cases[] = {
        {0.f, Scheduler::kRepeatForever, 0.f, 10, 10},  // every frame
        {0.2f, Scheduler::kRepeatForever, 0.f, 11, 0},  // 12 frames reach 0.2 s
        {0.2f, Scheduler::kRepeatForever, 0.f, 12, 1},
        {0.2f, Scheduler::kRepeatForever, 0.f, 36, 3},
        {0.1f, 2, 0.f, 100, 3},  // 1 + repeat firings
        {0.f, 0, 0.5f, 29, 0},   // one-shot after 0.5 s
        {0.f, 0, 0.5f, 30, 1},
        {0.f, 0, 0.5f, 100, 1},
        {0.1f, 1, 0.5f, 35, 1},  // delay, then interval
        {0.1f, 1, 0.5f, 36, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.interval << " " << c.repeat << " " << c.delay << " " << c.frames);
        Scheduler s;
        int firings = 0;
        s.schedule([&](float) { ++firings; }, &targetA, c.interval, c.repeat, c.delay, false, "k");
        for (int i = 0; i < c.frames; ++i) s.update(kFrame);
        EXPECT_EQ(firings, c.expectedFirings);
    }
}

TEST(Scheduler, OneShotUnderTimeScale) {
    Scheduler s;
    s.setTimeScale(2.f);
    int firings = 0;
    float seen = 0;
    s.scheduleOnce(
        [&](float dt) {
            ++firings;
            seen = dt;
        },
        &targetA, 1.f, "once");
    for (int i = 0; i < 29; ++i) s.update(kFrame);
    EXPECT_EQ(firings, 0);
    s.update(kFrame);  // 30 frames x 2 = 1 s of game time
    EXPECT_EQ(firings, 1);
    // The callback gets the whole second gathered since scheduling, not the 1/30 s of the last
    // scaled frame.
    EXPECT_NEAR(seen, 1.f, 1e-5);
    EXPECT_FALSE(s.isScheduled("once", &targetA));
}

TEST(Scheduler, ChangesDuringAWalkAreDeferred) {
    Scheduler s;
    std::vector<std::string> log;
    s.schedule(
        [&](float) {
            log.push_back("a");
            s.unschedule("b", &targetA);                                              // never runs
            s.schedule([&](float) { log.push_back("c"); }, &targetA, 0, false, "c");  // next update
        },
        &targetA, 0, false, "a");
    s.schedule([&](float) { log.push_back("b"); }, &targetA, 0, false, "b");
    s.update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // Without this, "a" would log again in the second update.
    s.unschedule("a", &targetA);
    s.update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST(Scheduler, SelfUnscheduleAndPause) {
    Scheduler s;
    int n = 0;
    s.schedule(
        [&](float) {
            if (++n == 2) s.unschedule("k", &targetA);
        },
        &targetA, 0, false, "k");
    // Same key but another target makes a separate timer, so stopping "k" on targetA leaves this
    // one in place. It is paused before the first update, so the five frames add only the other
    // timer's two counts to n.
    s.schedule([&](float) { ++n; }, &targetB, 0, false, "k");
    s.pauseTarget(&targetB);
    for (int i = 0; i < 5; ++i) s.update(kFrame);
    EXPECT_EQ(n, 2);
    s.resumeTarget(&targetB);
    s.update(kFrame);
    EXPECT_EQ(n, 3);
    s.unscheduleAllForTarget(&targetB);
    s.update(kFrame);
    EXPECT_EQ(n, 3);
}

}  // namespace
}  // namespace engine

// A finished one-shot may hold the last reference to what it belongs to; destroying that
// calls back into the scheduler while it tidies up.
TEST(Scheduler, DroppingACallbackThatOwnsItsTargetIsSafe) {
    engine::Scheduler scheduler;
    struct Owner {
        engine::Scheduler* scheduler;
        ~Owner() { scheduler->unscheduleAllForTarget(this); }
    };
    int fired = 0;
    {
        // Both callbacks share ownership, so the Owner outlives this block. The first update drops
        // the finished one-shot; unscheduleAll() then drops the 10 s timer with the last
        // reference, and ~Owner() re-enters the scheduler in the middle of that call.
        auto owner = std::make_shared<Owner>(Owner{&scheduler});
        Owner* target = owner.get();
        scheduler.schedule([owner, &fired](float) { ++fired; }, target, 0.f, 0, 0.f, false, "once");
        scheduler.schedule([owner](float) {}, target, 10.f, engine::Scheduler::kRepeatForever, 0.f,
                           false, "later");
    }
    scheduler.update(1.f / 60);
    EXPECT_EQ(fired, 1);
    scheduler.unscheduleAll();  // drops the last holder from outside a walk, too
    scheduler.update(1.f / 60);
    EXPECT_EQ(fired, 1);
}

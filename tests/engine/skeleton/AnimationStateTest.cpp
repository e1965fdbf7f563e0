/*
 * Drives an AnimationState frame by frame and checks two results together: the events it reports
 * and the pose it leaves on the arm skeleton. The fixture's listeners turn each start, end and
 * complete into a line of text in events, which take() hands over and empties between checks.
 * step() runs one frame in a fixed order, with listeners called at its end. The cases cover
 * queues, delays, mixing, time scales, several tracks at once, and listeners that change tracks
 * while events are being delivered.
 */
#include <gtest/gtest.h>

#include "SkeletonTestData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;
using engine::testing::ArmSkeletonTest;
using engine::testing::LogCapture;

namespace {

// "wave" lasts 1 s, "idle" 2 s, "reach" 1 s, "jump" 0.5 s.
class AnimationStateTest : public ArmSkeletonTest {
protected:
    void SetUp() override {
        ArmSkeletonTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the next line could dereference data_ that was never loaded.
        if (HasFatalFailure()) return;
        state_ = std::make_unique<AnimationState>(*data_);
        state_->setStartListener([this](int t) { events.push_back("start " + std::to_string(t)); });
        state_->setEndListener([this](int t) { events.push_back("end " + std::to_string(t)); });
        state_->setCompleteListener([this](int t, int loops) {
            events.push_back("complete " + std::to_string(t) + " " + std::to_string(loops));
        });
    }
    void TearDown() override {
        // The state was built on *data_, so it goes before the base class tears down its own
        // members.
        state_.reset();
        ArmSkeletonTest::TearDown();
    }
    // One frame as the node runs it.
    void step(float dt) {
        // Update moves the clocks and decides which events are due, apply writes the bones, and
        // world transforms follow from the bones. Events go out last, so a listener that sets or
        // clears tracks does not disturb a pose half way through.
        state_->update(dt);
        state_->apply(*skeleton_);
        skeleton_->updateWorldTransform();
        state_->dispatchEvents();
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }
    float upperRotation() { return skeleton_->findBone("upper")->rotation; }

    std::unique_ptr<AnimationState> state_;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(AnimationStateTest, StartComesWithTheFirstUpdateNotWithTheCall) {
    ASSERT_NE(state_->setAnimation(0, "wave", false), nullptr);
    state_->dispatchEvents();
    EXPECT_TRUE(take().empty());
    // A step of zero length is enough to start the entry, and it leaves its clock at 0.
    step(0.f);
    EXPECT_EQ(take(), (Events{"start 0"}));
    EXPECT_FLOAT_EQ(state_->getCurrent(0)->getTime(), 0.f);
}

TEST_F(AnimationStateTest, NonLoopingEntryCompletesThenEndsAndKeepsItsLastPose) {
    state_->setAnimation(0, "wave", false);
    step(0.5f);
    EXPECT_EQ(take(), (Events{"start 0"}));
    EXPECT_NEAR(upperRotation(), 135.f, 1e-3f);
    step(0.49f);
    EXPECT_TRUE(take().empty());
    // The clock goes from 0.99 to 1.01 and passes the end. The entry is gone after this step, yet
    // the bone shows the final key's 180 degrees, so the finishing frame is still posed.
    step(0.02f);
    EXPECT_EQ(take(), (Events{"complete 0 1", "end 0"}));
    EXPECT_EQ(state_->getCurrent(0), nullptr);
    EXPECT_NEAR(upperRotation(), 180.f, 1e-3f);
    step(1.f);
    EXPECT_TRUE(take().empty());
    EXPECT_NEAR(upperRotation(), 180.f, 1e-3f);
}

TEST_F(AnimationStateTest, LoopingEntryCompletesEveryPassAndOnlyEndsWhenCleared) {
    state_->setAnimation(0, "idle", true);
    // Five seconds over a 2 s clip pass its end at 2 and 4, hence two completes with a running
    // count. Clearing the track later adds an end but no third complete.
    for (int i = 0; i < 5; ++i) step(1.f);
    EXPECT_EQ(take(), (Events{"start 0", "complete 0 1", "complete 0 2"}));
    EXPECT_NEAR(skeleton_->findBone("root")->scaleX, 2.f, 1e-4f);  // 5 s: 1 s into a pass
    state_->clearTrack(0);
    step(0.f);
    EXPECT_EQ(take(), (Events{"end 0"}));
    EXPECT_EQ(state_->getCurrent(0), nullptr);
}

TEST_F(AnimationStateTest, QueuedEntryFollowsWhenThePreviousReachesItsEnd) {
    state_->setAnimation(0, "wave", false);
    ASSERT_NE(state_->addAnimation(0, "jump", false, 0.f), nullptr);
    step(0.9f);
    EXPECT_EQ(take(), (Events{"start 0"}));
    step(0.2f);  // wave ends at 1.0; jump has 0.1 s behind it
    EXPECT_EQ(take(), (Events{"complete 0 1", "end 0", "start 0"}));
    EXPECT_EQ(state_->getCurrent(0)->getAnimationName(), "jump");
    EXPECT_NEAR(state_->getCurrent(0)->getTime(), 0.1f, 1e-5f);
    // Carries jump from 0.1 to its length of 0.5: reaching the end is enough to complete.
    step(0.4f);
    EXPECT_EQ(take(), (Events{"complete 0 1", "end 0"}));
}

TEST_F(AnimationStateTest, DelaysCountOnThePreviousEntrysClock) {
    struct Row {
        float delay;
        float takesOverAt;
    };
    // Positive: after that long; zero or less: the previous duration (1 s) plus delay.
    const Row rows[] = {{0.3f, 0.3f}, {1.5f, 1.5f}, {0.f, 1.f}, {-0.25f, 0.75f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delay);
        state_->clearTracks();
        state_->setAnimation(0, "wave", true);
        TrackEntry* next = state_->addAnimation(0, "idle", true, row.delay);
        ASSERT_NE(next, nullptr);
        EXPECT_FLOAT_EQ(next->getDelay(), row.takesOverAt);
        // Starts wave and flushes its start, along with the end of the idle left over from the row
        // before, so that take() can discard both.
        step(0.f);
        take();
        step(row.takesOverAt - 0.05f);
        ASSERT_EQ(state_->getCurrent(0)->getAnimationName(), "wave");
        step(0.1f);
        EXPECT_EQ(state_->getCurrent(0)->getAnimationName(), "idle");
        EXPECT_NEAR(state_->getCurrent(0)->getTime(), 0.05f, 1e-4f);
        const Events got = take();
        // Only the last two events are compared, because wave also reports a complete in rows
        // where it gets past 1 s.
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[got.size() - 2], "end 0");
        EXPECT_EQ(got.back(), "start 0");
    }
}

TEST_F(AnimationStateTest, EntryAddedToAnEmptyTrackWaitsForItsDelay) {
    state_->addAnimation(1, "wave", false, 0.3f);
    step(0.2f);
    EXPECT_TRUE(take().empty());
    // The waiting entry is already the track's current one; hasStarted() tells it apart from one
    // that plays.
    EXPECT_FALSE(state_->getCurrent(1)->hasStarted());
    step(0.2f);
    EXPECT_EQ(take(), (Events{"start 1"}));
    EXPECT_NEAR(state_->getCurrent(1)->getTime(), 0.1f, 1e-5f);
}

TEST_F(AnimationStateTest, SetAnimationEndsTheCurrentEntryAndDropsTheQueue) {
    state_->setAnimation(0, "idle", true);
    state_->addAnimation(0, "jump", false, 0.f);
    step(0.5f);
    take();
    state_->setAnimation(0, "wave", false);
    step(0.f);
    // The replaced entry ends without a complete, and its end comes before the newcomer's start.
    EXPECT_EQ(take(), (Events{"end 0", "start 0"}));
    step(1.f);
    EXPECT_EQ(take(), (Events{"complete 0 1", "end 0"}));  // jump was dropped
}

TEST_F(AnimationStateTest, EntriesThatNeverStartedHaveNoEvents) {
    state_->setAnimation(0, "idle", true);
    state_->setAnimation(0, "wave", false);  // idle never started
    state_->addAnimation(1, "wave", false, 5.f);
    step(0.1f);
    state_->clearTrack(1);
    state_->clearTrack(7);  // never used: nothing to do
    step(0.1f);
    EXPECT_EQ(take(), (Events{"start 0"}));
}

TEST_F(AnimationStateTest, TracksReportInIndexOrderAndHigherTracksPoseLast) {
    // Track 2 is set first on purpose: both the events and the posing must follow the track index,
    // not the order of the calls. Wave alone would leave the bone at 135.
    state_->setAnimation(2, "reach", true);
    state_->setAnimation(0, "wave", true);
    step(0.5f);
    EXPECT_EQ(take(), (Events{"start 0", "start 2"}));
    EXPECT_NEAR(upperRotation(), 0.f, 1e-3f);  // reach on track 2 wins over wave
}

TEST_F(AnimationStateTest, MixBlendsFromTheOutgoingAnimation) {
    state_->setMix("reach", "wave", 0.5f);
    EXPECT_FLOAT_EQ(state_->getMix("reach", "wave"), 0.5f);
    // A mix belongs to one direction; the reverse pair keeps the default of 0, an immediate
    // switch.
    EXPECT_FLOAT_EQ(state_->getMix("wave", "reach"), 0.f);
    state_->setAnimation(0, "reach", true);
    step(0.1f);
    EXPECT_NEAR(upperRotation(), 0.f, 1e-3f);
    state_->setAnimation(0, "wave", false);
    step(0.25f);
    // wave alone would give 112.5; halfway through the mix from reach's 0.
    EXPECT_NEAR(upperRotation(), 56.25f, 1e-3f);
    // The mix time is used up, so wave at 0.5 s shows its full 135. The outgoing entry's end was
    // reported at the switch, before wave's start, not when the mix finished.
    step(0.25f);
    EXPECT_NEAR(upperRotation(), 135.f, 1e-3f);
    EXPECT_EQ(take(), (Events{"start 0", "end 0", "start 0"}));
}

TEST_F(AnimationStateTest, TimeScalesMultiply) {
    state_->setTimeScale(2.f);
    TrackEntry* entry = state_->setAnimation(0, "idle", true);
    entry->setTimeScale(0.5f);
    // 0.25 * 2 * 0.5 adds 0.25 s. With the state's scale at 4 the next step adds 0.5, giving 0.75;
    // time already counted is not rescaled.
    step(0.25f);
    EXPECT_NEAR(entry->getTime(), 0.25f, 1e-6f);
    state_->setTimeScale(4.f);
    step(0.25f);
    EXPECT_NEAR(entry->getTime(), 0.75f, 1e-6f);
}

// The title's chain: whenever track t ends, the next clip goes on track t + 1.
TEST_F(AnimationStateTest, EndListenerCanChainClipsAcrossTracks) {
    state_->setTimeScale(1.5f);
    std::vector<int> ended;
    // Takes the place of the fixture's end listener, so ends are collected in ended and do not
    // show up in events.
    state_->setEndListener([&](int t) {
        ended.push_back(t);
        if (t < 4) state_->setAnimation(t + 1, "wave", false);
    });
    state_->setAnimation(1, "wave", false);
    // Four seconds at a scale of 1.5 give 6 s of track time, enough for four 1 s clips played one
    // after another.
    for (int frame = 0; frame < 4 * 60; ++frame) step(1.f / 60.f);
    EXPECT_EQ(ended, (std::vector<int>{1, 2, 3, 4}));
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(state_->getCurrent(t), nullptr);
    EXPECT_EQ(events, (Events{"start 1", "complete 1 1", "start 2", "complete 2 1", "start 3",
                              "complete 3 1", "start 4", "complete 4 1"}));
}

TEST_F(AnimationStateTest, ListenersMayClearEverythingWhileEventsAreDelivered) {
    state_->setAnimation(0, "jump", false);
    state_->setAnimation(1, "idle", true);
    // Replaces the fixture's complete listener, so no "complete" line is recorded below.
    state_->setCompleteListener([this](int, int) { state_->clearTracks(); });
    step(0.6f);
    // jump's complete clears both tracks; its own end was already queued before that.
    EXPECT_EQ(take(), (Events{"start 0", "end 0", "start 1", "end 1"}));
    EXPECT_EQ(state_->getCurrent(1), nullptr);
}

TEST_F(AnimationStateTest, UnknownNamesAndTracksAreRefusedWithALine) {
    LogCapture log;
    EXPECT_EQ(state_->setAnimation(0, "dance", false), nullptr);
    EXPECT_EQ(state_->addAnimation(0, "dance", false, 0.f), nullptr);  // same name: logged once
    EXPECT_EQ(state_->setAnimation(-1, "wave", false), nullptr);
    // Valid tracks run from 0 to kMaxTracks - 1, so the limit itself is refused.
    EXPECT_EQ(state_->setAnimation(AnimationState::kMaxTracks, "wave", false), nullptr);
    state_->setMix("wave", "dance", 1.f);
    EXPECT_FLOAT_EQ(state_->getMix("wave", "dance"), 0.f);
    // One line each for the unknown animation, the two bad track numbers and the refused mix.
    EXPECT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(state_->getCurrent(-1), nullptr);
    step(1.f);
    EXPECT_TRUE(take().empty());
}

/*
 * Poses the arm skeleton with animation clips and checks the bones and slots that result, along
 * with the easing curves used between keys. A clip is handed the previous and the current time:
 * bone values depend on the current time and the blend weight, while attachment keys depend on
 * which moments lie between the two. The skeleton keeps its pose from one call to the next, so the
 * order of calls within a case matters.
 */
#include <gtest/gtest.h>

#include "SkeletonTestData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/AnimationClip.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;
using engine::testing::ArmSkeletonTest;

namespace {

class AnimationClipTest : public ArmSkeletonTest {
protected:
    // The name must exist in the test data, as the lookup's result is used unchecked. A lastTime
    // of -1 lies before every key, so one at time 0 counts as passed too.
    void apply(const char* name, float lastTime, float time, float alpha = 1.f) {
        data_->findAnimation(name)->apply(*skeleton_, lastTime, time, alpha);
    }
};

}  // namespace

TEST_F(AnimationClipTest, BoneTimelinesAtKeyTimes) {
    struct Row {
        const char* animation;
        float time;
        float upperRotation, rootX, rootY, rootScaleX;
    };
    // Values are relative to the setup pose (upper 90 degrees, root at the origin).
    const Row rows[] = {
        {"wave", 0.f, 90.f, 0.f, 0.f, 1.f},    {"wave", 0.5f, 135.f, 5.f, -2.f, 1.f},
        {"wave", 1.f, 180.f, 10.f, -4.f, 1.f}, {"wave", 3.f, 180.f, 10.f, -4.f, 1.f},
        {"idle", 0.5f, 90.f, 0.f, 0.f, 1.5f},  {"idle", 1.f, 90.f, 0.f, 0.f, 2.f},
        {"idle", 1.5f, 90.f, 0.f, 0.f, 1.5f},  {"jump", 0.49f, 90.f, 0.f, 0.f, 1.f},
        {"jump", 0.5f, 90.f, 0.f, 100.f, 1.f}, {"reach", 0.3f, 0.f, 0.f, 0.f, 1.f},
    };
    for (const Row& row : rows) {
        // A clip poses just what it has timelines for, so without this reset "idle" would still
        // show the root x of 10 left by the "wave" row before it.
        skeleton_->setToSetupPose();
        apply(row.animation, -1.f, row.time);
        SCOPED_TRACE(std::string(row.animation) + " at " + std::to_string(row.time));
        EXPECT_NEAR(bone("upper").rotation, row.upperRotation, 1e-3f);
        EXPECT_NEAR(bone("root").x, row.rootX, 1e-4f);
        EXPECT_NEAR(bone("root").y, row.rootY, 1e-4f);
        EXPECT_NEAR(bone("root").scaleX, row.rootScaleX, 1e-4f);
    }
    EXPECT_NEAR(bone("root").scaleY, 1.f, 1e-4f);
    apply("idle", -1.f, 1.f);
    EXPECT_NEAR(bone("root").scaleY, 3.f, 1e-4f);
}

TEST_F(AnimationClipTest, AlphaBlendsFromTheCurrentPose) {
    bone("root").x = 20.f;
    bone("upper").rotation = 170.f;
    apply("wave", -1.f, 1.f, 0.25f);  // target x 10, rotation 180
    EXPECT_NEAR(bone("root").x, 17.5f, 1e-4f);
    EXPECT_NEAR(bone("upper").rotation, 172.5f, 1e-4f);
    // Rotations blend the short way round: from -170 toward 180 is 10 degrees down.
    bone("upper").rotation = -170.f;
    // The difference of 350 degrees wraps to -10, and half of that gives -175; blending the raw
    // numbers would give 5.
    apply("wave", -1.f, 1.f, 0.5f);
    EXPECT_NEAR(bone("upper").rotation, -175.f, 1e-4f);
}

TEST_F(AnimationClipTest, BezierCurveEasesBetweenKeys) {
    Curve curve;
    curve.type = Curve::Type::Bezier;
    curve.points = {0.42f, 0.f, 0.58f, 1.f};
    EXPECT_NEAR(curve.apply(0.f), 0.f, 1e-5f);
    EXPECT_NEAR(curve.apply(0.5f), 0.5f, 1e-4f);
    EXPECT_NEAR(curve.apply(1.f), 1.f, 1e-5f);
    // The curve is symmetric about its midpoint and slow at both ends, so it runs below the
    // straight line in the first half and above it in the second.
    EXPECT_LT(curve.apply(0.25f), 0.25f);
    EXPECT_GT(curve.apply(0.75f), 0.75f);
    curve.type = Curve::Type::Stepped;
    EXPECT_EQ(curve.apply(0.99f), 0.f);
}

TEST_F(AnimationClipTest, AttachmentKeysFireOnceWhenPassed) {
    apply("wave", -1.f, 0.4f);
    EXPECT_EQ(slot("hand").getAttachmentName(), "ball");
    apply("wave", 0.4f, 0.5f);  // the key at 0.5 hides the ball
    EXPECT_EQ(slot("hand").getAttachment(), nullptr);
    // A part shown by hand stays until the animation keys the slot again.
    skeleton_->setAttachment("hand", "ball");
    // The key at 0.5 fired when the last call ended on it. The start of a span is excluded, so it
    // does not fire again here and the ball stays.
    apply("wave", 0.5f, 0.9f);
    EXPECT_EQ(slot("hand").getAttachmentName(), "ball");
    skeleton_->setAttachment("hand", "");
    // Looping from 0.9 round to 0.2 passes the key at 1.
    apply("wave", 0.9f, 0.2f);
    EXPECT_EQ(slot("hand").getAttachmentName(), "ball");
    EXPECT_EQ(slot("hand").getAttachmentSkinName(), "default");
}

/*
 * Checks the live pose of a Skeleton built from the arm data: bone transforms, flips, lookups,
 * skins, attachments and bounds. Tests change local bone values or flips and must then call
 * updateWorldTransform before world positions follow. Skin and attachment calls change what each
 * slot shows, and each slot also remembers the skin its attachment came from. Refused calls must
 * leave the slots as they were, and LogCapture shows which of them write a warning.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonTestData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;
using engine::testing::ArmSkeletonTest;
using engine::testing::LogCapture;

namespace {

class SkeletonTest : public ArmSkeletonTest {
protected:
    void SetUp() override {
        ArmSkeletonTest::SetUp();
        // The base fixture creates the skeleton without checking it, and bone() and slot()
        // dereference it directly, so a null has to stop the test here.
        ASSERT_NE(skeleton_, nullptr);
    }
};

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

}  // namespace

TEST_F(SkeletonTest, WorldTransformsFollowParentRotationAndScale) {
    // upper is turned 90 degrees, so lower's 20 along upper's x goes straight up.
    expectNear(bone("upper").getWorldPosition(), {10, 0});
    expectNear(bone("lower").getWorldPosition(), {10, 20});
    EXPECT_NEAR(bone("lower").getWorldRotation(), 90.f, 1e-4f);

    bone("root").rotation = 90.f;
    bone("root").scaleX = 2.f;
    bone("root").scaleY = 3.f;
    // Changing the local fields alone does not move anything; world values are recomputed in this
    // call.
    skeleton_->updateWorldTransform();
    // root: x axis -> (0, 2), y axis -> (-3, 0).
    expectNear(bone("upper").getWorldPosition(), {0, 20});
    // upper's x axis is root's y axis: lower sits 20 * 3 to the left.
    expectNear(bone("lower").getWorldPosition(), {-60, 20});
    // 180 and -180 degrees are the same direction, so the sign is ignored.
    EXPECT_NEAR(std::fabs(bone("lower").getWorldRotation()), 180.f, 1e-3f);
    // Lower's x axis runs along root's y axis, so it picks up root's scaleY of 3 and not its
    // scaleX of 2.
    EXPECT_NEAR(bone("lower").getWorldScaleX(), 3.f, 1e-4f);
    expectNear(bone("lower").worldToLocal(bone("lower").localToWorld({1, 2})), {1, 2});

    // This restores the local values of root changed above, so after the update lower is back at
    // its first position.
    skeleton_->setToSetupPose();
    skeleton_->updateWorldTransform();
    expectNear(bone("lower").getWorldPosition(), {10, 20});
}

TEST_F(SkeletonTest, FlipsMirrorAboutTheOrigin) {
    skeleton_->setFlipX(true);
    skeleton_->updateWorldTransform();
    expectNear(bone("lower").getWorldPosition(), {-10, 20});
    skeleton_->setFlipY(true);
    skeleton_->updateWorldTransform();
    // The x flip is still on, so both coordinates are now mirrored.
    expectNear(bone("lower").getWorldPosition(), {-10, -20});
    EXPECT_TRUE(skeleton_->getFlipX());
}

TEST_F(SkeletonTest, LookupsAndUnknownNames) {
    LogCapture log;
    EXPECT_EQ(bone("lower").getParent(), skeleton_->findBone("upper"));
    EXPECT_EQ(slot("hand").getBone().getName(), "lower");
    EXPECT_EQ(skeleton_->findBone("tail"), nullptr);
    EXPECT_EQ(skeleton_->findBone("tail"), nullptr);
    // An empty name finds nothing and, unlike "tail", leaves no line in the log.
    EXPECT_EQ(skeleton_->findSlot(""), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);  // once per unknown name
}

TEST_F(SkeletonTest, SetupAttachmentsComeFromTheDefaultSkin) {
    EXPECT_EQ(slot("body").getAttachmentName(), "box");
    EXPECT_EQ(slot("body").getAttachmentSkinName(), "default");
    EXPECT_FLOAT_EQ(slot("body").getAttachment()->width, 20.f);
    // The default skin supplies attachments without being the chosen skin, so the name stays
    // empty.
    EXPECT_EQ(skeleton_->getSkinName(), "");
}

TEST_F(SkeletonTest, SkinChangeResolvesEachSlotThroughTheDefault) {
    ASSERT_TRUE(skeleton_->setSkin("pifu2"));
    EXPECT_EQ(skeleton_->getSkinName(), "pifu2");
    EXPECT_FLOAT_EQ(slot("body").getAttachment()->width, 40.f);
    EXPECT_EQ(slot("body").getAttachmentSkinName(), "pifu2");
    EXPECT_EQ(slot("hand").getAttachmentSkinName(), "default");  // pifu2 has no ball

    LogCapture log;
    // An unknown skin is refused with one line, and the skin in use stays "pifu2".
    EXPECT_FALSE(skeleton_->setSkin("pifu9"));
    EXPECT_EQ(skeleton_->getSkinName(), "pifu2");
    EXPECT_EQ(log.lines.size(), 1u);
    // An empty name drops the chosen skin, so the body goes back to the default box, 20 wide
    // instead of 40.
    ASSERT_TRUE(skeleton_->setSkin(""));
    EXPECT_FLOAT_EQ(slot("body").getAttachment()->width, 20.f);
}

TEST_F(SkeletonTest, AttachmentFromAnotherSkinRemembersItsSkin) {
    // Only this one slot takes its attachment from "pifu2"; the skeleton's own skin does not
    // change.
    ASSERT_TRUE(skeleton_->setAttachmentFromSkin("body", "pifu2", "box"));
    EXPECT_FLOAT_EQ(slot("body").getAttachment()->width, 40.f);
    EXPECT_EQ(slot("body").getAttachmentSkinName(), "pifu2");
    EXPECT_EQ(skeleton_->getSkinName(), "");

    // The skin exists but has nothing for the slot: nothing changes, and the lookup the
    // game does first finds nothing without a log line.
    LogCapture log;
    EXPECT_EQ(skeleton_->getAttachment("pifu2", "hand", "ball"), nullptr);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(skeleton_->setAttachmentFromSkin("hand", "pifu2", "ball"));
    EXPECT_EQ(slot("hand").getAttachmentName(), "ball");
    EXPECT_EQ(slot("hand").getAttachmentSkinName(), "default");
    // An unknown skin or an unknown slot is refused too, and the hand keeps its ball.
    EXPECT_FALSE(skeleton_->setAttachmentFromSkin("hand", "pifu7", "ball"));
    EXPECT_FALSE(skeleton_->setAttachmentFromSkin("foot", "pifu2", "ball"));
    EXPECT_EQ(slot("hand").getAttachmentName(), "ball");
}

TEST_F(SkeletonTest, SetAttachmentByNameAndClear) {
    LogCapture log;
    // An empty name is a valid request that clears the slot, so it succeeds and logs nothing; only
    // "glove" below adds a line.
    EXPECT_TRUE(skeleton_->setAttachment("hand", ""));
    EXPECT_EQ(slot("hand").getAttachment(), nullptr);
    EXPECT_EQ(slot("hand").getAttachmentSkinName(), "");
    EXPECT_TRUE(skeleton_->setAttachment("hand", "ball"));
    EXPECT_EQ(slot("hand").getAttachmentName(), "ball");
    EXPECT_FALSE(skeleton_->setAttachment("hand", "glove"));
    EXPECT_EQ(slot("hand").getAttachmentName(), "ball");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SkeletonTest, BoundsCoverEveryShownAttachment) {
    // box 20 x 10 around the root; ball 4 x 4 around lower at (10, 20).
    Rect bounds = skeleton_->getBounds();
    EXPECT_NEAR(bounds.origin.x, -10.f, 1e-4f);
    EXPECT_NEAR(bounds.origin.y, -5.f, 1e-4f);
    // The box covers x -10..10 and y -5..5, the ball x 8..12 and y 18..22. Together they span
    // -10..12 by -5..22, which is 22 x 27.
    EXPECT_NEAR(bounds.size.width, 22.f, 1e-4f);
    EXPECT_NEAR(bounds.size.height, 27.f, 1e-4f);

    skeleton_->setAttachment("hand", "");
    skeleton_->setAttachment("body", "");
    bounds = skeleton_->getBounds();
    // With nothing shown there are no corners to enclose, and the result is an empty rectangle at
    // the origin.
    EXPECT_EQ(bounds.size, (Size{0, 0}));
    EXPECT_EQ(bounds.origin, (Vec2{0, 0}));
}

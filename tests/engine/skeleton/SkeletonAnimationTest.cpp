/*
 * Exercises SkeletonAnimation as a scene node: frames advance its tracks, listeners report starts
 * and ends, and a small Renderer shows what it draws. The fixture puts a solid red 4 x 4 picture
 * in the texture cache under the name the arm atlas uses, then builds the atlas, then the skeleton
 * data that resolves its regions against that atlas. Tests take a node from make and compare
 * single pixels or bone positions with values worked out from the arm skeleton.
 */
#include <gtest/gtest.h>

#include "SkeletonTestData.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/EngineTest.h"

using namespace engine;
using engine::testing::kArmAtlas;
using engine::testing::kArmSkeleton;
using engine::testing::LogCapture;

namespace {

// Alpha sits in the top byte and red in the lowest, which is why the tests below read alpha with a
// shift by 24.
constexpr uint32_t kRed = 0xff0000ffu;

class SkeletonAnimationTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Image* red = Image::create(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                uint8_t* p = red->pixelAt(x, y);
                p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
            }
        // The name has to match the picture in kArmAtlas, or the nodes would find no texture to
        // draw.
        TextureCache::getInstance().addImage(red, "skeleton_test_red.png");
        atlas_ = Atlas::createFromText(kArmAtlas, "arm.atlas");
        ASSERT_NE(atlas_, nullptr);
        data_ = SkeletonData::createFromText(kArmSkeleton, atlas_, 1.f, "arm.json");
        ASSERT_NE(data_, nullptr);
    }
    void TearDown() override {
        // The fixture's own references go first, so that nothing here still holds engine objects
        // when the base class tears down.
        data_ = nullptr;
        atlas_ = nullptr;
        TextureCache::getInstance().removeAllTextures();
        EngineTest::TearDown();
    }
    // The node comes back as a raw pointer. A test that runs frames before adding it to the scene
    // must hold it in a RefPtr, because frames drain the autorelease pool.
    SkeletonAnimation* make() {
        SkeletonAnimation* node = SkeletonAnimation::createWithData(data_);
        EXPECT_NE(node, nullptr);
        return node;
    }
    // Pixel at window point (x, y), y up.
    static uint32_t pixel(const Renderer& renderer, int x, int y) {
        // Rows are stored from the top down, so y is turned over: in a 64-pixel-high target, y = 0
        // reads row 63.
        return renderer.getPixels()[(renderer.getHeight() - 1 - y) * renderer.getWidth() + x];
    }

    RefPtr<Atlas> atlas_;
    RefPtr<SkeletonData> data_;
};

}  // namespace

TEST_F(SkeletonAnimationTest, PlaysEveryFrameOnlyWhileInTheRunningScene) {
    RefPtr<SkeletonAnimation> node = make();  // outlives the frames' pool drains
    std::vector<int> starts;
    node->setStartListener([&](int t) { starts.push_back(t); });
    node->setAnimation(0, "wave", false);
    // Frames pass while the node has no parent; the start must stay pending rather than fire or be
    // lost.
    frames(3);
    EXPECT_TRUE(starts.empty());  // not in the scene yet
    scene()->addChild(node);
    frames(30);
    EXPECT_EQ(starts, (std::vector<int>{0}));
    // The frame that starts it also moves it on.
    EXPECT_NEAR(node->getCurrent(0)->getTime(), 0.5f, 1e-4f);
    // "wave" turns upper by 90 degrees over one second on top of its setup angle of 90. Thirty
    // frames are 0.5 s, so the angle is 90 + 45 = 135.
    EXPECT_NEAR(node->findBone("upper")->getWorldRotation(), 135.f, 1e-2f);
}

TEST_F(SkeletonAnimationTest, ZeroTimeUpdatePosesAtOnce) {
    SkeletonAnimation* node = make();
    // Rotate keys are added to the setup angle, so the key of -90 on upper's 90 gives the 0
    // degrees used below.
    node->setAnimation(0, "reach", true);
    // No time passes, yet the pose is applied and the world transforms are brought up to date, so
    // positions can be read without running a frame.
    node->update(0.f);
    EXPECT_FLOAT_EQ(node->getCurrent(0)->getTime(), 0.f);
    // reach holds upper at 0 degrees: lower lies along x now.
    const Vec2 lower = node->findBone("lower")->getWorldPosition();
    // Upper sits at x = 10 and lower is 20 further along the same axis.
    EXPECT_NEAR(lower.x, 30.f, 1e-4f);
    EXPECT_NEAR(lower.y, 0.f, 1e-4f);
}

TEST_F(SkeletonAnimationTest, EndListenerMayRemoveTheNode) {
    SkeletonAnimation* node = make();
    scene()->addChild(node);
    int ends = 0;
    node->setEndListener([&](int) {
        ++ends;
        // The listener runs while the node is being updated, and this takes away the scene's
        // reference to it, so the update has to survive losing its parent midway.
        node->removeFromParent();
    });
    node->setAnimation(0, "jump", false);
    // "jump" lasts 0.5 s, which is 30 frames, so 40 frames run past its end and would expose a
    // second end call.
    frames(40);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(SkeletonAnimationTest, DrawsRegionAttachmentsWithSlotColourAndFlips) {
    SkeletonAnimation* node = make();
    node->setPosition(32, 32);
    scene()->addChild(node);
    Renderer renderer(64, 64);
    renderer.setSampling(Sampling::Nearest);
    renderer.clear(Color4B{0, 0, 0, 0});
    renderer.drawTree(*scene());
    // box: 20 x 10 centred on the node; ball: 4 x 4 at (42, 52), slot alpha 128.
    EXPECT_EQ(pixel(renderer, 32, 32), kRed);
    // The box covers x 22..42 and y 27..37. This point lies just inside its lower left corner, and
    // the next two lie just outside its right and top edges.
    EXPECT_EQ(pixel(renderer, 23, 28), kRed);
    EXPECT_EQ(pixel(renderer, 43, 32), 0u);
    EXPECT_EQ(pixel(renderer, 32, 38), 0u);
    const uint32_t ball = pixel(renderer, 42, 52);
    // Half-transparent red over a cleared target keeps the slot's alpha of 128; the margin of 1
    // allows for rounding.
    EXPECT_NEAR(static_cast<int>(ball >> 24), 128, 1);
    EXPECT_EQ(pixel(renderer, 21, 52), 0u);

    // The mirror line is the node's own x of 32, so the ball's centre moves from 42 to 22 and it
    // covers x 20..24, which includes 21.
    node->setFlippedX(true);
    EXPECT_TRUE(node->isFlippedX());
    // Without clearing again, the unflipped ball would still be there at x = 42.
    renderer.clear(Color4B{0, 0, 0, 0});
    renderer.drawTree(*scene());
    EXPECT_EQ(pixel(renderer, 42, 52), 0u);
    EXPECT_NEAR(static_cast<int>(pixel(renderer, 21, 52) >> 24), 128, 1);
}

// A trimmed region covers only its packed part of the attachment's rectangle.
TEST_F(SkeletonAnimationTest, TrimmedRegionSitsAtItsOffset) {
    Image* page = Image::create(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = page->pixelAt(x, y);
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
        }
    TextureCache::getInstance().addImage(page, "skeleton_test_trim.png");
    // The picture was 4 x 2 with only its right half kept.
    Atlas* atlas =
        Atlas::createFromText(R"({"pages": [{"picture": "skeleton_test_trim.png", "regions": [
        {"name": "half", "rect": [0, 0, 2, 2], "offset": [2, 0], "original": [4, 2]}]}]})",
                              "trim.atlas");
    // The attachment is 40 x 20 for a 4 x 2 picture, so each picture pixel is 10 units wide. The
    // offset of 2 therefore moves the packed part 20 units in from the left edge, and its 2 x 2
    // pixels cover 20 x 20 units.
    SkeletonData* data = SkeletonData::createFromText(
        R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "a"}],
            "skins": [{"name": "default", "attachments": [
              {"slot": "s", "name": "a", "region": "half", "width": 40, "height": 20}]}]})",
        atlas, 1.f, "trim.json");
    ASSERT_NE(data, nullptr);
    SkeletonAnimation* node = SkeletonAnimation::createWithData(data);
    node->setPosition(32, 32);
    Renderer renderer(64, 64);
    renderer.clear(Color4B{0, 0, 0, 0});
    renderer.drawTree(*node);
    // The attachment spans x 12..52; the kept half is 32..52.
    EXPECT_EQ(pixel(renderer, 40, 32), kRed);
    // The kept part reaches y 22..42 and x 32..52, so this point is close to its upper right
    // corner.
    EXPECT_EQ(pixel(renderer, 51, 40), kRed);
    EXPECT_EQ(pixel(renderer, 24, 32), 0u);
    EXPECT_EQ(pixel(renderer, 53, 32), 0u);
}

TEST_F(SkeletonAnimationTest, BoundingBoxIsInTheParentsSpace) {
    SkeletonAnimation* node = make();
    node->setPosition(100, 50);
    node->setScale(2.f);
    // Unscaled, the bounds start at (-10, -5) and measure 22 x 27. Scale 2 makes that (-20, -10)
    // and 44 x 54, and the position (100, 50) then moves the corner to (80, 40).
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 80.f, 1e-3f);
    EXPECT_NEAR(box.origin.y, 40.f, 1e-3f);
    EXPECT_NEAR(box.size.width, 44.f, 1e-3f);
    EXPECT_NEAR(box.size.height, 54.f, 1e-3f);
}

TEST_F(SkeletonAnimationTest, MissingPictureDrawsNothingWithOneLine) {
    LogCapture log;
    Atlas* atlas = Atlas::createFromText(
        R"({"pages": [{"picture": "skeleton_absent.png", "regions": [{"name": "red"}]}]})",
        "absent.atlas");
    ASSERT_NE(atlas, nullptr);
    // A page without a picture is no reason to refuse the data or the node; the lack only shows
    // when drawing.
    SkeletonAnimation* node = SkeletonAnimation::createWithData(
        SkeletonData::createFromText(kArmSkeleton, atlas, 1.f, "x.json"));
    ASSERT_NE(node, nullptr);
    node->setPosition(32, 32);
    log.lines.clear();  // the atlas's own note about the page
    Renderer renderer(64, 64);
    renderer.clear(Color4B{0, 0, 0, 0});
    renderer.drawTree(*node);
    // The second draw checks that the warning is not repeated on every frame.
    renderer.drawTree(*node);
    EXPECT_EQ(pixel(renderer, 32, 32), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("skeleton_absent.png"), std::string::npos);
}

TEST_F(SkeletonAnimationTest, CreationFromMissingFilesGivesNull) {
    EXPECT_EQ(SkeletonAnimation::createWithFile("none.json", "none.atlas", 1.f), nullptr);
    // The cast selects the overload that takes an atlas instead of an atlas file name.
    EXPECT_EQ(SkeletonAnimation::createWithFile("none.json", static_cast<Atlas*>(nullptr), 1.f),
              nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithData(nullptr), nullptr);
}

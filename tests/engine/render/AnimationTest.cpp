/*
 * Plays frame animations on sprites and reads the shown picture's name after a counted number of
 * frames. The fixture writes small picture files that the animations and sprites then load by
 * name. The tests cover timing, loops, restoring the first picture at the end or on a stop, and
 * animations with missing or no frames.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"

using namespace engine;
using namespace engine::testing;

// Picture i is i pixels wide and one high, so a sprite's content size also tells which picture it
// shows.
class AnimationTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        for (int i = 1; i <= 3; ++i)
            writePicture("frame" + std::to_string(i) + ".png", makeImage(i, 1, [](int, int) {
                             return Color4B{255, 255, 255, 255};
                         }));
    }
};

// Frame k of n shows from k/n of the run on; with restore the sprite ends on what it
// showed before.
TEST_F(AnimationTest, AnimatePlaysFramesInTimeAndRestores) {
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore);
        Animation* animation = Animation::create();
        for (int i = 1; i <= 3; ++i)
            animation->addSpriteFrameWithFile("frame" + std::to_string(i) + ".png");
        animation->addSpriteFrameWithFile("missing.png");  // skipped
        animation->setDelayPerUnit(0.1f);
        animation->setRestoreOriginalFrame(restore);
        ASSERT_EQ(animation->getFrames().size(), 3u);
        // Only the three frames that loaded count: 3 * 0.1 s.
        EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);

        Sprite* sprite = Sprite::create("frame3.png");
        scene()->addChild(sprite);
        sprite->runAction(Animate::create(animation));
        // Frame counts here run from the start of the animation, not from the row before. A
        // picture lasts 0.1 s, or six frames: the fifth still shows the first picture, the sixth
        // already the second.
        const struct {
            int frames;
            const char* shown;
        } steps[] = {{1, "frame1.png"}, {5, "frame1.png"}, {6, "frame2.png"}, {12, "frame3.png"}};
        int done = 0;
        for (const auto& step : steps) {
            frames(step.frames - done);
            done = step.frames;
            EXPECT_EQ(sprite->getPictureName(), step.shown) << "after " << step.frames << " frames";
        }
        // Makes 20 frames in all, past the 18 that the animation lasts.
        frames(8);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(sprite->getPictureName(), "frame3.png");
        EXPECT_EQ(sprite->getContentSize(), (Size{3, 1}));
        sprite->removeFromParent();
    }
}

TEST_F(AnimationTest, StoppedEarlyRestoresTheFirstPictureAndLoopsRepeat) {
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile("frame1.png");
    animation->addSpriteFrameWithFile("frame2.png");
    animation->setDelayPerUnit(0.1f);
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);
    Sprite* sprite = Sprite::create("frame3.png");
    scene()->addChild(sprite);
    Action* action = sprite->runAction(Animate::create(animation));
    frames(13);  // 0.217 s: the second loop's first frame
    EXPECT_EQ(sprite->getPictureName(), "frame1.png");
    // Frame 19 is at 0.317 s. The second loop began at 0.2 s, so this is 0.117 s into it, on its
    // second picture. The whole run lasts 0.4 s, so the stop below comes before its end.
    frames(6);
    EXPECT_EQ(sprite->getPictureName(), "frame2.png");
    sprite->stopAction(action);
    // The stop must bring back the picture from before the first loop, not one the animation had
    // set.
    EXPECT_EQ(sprite->getPictureName(), "frame3.png");
}

TEST_F(AnimationTest, NamedFramesNotInAnySheetAndEmptyAnimations) {
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithName("nothing.png");  // not in any sheet
    EXPECT_TRUE(animation->getFrames().empty());
    // Without an animation there is no action to run, so create gives null.
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // An animation with no frames runs its time and changes nothing.
    Sprite* sprite = Sprite::create("frame1.png");
    scene()->addChild(sprite);
    animation->setDelayPerUnit(0.1f);
    sprite->runAction(Animate::create(animation));
    frames(3);
    EXPECT_EQ(sprite->getPictureName(), "frame1.png");
}

#include <gtest/gtest.h>

#include <limits>

#include "RenderTestSupport.h"
#include "engine/action/IntervalActions.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteCapture.h"

using namespace engine;
using namespace engine::testing;

namespace {

Sprite* solid(int w, int h, Color4B c) {
    Sprite* s = Sprite::createWithTexture(
        Texture::createWithImage(RenderTest::makeImage(w, h, [c](int, int) { return c; })));
    s->setAnchorPoint(Vec2{0, 0});
    return s;
}

}  // namespace

class RenderTextureTest : public RenderTest {};

// What was drawn reads back as straight RGBA, rows top first, and the texture's sprite
// shows exactly that when drawn 1:1.
TEST_F(RenderTextureTest, ReadBackAndSpriteShowWhatWasDrawn) {
    RenderTexture* rt = RenderTexture::create(4, 3);
    ASSERT_NE(rt, nullptr);
    Sprite* red = solid(2, 1, Color4B{255, 0, 0, 255});
    red->setPosition(Vec2{1, 2});  // the top row, columns 1-2
    Sprite* halfBlue = solid(1, 1, Color4B{0, 0, 255, 128});
    rt->beginWithClear(0.f, 1.f, 0.f, 1.f);
    rt->drawNode(red);
    rt->drawNode(halfBlue);  // bottom-left
    rt->end();

    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 4);
    auto at = [&](int x, int y) {
        const uint8_t* p = image->pixelAt(x, y);
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(str(at(1, 0)), str(Color4B{255, 0, 0, 255}));
    EXPECT_EQ(str(at(0, 0)), str(Color4B{0, 255, 0, 255}));
    EXPECT_EQ(str(at(0, 2)), str(Color4B{0, 127, 128, 255}));

    Sprite* shown = rt->getSprite();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getContentSize(), (Size{4, 3}));
    shown->setAnchorPoint(Vec2{0, 0});
    Renderer window(4, 3);
    window.drawTree(*shown);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = image->pixelAt(x, 2 - y);
            EXPECT_EQ(str(pixel(window, x, y)), str(Color4B{p[0], p[1], p[2], p[3]}))
                << x << "," << y;
        }
}

TEST_F(RenderTextureTest, StencilClipWorksInside) {
    RenderTexture* rt = RenderTexture::create(4, 1);
    Sprite* stencil =
        Sprite::createWithTexture(Texture::createWithImage(makeImage(4, 1, [](int x, int) {
            return Color4B{0, 0, 0, static_cast<uint8_t>(x < 2 ? 255 : 100)};
        })));
    stencil->setAnchorPoint(Vec2{0, 0});
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.9f);
    clip->addChild(solid(4, 1, Color4B{255, 255, 255, 255}));
    rt->begin();
    rt->drawNode(clip);
    rt->end();
    Image* image = rt->newImage();
    EXPECT_EQ(image->pixelAt(1, 0)[3], 255);
    EXPECT_EQ(image->pixelAt(2, 0)[3], 0);
}

TEST_F(RenderTextureTest, SaveIsWrittenDuringTheNextFrame) {
    RefPtr<RenderTexture> keep(RenderTexture::create(3, 2));
    RenderTexture* rt = keep.get();
    rt->beginWithClear(Color4B{10, 20, 30, 255});
    rt->drawNode(solid(1, 1, Color4B{200, 100, 50, 128}));
    rt->end();
    RefPtr<Image> expected(rt->newImage());
    const std::string path = (dir_ / "shot.png").string();
    int calls = 0;
    bool written = false;
    ASSERT_TRUE(rt->saveToFile(path, [&](RenderTexture* t, const std::string& p, bool ok) {
        ++calls;
        written = ok;
        EXPECT_EQ(t, rt);
        EXPECT_EQ(p, path);
    }));
    // Drawing more before the frame does not change what is saved.
    rt->beginWithClear(Color4B{});
    rt->end();
    EXPECT_FALSE(std::filesystem::exists(path));
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(written);
    Image* loaded = Image::createWithFile("shot.png");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->getDataLen(), expected->getDataLen());
    EXPECT_TRUE(std::equal(loaded->getData(), loaded->getData() + loaded->getDataLen(),
                           expected->getData()));
    frames(2);
    EXPECT_EQ(calls, 1);

    bool failed = false;
    rt->saveToFile((dir_ / "no_such_folder" / "x.png").string(),
                   [&](RenderTexture*, const std::string&, bool ok) { failed = !ok; });
    frames(1);
    EXPECT_TRUE(failed);
    EXPECT_EQ(warningsContaining("cannot write"), 1u);
    EXPECT_FALSE(rt->saveToFile(""));
}

// The render texture outlives its last owner until its queued save has run.
TEST_F(RenderTextureTest, QueuedSaveKeepsTheTextureAlive) {
    const std::string path = (dir_ / "late.png").string();
    bool ok = false;
    RenderTexture::create(2, 2)->saveToFile(
        path, [&](RenderTexture*, const std::string&, bool written) { ok = written; });
    AutoreleasePool::current().drain();
    frames(1);
    EXPECT_TRUE(ok);
}

TEST_F(RenderTextureTest, ScreenshotDrawsTheRunningScene) {
    Director::getInstance().setWinSize(Size{6, 4});
    Sprite* s = solid(2, 2, Color4B{0, 0, 255, 255});
    s->setPosition(Vec2{4, 2});
    scene()->addChild(s);
    RenderTexture* shot = RenderTexture::createScreenshot();
    ASSERT_NE(shot, nullptr);
    Image* image = shot->newImage();
    ASSERT_EQ(image->getWidth(), 6);
    ASSERT_EQ(image->getHeight(), 4);
    EXPECT_EQ(image->pixelAt(4, 0)[2], 255);  // top rows are y 2..4
    EXPECT_EQ(image->pixelAt(4, 2)[3], 0);
    EXPECT_EQ(image->pixelAt(0, 0)[3], 0);
}

TEST_F(RenderTextureTest, RefusesBadSizesAndStrayDraws) {
    EXPECT_EQ(RenderTexture::create(0, 4), nullptr);
    EXPECT_EQ(RenderTexture::create(4, -1), nullptr);
    EXPECT_EQ(RenderTexture::create(Image::kMaxSide + 1, 1), nullptr);
    RenderTexture* rt = RenderTexture::create(2, 2);
    rt->drawNode(solid(2, 2, Color4B{255, 0, 0, 255}));  // no begin: skipped
    rt->drawNode(nullptr);
    rt->end();
    EXPECT_EQ(rt->newImage()->getData()[3], 0);
    EXPECT_EQ(warningsContaining("outside begin"), 1u);
}

// A sprite's frame, anchored at (0, 0), in a picture of its content size: scale,
// rotation and position do not matter; colour does.
TEST_F(RenderTextureTest, CaptureSpriteImageHasItsContentSize) {
    Sprite* strip =
        Sprite::createWithTexture(Texture::createWithImage(makeImage(3, 2, [](int x, int y) {
            return Color4B{static_cast<uint8_t>(80 * x), static_cast<uint8_t>(100 * y), 0, 255};
        })));
    strip->setScale(3.f);
    strip->setRotation(30.f);
    strip->setPosition(Vec2{50, 50});
    Image* image = captureSpriteImage(strip);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 3);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_EQ(image->pixelAt(2, 1)[0], 160);
    EXPECT_EQ(image->pixelAt(2, 1)[1], 100);
    EXPECT_EQ(captureSpriteImage(nullptr), nullptr);
    EXPECT_EQ(captureSpriteImage(Sprite::create()), nullptr);
    // Sizes no int can hold are refused before any conversion.
    for (float side : {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        Sprite* huge = Sprite::create();
        huge->setContentSize(Size{side, 4.f});
        EXPECT_EQ(captureSpriteImage(huge), nullptr) << side;
    }
}

// The sprite a render texture shows lives in the scene with it: actions on the sprite and
// on pictures hung on it run while the render texture is in the running scene, pause while
// it is out, and stop for good when it is removed with cleanup.
TEST_F(RenderTextureTest, ItsSpriteEntersAndLeavesTheSceneWithIt) {
    RefPtr<RenderTexture> rt(RenderTexture::create(8, 8));
    Sprite* sprite = rt->getSprite();
    Sprite* overlay = solid(2, 2, Color4B{0, 0, 0, 255});
    sprite->addChild(overlay);
    sprite->runAction(RotateBy::create(1.f, 90.f));
    overlay->runAction(MoveBy::create(1.f, Vec2{10.f, 0.f}));
    tick(0.5f);
    EXPECT_FALSE(sprite->isRunning());
    EXPECT_FLOAT_EQ(overlay->getPositionX(), 0.f) << "outside the scene nothing runs";

    Node* holder = Node::create();
    scene()->addChild(holder);
    holder->addChild(rt.get());
    EXPECT_TRUE(sprite->isRunning());
    EXPECT_TRUE(overlay->isRunning());
    tick(0.5f);
    EXPECT_NEAR(overlay->getPositionX(), 5.f, 1e-3f);
    EXPECT_NEAR(sprite->getRotation(), 45.f, 1e-3f);

    // Moved out of the scene without cleanup (a room keeps the picture): paused, kept.
    rt->removeFromParentAndCleanup(false);
    EXPECT_FALSE(overlay->isRunning());
    tick(0.25f);
    EXPECT_NEAR(overlay->getPositionX(), 5.f, 1e-3f);
    holder->addChild(rt.get());
    tick(0.25f);
    EXPECT_NEAR(overlay->getPositionX(), 7.5f, 1e-3f);

    // Removed with cleanup: the sprite's actions and its children's are gone.
    rt->removeFromParent();
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(overlay->getNumberOfRunningActions(), 0u);
}

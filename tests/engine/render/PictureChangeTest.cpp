// The director's change tracking: what changes a picture says so, and what leaves it as
// it was does not (a room at rest must be able to skip its frames). The scenarios check
// the whole game frame by frame (makeover-script --check-changes); these pin the rules.
#include <functional>

#include "RenderTestSupport.h"
#include "engine/action/IntervalActions.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

namespace engine::testing {
namespace {

class PictureChangeTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Texture* texture = Texture::createWithImage(makeImage(4, 4, [](int x, int) {
            return Color4B{uint8_t(x * 60), 0, 0, 255};
        }));
        sprite_ = Sprite::createWithTexture(texture);
        clip_ = ClippingRectangleNode::create(Rect{0, 0, 100, 100});
        clip_->addChild(sprite_);
        scene()->addChild(clip_);
        image_ = makeImage(4, 4, [](int, int) { return Color4B{0, 9, 0, 255}; });
        image_->retain();
        settle();
    }
    void TearDown() override {
        image_->release();
        RenderTest::TearDown();
    }
    // A frame, drawn: the next question is about what happens after it.
    void settle() {
        frames(1);
        Director::getInstance().markPictureDrawn();
    }
    bool changedBy(const std::function<void()>& step) {
        settle();
        step();
        frames(1);
        return Director::getInstance().isPictureChanged();
    }

    Sprite* sprite_ = nullptr;
    ClippingRectangleNode* clip_ = nullptr;
    Image* image_ = nullptr;
};

TEST_F(PictureChangeTest, WhatChangesThePictureSaysSo) {
    const std::pair<const char*, std::function<void(Sprite*)>> cases[] = {
        {"move", [](Sprite* s) { s->setPosition(3, 4); }},
        {"scale", [](Sprite* s) { s->setScaleX(2.f); }},
        {"turn", [](Sprite* s) { s->setRotation(10.f); }},
        {"anchor",
         [](Sprite* s) {
             s->setAnchorPoint({0.25f, 0.75f});
         }},
        {"hide", [](Sprite* s) { s->setVisible(false); }},
        {"fade", [](Sprite* s) { s->setOpacity(100); }},
        {"tint",
         [](Sprite* s) {
             s->setColor({1, 2, 3});
         }},
        {"z-order", [](Sprite* s) { s->setLocalZOrder(5); }},
        {"flip", [](Sprite* s) { s->setFlippedX(true); }},
        {"picture rectangle",
         [](Sprite* s) {
             s->setTextureRect(Rect{0, 0, 2, 2});
         }},
        {"add a child", [](Sprite* s) { s->addChild(Node::create()); }},
        {"nearest sampling", [](Sprite* s) { s->getTexture()->setNearestSampling(true); }},
        {"a parent's clip", [](Sprite* s) {
             static_cast<ClippingRectangleNode*>(s->getParent())->setClippingRegion({0, 0, 9, 9});
         }}};
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(changedBy([&] { change(sprite_); }));
    }

    // An action changes the picture on every frame it moves the node, and no longer.
    settle();
    sprite_->runAction(MoveBy::create(2.f / 60.f, Vec2{10.f, 0.f}));
    for (bool moves : {true, true, false}) {
        frames(1);
        EXPECT_EQ(Director::getInstance().isPictureChanged(), moves);
        Director::getInstance().markPictureDrawn();
    }

    EXPECT_TRUE(changedBy([&] { sprite_->removeFromParent(); }));
}

TEST_F(PictureChangeTest, TexelsAndScenesCount) {
    EXPECT_TRUE(changedBy([&] { sprite_->getTexture()->updateWithImage(image_); }));
    EXPECT_TRUE(
        changedBy([&] { sprite_->getTexture()->updateRegionFromImage(image_, 1, 1, 2, 2); }));

    // A render texture drawn into, even one off the running scene.
    RefPtr<RenderTexture> paper(RenderTexture::create(8, 8));
    EXPECT_TRUE(changedBy([&] {
        paper->begin();
        paper->drawNode(Sprite::createWithTexture(Texture::createWithImage(image_)));
        paper->end();
    }));

    EXPECT_TRUE(changedBy([] { Director::getInstance().replaceScene(Scene::create()); }));
    EXPECT_TRUE(changedBy([] { Director::getInstance().setWinSize({100.f, 100.f}); }));
}

TEST_F(PictureChangeTest, WhatLeavesThePictureAsItWasDoesNot) {
    EXPECT_FALSE(changedBy([] {}));
    // The same values set again, as a room's update may do every frame.
    EXPECT_FALSE(changedBy([&] {
        sprite_->setPosition(sprite_->getPosition());
        sprite_->setScale(1.f);
        sprite_->setRotation(0.f);
        sprite_->setVisible(true);
        sprite_->setOpacity(255);
        sprite_->setColor(sprite_->getColor());
        sprite_->setLocalZOrder(sprite_->getLocalZOrder());
        sprite_->setTexture(sprite_->getTexture());
        sprite_->setFlippedY(false);
        clip_->setClippingRegion(clip_->getClippingRegion());
    }));
    // Waiting, timers and names draw nothing.
    EXPECT_FALSE(changedBy([&] {
        sprite_->runAction(DelayTime::create(1.f));
        sprite_->scheduleOnce([](float) {}, 0.f, "later");
        sprite_->setName("renamed");
        sprite_->setTag(7);
    }));
    frames(30);
    Director::getInstance().markPictureDrawn();
    frames(30);
    EXPECT_FALSE(Director::getInstance().isPictureChanged());
}

TEST_F(PictureChangeTest, AFreshDirectorStartsChanged) {
    Director::destroyInstance();
    EXPECT_TRUE(Director::getInstance().isPictureChanged());
}

}  // namespace
}  // namespace engine::testing

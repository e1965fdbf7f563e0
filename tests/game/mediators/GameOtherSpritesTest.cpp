// GameOther's sprite clones, pictures made from sprites, fades and tints, and the
// carriage and gift tables of the progress data.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "game/mediators/GameOther.h"
#include "mediators/ShellTestContent.h"

using engine::Color3B;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::Vec2;

namespace {

// Builds small sprite trees with known looks, passes them to GameOther's copying, picture, fade
// and tint functions, and compares the outcome property by property. The tree helpers give every
// copied property a value other than its default, so that one left out of a copy shows up as a
// mismatch. Textures are compared by pointer, which tells a shared texture from a reloaded one.
// The last test reads the static progress tables after a reset.
class GameOtherSpritesTest : public game::testing::ShellTestContent {
protected:
    void SetUp() override {
        ShellTestContent::SetUp();
        top_ = addPicture("top.png", 40, 30);
        part_ = addPicture("part.png", 10, 12);
        addPicture("bit.png", 6, 6);
    }
    // Adding a half before the cast rounds to the nearest frame, so 0.4 s gives 24 frames even if
    // the float product falls slightly short.
    void advance(float seconds) { frames(static_cast<int>(seconds * 60.f + 0.5f)); }

    // A child with a look of its own in every copied property.
    Sprite* addPart(Sprite* parent, const std::string& name, int tag) {
        // The uneven scale and the corner anchor also reveal a copy that swaps x and y. The child
        // is returned so that callers can hide it or mark it further.
        Sprite* child = Sprite::create("part.png");
        child->setName(name);
        child->setTag(tag);
        child->setRotation(15);
        child->setPosition(Vec2{3, 4});
        child->setAnchorPoint(Vec2{0, 1});
        child->setScale(0.5f, 2.f);
        child->setColor(Color3B{10, 20, 30});
        parent->addChild(child);
        return child;
    }
    // The top sprite with a visible part, a hidden part and a plain node.
    Sprite* dressed() {
        Sprite* sprite = Sprite::create("top.png");
        sprite->setName("bag");
        sprite->setTag(5);
        sprite->setRotation(30);
        sprite->setFlippedX(true);
        sprite->setAnchorPoint(Vec2{0.25f, 0.75f});
        sprite->setColor(Color3B{200, 100, 50});
        sprite->setScale(2.f, 3.f);
        // A position away from the origin, so that a clone left at (0, 0) shows that the position
        // was not taken over.
        sprite->setPosition(Vec2{70, 80});
        addPart(sprite, "shown", 1);
        addPart(sprite, "hidden", 2)->setVisible(false);
        // Not a sprite, so the clone functions must pass over it even though it is visible.
        Node* plain = Node::create();
        plain->setName("plain");
        sprite->addChild(plain);
        scene()->addChild(sprite);
        return sprite;
    }
    // Compares the properties that addPart sets, plus the name and tag. Texture, frame and flip
    // are outside it, and the tests check them separately where they matter.
    static void expectSameLook(Sprite* copy, Sprite* from) {
        EXPECT_EQ(copy->getName(), from->getName());
        EXPECT_EQ(copy->getTag(), from->getTag());
        EXPECT_FLOAT_EQ(copy->getRotation(), from->getRotation());
        EXPECT_EQ(copy->getPosition(), from->getPosition());
        EXPECT_EQ(copy->getAnchorPoint(), from->getAnchorPoint());
        EXPECT_FLOAT_EQ(copy->getScaleX(), from->getScaleX());
        EXPECT_FLOAT_EQ(copy->getScaleY(), from->getScaleY());
        EXPECT_EQ(copy->getColor(), from->getColor());
    }

    engine::Texture* top_ = nullptr;
    engine::Texture* part_ = nullptr;
};

TEST_F(GameOtherSpritesTest, CloneSpriteCopiesTheTopAndItsVisibleSpriteChildren) {
    struct Case {
        const char* label;
        Sprite* (*clone)(Sprite*);
        float scaleX, scaleY;
    };
    // The two functions differ only in the scale of the top: cloneSprite keeps 2 x 3, cloneSprite2
    // leaves it at 1. The child keeps its own scale of 0.5 x 2 in both.
    for (const Case& c : {Case{"cloneSprite", &GameOther::cloneSprite, 2.f, 3.f},
                          Case{"cloneSprite2", &GameOther::cloneSprite2, 1.f, 1.f}}) {
        SCOPED_TRACE(c.label);
        Sprite* sprite = dressed();
        Sprite* clone = c.clone(sprite);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->getTexture(), top_);
        EXPECT_EQ(clone->getName(), "bag");
        EXPECT_EQ(clone->getTag(), 5);
        EXPECT_FLOAT_EQ(clone->getRotation(), 30.f);
        EXPECT_TRUE(clone->isFlippedX());
        EXPECT_FALSE(clone->isFlippedY());
        EXPECT_EQ(clone->getAnchorPoint(), (Vec2{0.25f, 0.75f}));
        EXPECT_EQ(clone->getColor(), (Color3B{200, 100, 50}));
        EXPECT_FLOAT_EQ(clone->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(clone->getScaleY(), c.scaleY);
        EXPECT_EQ(clone->getPosition(), Vec2{}) << "the caller places the clone";
        // dressed() adds three children, and only the visible sprite may come through.
        ASSERT_EQ(clone->getChildrenCount(), 1u) << "hidden parts and plain nodes are left out";
        auto* part = dynamic_cast<Sprite*>(clone->getChildren()[0]);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getTexture(), part_);
        expectSameLook(part, dynamic_cast<Sprite*>(sprite->getChildByName("shown")));
    }
    EXPECT_EQ(GameOther::cloneSprite(nullptr), nullptr);
    EXPECT_EQ(GameOther::cloneSprite2(nullptr), nullptr);
}

TEST_F(GameOtherSpritesTest, CloneSpriteFrameKeepsFramesWhereMarkedAndGoesTwoLevelsDown) {
    SpriteFrame* topFrame = SpriteFrame::create(top_, Rect{0, 0, 20, 15});
    SpriteFrame* partFrame = SpriteFrame::create(part_, Rect{0, 0, 5, 6});
    Sprite* sprite = Sprite::createWithSpriteFrame(topFrame);
    sprite->setName("pendant");
    sprite->setTag(9);
    sprite->setRotation(45);
    sprite->setFlippedY(true);
    sprite->setAnchorPoint(Vec2{0, 0});
    sprite->setColor(Color3B{1, 2, 3});
    sprite->setScale(4.f);
    scene()->addChild(sprite);

    Sprite* framed = Sprite::createWithSpriteFrame(partFrame);
    // The mark sits inside a longer text, so a match anywhere in the user string has to count. The
    // copy gets the bare word "frame", whatever the source text was.
    framed->setUserString("a frame part");
    framed->setName("framed");
    sprite->addChild(framed);
    Sprite* textured = addPart(sprite, "textured", 3);
    // Without the mark the child is copied from its whole texture, and the copy's user string
    // stays empty.
    textured->setUserString("plain");
    addPart(sprite, "hidden", 4)->setVisible(false);
    Sprite* grand = Sprite::create("bit.png");
    grand->setName("grand");
    grand->setFlippedX(true);
    grand->setPosition(Vec2{1, 2});
    // A second level below the top. The hidden sibling added next shows that the visibility rule
    // holds at this depth too.
    textured->addChild(grand);
    Sprite* hiddenGrand = Sprite::create("bit.png");
    hiddenGrand->setVisible(false);
    textured->addChild(hiddenGrand);

    Sprite* clone = GameOther::cloneSpriteFrame(sprite);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getSpriteFrame(), topFrame);
    // The top has no user string of its own, yet its clone is built from the frame and marked.
    EXPECT_EQ(clone->getUserString(), "frame");
    EXPECT_EQ(clone->getName(), "pendant");
    EXPECT_FLOAT_EQ(clone->getRotation(), 45.f);
    EXPECT_TRUE(clone->isFlippedY());
    EXPECT_EQ(clone->getAnchorPoint(), (Vec2{0, 0}));
    // Tag, colour and scale of the top are not copied.
    EXPECT_NE(clone->getTag(), 9);
    EXPECT_EQ(clone->getColor(), Color3B::white());
    EXPECT_FLOAT_EQ(clone->getScale(), 1.f);

    // Three children went in; the hidden one is left out.
    ASSERT_EQ(clone->getChildrenCount(), 2u);
    auto* framedCopy = dynamic_cast<Sprite*>(clone->getChildByName("framed"));
    auto* texturedCopy = dynamic_cast<Sprite*>(clone->getChildByName("textured"));
    ASSERT_NE(framedCopy, nullptr);
    ASSERT_NE(texturedCopy, nullptr);
    EXPECT_EQ(framedCopy->getSpriteFrame(), partFrame);
    EXPECT_EQ(framedCopy->getUserString(), "frame");
    EXPECT_EQ(texturedCopy->getSpriteFrame(), nullptr);
    EXPECT_EQ(texturedCopy->getTexture(), part_);
    EXPECT_EQ(texturedCopy->getUserString(), "");
    expectSameLook(texturedCopy, textured);

    ASSERT_EQ(texturedCopy->getChildrenCount(), 1u);
    auto* grandCopy = dynamic_cast<Sprite*>(texturedCopy->getChildren()[0]);
    ASSERT_NE(grandCopy, nullptr);
    EXPECT_EQ(grandCopy->getName(), "grand");
    EXPECT_TRUE(grandCopy->isFlippedX());
    EXPECT_EQ(grandCopy->getPosition(), (Vec2{1, 2}));
    EXPECT_EQ(GameOther::cloneSpriteFrame(nullptr), nullptr);
}

TEST_F(GameOtherSpritesTest, ImageFromSpriteHasItsContentSizeAndPixels) {
    engine::Image* picture = engine::Image::create(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = picture->pixelAt(x, y);
            // Red depends on x and green on y, so every pixel is different and a flipped, turned
            // or shifted picture cannot pass. The largest values, 180 and 160, fit in a byte.
            p[0] = static_cast<uint8_t>(60 * x);
            p[1] = static_cast<uint8_t>(80 * y);
            p[2] = 7;
            p[3] = 255;
        }
    // One fully transparent pixel in a corner checks that alpha is carried over as well.
    picture->pixelAt(3, 2)[3] = 0;
    // Stored under this key, so that Sprite::create finds the picture without a file.
    engine::TextureCache::getInstance().addImage(picture, "grid.png");
    Sprite* sprite = Sprite::create("grid.png");
    // Neither placement nor scale nor rotation reach the picture.
    sprite->setPosition(Vec2{300, 300});
    sprite->setScale(3.f);
    sprite->setRotation(90);
    sprite->setAnchorPoint(Vec2{0.5f, 0.5f});
    scene()->addChild(sprite);

    // Holds the returned image through the pixel checks; the later assignment to the same variable
    // lets it go.
    engine::RefPtr<engine::Image> image = GameOther::createImageFromSprite(sprite);
    ASSERT_NE(image, nullptr);
    // Still 4 x 3, although the sprite is scaled by 3 and turned by 90 degrees. These are
    // assertions because the loop below reads pixels by these bounds.
    ASSERT_EQ(image->getWidth(), 4);
    ASSERT_EQ(image->getHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* want = picture->pixelAt(x, y);
            const uint8_t* got = image->pixelAt(x, y);
            EXPECT_EQ(got[3], want[3]) << x << "," << y;
            // The colour under zero alpha is invisible and need not survive, so it is not
            // compared. Elsewhere a difference of 1 allows for rounding.
            if (want[3] == 0) continue;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], want[c], 1) << x << "," << y << " channel " << c;
        }

    // A sheet frame gives the frame's own size.
    Sprite* framed = Sprite::createWithSpriteFrame(SpriteFrame::create(top_, Rect{0, 0, 8, 5}));
    image = GameOther::createImageFromSprite(framed);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 8);
    EXPECT_EQ(image->getHeight(), 5);

    // A picture that cannot be found and a null sprite both lead to a null result instead of an
    // empty image.
    EXPECT_EQ(GameOther::createImageFromSprite(Sprite::create("missing.png")), nullptr);
    EXPECT_EQ(GameOther::createImageFromSprite(nullptr), nullptr);
}

TEST_F(GameOtherSpritesTest, FadesEndHiddenAtFullOpacityOrShownAndThenCallBack) {
    Sprite* tool = Sprite::create("part.png");
    scene()->addChild(tool);
    int outCalls = 0;
    GameOther::toolsFadeOut(tool, 0.5f, [&] { ++outCalls; });
    // Samples at 0.4 s and 0.6 s bracket the 0.5 s fade: the hiding and the callback must come
    // together at its end, not before.
    advance(0.4f);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(outCalls, 0);
    advance(0.2f);
    EXPECT_FALSE(tool->isVisible());
    EXPECT_EQ(tool->getOpacity(), 255) << "ready to be shown again";
    EXPECT_EQ(outCalls, 1);

    int inCalls = 0;
    GameOther::toolsFadeIn(tool, 0.5f, [&] { ++inCalls; });
    // The fade in makes the tool visible at once but starts it from opacity 0, so it does not
    // flash at full strength.
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->getOpacity(), 0);
    advance(0.4f);
    EXPECT_EQ(inCalls, 0);
    advance(0.2f);
    EXPECT_EQ(tool->getOpacity(), 255);
    EXPECT_EQ(inCalls, 1);
    // An extra second of frames would expose a callback that repeats.
    advance(1.f);
    EXPECT_EQ(outCalls + inCalls, 2) << "each callback once";

    // No callback is fine.
    GameOther::toolsFadeOut(tool, 0.1f, nullptr);
    advance(0.2f);
    EXPECT_FALSE(tool->isVisible());
    GameOther::toolsFadeIn(tool, 0.1f, nullptr);
    advance(0.2f);
    EXPECT_TRUE(tool->isVisible());
}

TEST_F(GameOtherSpritesTest, GrayToWhiteTintsTheNodeAndItsDirectChildren) {
    Node* node = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    // Red marks the second level down, which the tint must leave alone.
    grandchild->setColor(Color3B{255, 0, 0});
    node->addChild(child);
    child->addChild(grandchild);
    scene()->addChild(node);

    GameOther::changeGRAYNodeToWhite(node);
    EXPECT_EQ(node->getColor(), Color3B::gray());
    EXPECT_EQ(child->getColor(), Color3B::gray());
    EXPECT_FALSE(GameOther::getIsClickNode(node, Vec2{0, 0})) << "gray blocks the tap";
    advance(0.5f);
    // Strictly between the starting gray and white, so the change is gradual and not a jump at the
    // end.
    EXPECT_GT(node->getColor().r, 166);
    EXPECT_LT(node->getColor().r, 255);
    // At 1.1 s in total the tint has finished for the node and its direct child.
    advance(0.6f);
    EXPECT_EQ(node->getColor(), Color3B::white());
    EXPECT_EQ(child->getColor(), Color3B::white());
    EXPECT_EQ(grandchild->getColor(), (Color3B{255, 0, 0}));
    GameOther::changeGRAYNodeToWhite(nullptr);
}

TEST_F(GameOtherSpritesTest, CarriageAndGiftTables) {
    struct Part {
        const char* node;
        const char* picture;
        int level;
    };
    // The rows are matched by index with three separate arrays, so inserting or moving an entry in
    // one of them shifts its link to the other two. Some pictures serve several nodes: rows 1, 3,
    // 9 and 10 share one wheel pattern.
    const Part parts[15] = {
        {"houceng_mache", "houceng%d_mache.png", 1},
        {"chelun_1mache", "lunzi%d_1mache.png", 1},
        {"chelun_2mache", "chelun%d_2mache.png", 1},
        {"chelun_1mache2", "lunzi%d_1mache.png", 1},
        {"chelun_2mache2", "chelun%d_2mache.png", 1},
        {"piaosha_mache", "piaosha%d_mache.png", 0},
        {"cheshen_mache", "cheshen%d_mache.png", 1},
        {"cheban_mache", "cheban%d_mache.png", 1},
        {"cheden_mache", "chedeng%d_mache.png", 1},
        {"chelun_1mache3", "lunzi%d_1mache.png", 1},
        {"chelun_1mache4", "lunzi%d_1mache.png", 1},
        {"deng_mache", "deng%d_mache.png", 0},
        {"deng_mache2", "deng%d_mache.png", 0},
        {"cheding_mache", "cheding%d_mache.png", 0},
        {"qiqiu1_mache", "", 1},
    };
    // The tables are static and may have been changed earlier in the run, so they are put back to
    // their starting values before being compared.
    GameOther::resetProgress();
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(GameOther::macheStrs[i], parts[i].node) << i;
        EXPECT_EQ(GameOther::macheSpriteStrs[i], parts[i].picture) << i;
        EXPECT_EQ(GameOther::machedata[i], parts[i].level) << i;
    }

    const char* gifts[7] = {"chelun_1", "piaosha", "cheshen", "cheban",
                            "deng",     "cheding", "qiqiu1"};
    // giftStrs and giftdata are also paired by index, and after the reset each of these seven
    // entries starts at 1.
    for (int g = 0; g < 7; ++g) {
        EXPECT_EQ(GameOther::giftStrs[g], gifts[g]) << g;
        EXPECT_EQ(GameOther::giftdata[g], 1) << g;
    }
}

}  // namespace

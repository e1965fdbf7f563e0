// GameOther's guide hands, arrows and stars: where they appear, that a second call while
// one is shown does nothing, and that each removes itself after its repeats.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "game/mediators/GameOther.h"
#include "mediators/ShellTestContent.h"

using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// Checks the guide effects by calling GameOther's static functions on plain nodes, stepping
// frames, and looking the results up by tag or through GameOther's static members. Most tests
// sample just before and just after the moment an effect should end, so the chosen times bracket
// its length. Because arrowSprite, starVector and isLightCircleShow are static, they outlive the
// nodes they refer to, and several tests check what a later call does with such leftovers.
class GameOtherGuidesTest : public game::testing::ShellTestContent {
protected:
    void SetUp() override {
        ShellTestContent::SetUp();
        // The sizes matter: several expected positions below are worked out from them.
        addPicture("xiaoshou.png", 40, 60);
        addPicture("handClick_1.png", 30, 40);
        addPicture("handClick_2.png", 30, 40);
        addPicture("arrow.png", 20, 30);
        addPicture("jiantou_qingli.png", 50, 20);
        addPicture("starEffect.png", 16, 16);
    }
    // Turns seconds into frames at 60 a second. Rounding keeps a product such as 0.3 x 60 from
    // losing a frame when the float lands just under 18.
    void advance(float seconds) { frames(static_cast<int>(std::lround(seconds * 60.f))); }
    Node* addNode(Vec2 at, Size size = {}) {
        Node* node = Node::create();
        node->setPosition(at);
        node->setContentSize(size);
        scene()->addChild(node);
        return node;
    }
    // Counts every match, because getChildByTag returns a single child and would hide a duplicate.
    // Each comparison adds 0 or 1.
    int childrenTagged(Node* parent, int tag) {
        int n = 0;
        for (Node* child : parent->getChildren()) n += child->getTag() == tag;
        return n;
    }
};

TEST_F(GameOtherGuidesTest, ArrowShowsOnceAndGoesAfterFivePulses) {
    Node* parent = addNode({});
    GameOther::arrowFunc(parent, {100, 200}, 1);
    Sprite* arrow = GameOther::arrowSprite.get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getParent(), parent);
    EXPECT_EQ(arrow->getName(), "noclick");
    EXPECT_EQ(arrow->getLocalZOrder(), 10);
    // The picture is 20 x 30. Pointing up adds its full height to y, 200 + 30 = 230, and x moves
    // by 5.
    EXPECT_EQ(arrow->getPosition(), (Vec2{105, 230}));
    EXPECT_FLOAT_EQ(arrow->getRotation(), 135.f);

    GameOther::arrowFunc(parent, {300, 300}, 0);  // one is shown: nothing happens
    EXPECT_EQ(GameOther::arrowSprite.get(), arrow);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(arrow->getPosition(), (Vec2{105, 230}));

    advance(0.3f);
    EXPECT_NEAR(arrow->getScale(), 1.1f, 0.01f);
    // Five pulses of 0.6 s end at 3.0 s, so the checks fall at 2.9 s and 3.1 s.
    advance(2.6f);
    EXPECT_EQ(arrow->getParent(), parent) << "still pulsing at 2.9 s";
    advance(0.2f);
    EXPECT_EQ(GameOther::arrowSprite, nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // Pointing down: half the height below, y cut to a whole number.
    GameOther::arrowFunc(parent, {10, 100.7f}, 0);
    ASSERT_NE(GameOther::arrowSprite, nullptr);
    // Half of the height 30 is 15, so 100.7 - 15 = 85.7, which is cut to 85.
    EXPECT_EQ(GameOther::arrowSprite->getPosition(), (Vec2{15, 85}));
    EXPECT_FLOAT_EQ(GameOther::arrowSprite->getRotation(), 225.f);
}

TEST_F(GameOtherGuidesTest, ArrowWhoseParentWentAwayNoLongerBlocks) {
    Node* room = addNode({});
    GameOther::arrowFunc(room, {0, 0}, 1);
    room->removeFromParent();
    // The pool still holds a reference from Node::create, so removing the room from its parent
    // does not destroy it until the pool is drained.
    engine::AutoreleasePool::current().drain();  // the room is gone
    Node* next = addNode({});
    // arrowSprite was never cleared by a removal call, so arrowFunc has to notice that the old
    // arrow no longer has a parent and show a new one.
    GameOther::arrowFunc(next, {0, 0}, 1);
    ASSERT_NE(GameOther::arrowSprite, nullptr);
    EXPECT_EQ(GameOther::arrowSprite->getParent(), next);
    GameOther::arrowRemoveFunc();
    EXPECT_EQ(GameOther::arrowSprite, nullptr);
    EXPECT_EQ(next->getChildrenCount(), 0u);
    GameOther::arrowRemoveFunc();  // none shown: nothing to do
}

TEST_F(GameOtherGuidesTest, ArrowGuideConvertsThePointAndWritesItBack) {
    Node* parent = addNode({});
    Node* from = addNode({50, 60});
    from->setScale(2.f);
    Vec2 pos{10, 5};
    GameOther::arrowGuide(parent, pos, nullptr, from);
    // The point is taken from the space of from to that of parent: 50 + 2 x 10 = 70 and 60 + 2 x 5
    // = 70.
    EXPECT_EQ(pos, (Vec2{70, 70}));
    Node* arrow = parent->getChildByTag(9988);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(arrow->getScaleX(), 1.f);  // the small scale
    // The arrow stands 45 to the left of the point, 70 - 45 = 25. In the scaled case below that
    // gap grows with the x scale: 2 x 100 - 2 x 45 = 110.
    EXPECT_EQ(arrow->getPosition(), (Vec2{25, 70}));

    Vec2 again{0, 0};
    GameOther::arrowGuide(parent, again, nullptr, from);  // one shown: nothing, pos untouched
    EXPECT_EQ(again, (Vec2{0, 0}));
    EXPECT_EQ(childrenTagged(parent, 9988), 1);

    // Three swings of 0.4 s end at 1.2 s; the checks fall at 1.1 s and 1.3 s.
    advance(1.1f);
    EXPECT_NE(parent->getChildByTag(9988), nullptr);
    advance(0.2f);
    EXPECT_EQ(parent->getChildByTag(9988), nullptr) << "three swings of 0.4 s, then it goes";

    // Without convertFrom the whole point is scaled by scaleFrom's scales; pos is kept.
    Node* scaleFrom = addNode({});
    scaleFrom->setScale(2.f, 3.f);
    Vec2 plain{100, 50};
    GameOther::arrowGuide(parent, plain, scaleFrom, nullptr);
    EXPECT_EQ(plain, (Vec2{100, 50}));
    arrow = parent->getChildByTag(9988);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getPosition(), (Vec2{110, 150}));
    EXPECT_FLOAT_EQ(arrow->getScaleY(), 3.f);
    GameOther::removeArrowGuide(parent);
    EXPECT_EQ(parent->getChildByTag(9988), nullptr);
}

TEST_F(GameOtherGuidesTest, HandRunsThreeTimesFromOneNodeToAnotherThenGoes) {
    Node* from = addNode({100, 100});
    Node* to = addNode({400, 100});
    GameOther::handFunc(scene(), from, to, false);
    auto* hand = dynamic_cast<Sprite*>(scene()->getChildByTag(1001));
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->isFlippedX());
    // The hand is offset by half of its 40 x 60 picture, so 100 - 20 = 80 and 100 - 30 = 70.
    EXPECT_EQ(hand->getPosition(), (Vec2{80, 70}));
    // 300 units at 330 a second, 0.5 s fade, 1 s wait: 2.41 s a round.
    advance(1.0f);
    // The run takes 300 / 330 = 0.91 s, so at 1.0 s the hand has arrived and is fading.
    EXPECT_EQ(hand->getPosition(), (Vec2{380, 70}));
    advance(0.6f);
    // The fade ends at about 1.41 s. During the wait that follows the hand is hidden, but already
    // back at its start with full opacity for the next round.
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getPosition(), (Vec2{80, 70}));
    EXPECT_EQ(hand->getOpacity(), 255);
    advance(1.0f);
    EXPECT_TRUE(hand->isVisible());
    // Three rounds of 2.41 s end near 7.23 s, between the checks at 7.0 s and 7.4 s.
    advance(4.4f);
    EXPECT_EQ(scene()->getChildByTag(1001), hand) << "still on its third round at 7 s";
    advance(0.4f);
    EXPECT_EQ(scene()->getChildByTag(1001), nullptr);
}

TEST_F(GameOtherGuidesTest, HandToABoneAimsAtTheMiddleOfItsBox) {
    engine::Director::getInstance().setWinSize(Size{1536, 2048});  // small scale 2
    Node* from = addNode({100, 100});
    Node* to = addNode({400, 100}, {100, 40});
    GameOther::handFunc(scene(), from, to, true);
    Node* hand = scene()->getChildByTag(1001);
    ASSERT_NE(hand, nullptr);
    EXPECT_FLOAT_EQ(hand->getScale(), 2.f);
    // 350 units at 660 a second.
    advance(0.55f);
    // The middle of the box is (400 + 50, 100 + 20) = (450, 120). Taking off half the unscaled
    // picture, (20, 30), gives (430, 90). The run lasts about 0.53 s, so the hand has just
    // arrived.
    EXPECT_EQ(hand->getPosition(), (Vec2{430, 90}));
    GameOther::removeHandFunc(scene());
    EXPECT_EQ(scene()->getChildByTag(1001), nullptr);
}

TEST_F(GameOtherGuidesTest, ShakeHandSwingsBesideTheNodeThreeTimes) {
    Node* node = addNode({200, 300});
    GameOther::shakeHand(node);
    // The hand is added to the node's parent, here the scene, and not to the node itself.
    Node* hand = scene()->getChildByTag(1001);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getPosition(), (Vec2{160, 270}));
    advance(0.4f);
    EXPECT_NEAR(hand->getPositionX(), 240.f, 0.01f);
    // One swing there and back takes 0.8 s, so three end at 2.4 s, between the checks at 2.3 s and
    // 2.5 s.
    advance(1.9f);
    EXPECT_NE(scene()->getChildByTag(1001), nullptr);
    advance(0.2f);
    EXPECT_EQ(scene()->getChildByTag(1001), nullptr);
    GameOther::shakeHand(Node::create());  // a node with no parent has nowhere to show it
}

TEST_F(GameOtherGuidesTest, ClickHandAlternatesItsTwoPicturesThenGoes) {
    engine::Director::getInstance().setWinSize(Size{1536, 2048});
    Node* target = addNode({100, 200});
    GameOther::clickHandFunc(scene(), target, 2.f, 1.f);
    Node* up = scene()->getChildByTag(1003);
    Node* down = scene()->getChildByTag(1004);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    for (Node* hand : {up, down}) {
        // Both pictures carry the same name, so only the tags 1003 and 1004 tell them apart.
        EXPECT_EQ(hand->getName(), "handClick_1");
        EXPECT_EQ(hand->getPosition(), (Vec2{130, 180}));
        EXPECT_FLOAT_EQ(hand->getScale(), 2.f);
    }
    EXPECT_TRUE(up->isVisible());
    EXPECT_FALSE(down->isVisible());
    // Each picture shows for half a second: the second at 0.6 s, the first again at 1.1 s. Three
    // such rounds end at 3.0 s, between the checks at 2.9 s and 3.1 s.
    advance(0.6f);
    EXPECT_FALSE(up->isVisible());
    EXPECT_TRUE(down->isVisible());
    advance(0.5f);
    EXPECT_TRUE(up->isVisible());
    EXPECT_FALSE(down->isVisible());
    advance(1.8f);
    EXPECT_NE(scene()->getChildByTag(1003), nullptr);
    advance(0.2f);
    EXPECT_EQ(scene()->getChildByTag(1003), nullptr);
    EXPECT_EQ(scene()->getChildByTag(1004), nullptr);
}

TEST_F(GameOtherGuidesTest, RemoveClickHandNeedsTheFirstPicture) {
    Node* target = addNode({100, 200});
    GameOther::clickHandFunc(scene(), target, 0.f, 0.f);
    GameOther::removeClickHandFunc(scene());
    EXPECT_EQ(scene()->getChildByTag(1003), nullptr);
    EXPECT_EQ(scene()->getChildByTag(1004), nullptr);

    Node* loose = Node::create();
    // The arguments after the node are its z order and its tag, so this stands in for a second
    // picture whose first is absent.
    scene()->addChild(loose, 0, 1004);
    GameOther::removeClickHandFunc(scene());
    EXPECT_EQ(scene()->getChildByTag(1004), loose) << "without 1003 nothing is removed";
}

TEST_F(GameOtherGuidesTest, ThirtyStarsTwinkleInTwoGroupsAndClearEmptiesTheList) {
    Node* parent = addNode({}, {200, 100});
    GameOther::starEffect(parent, 2.f);
    ASSERT_EQ(GameOther::starVector.size(), 30u);
    ASSERT_EQ(parent->getChildrenCount(), 30u);
    for (const auto& star : GameOther::starVector) {
        EXPECT_EQ(star->getParent(), parent);
        EXPECT_FLOAT_EQ(star->getScale(), 0.6f);
        EXPECT_EQ(star->getOpacity(), 0);
        // Only ranges are checked for angle and place: whole degrees from 0 to 359, and a point
        // inside the parent's 200 x 100 box.
        float r = star->getRotation();
        EXPECT_TRUE(r >= 0 && r <= 359 && r == std::floor(r)) << r;
        Vec2 p = star->getPosition();
        EXPECT_TRUE(p.x >= 0 && p.x <= 200 && p.y >= 0 && p.y <= 100) << p.x << "," << p.y;
    }
    // One star from each group. They run in opposite phase: at 0.5 s the early one is at full size
    // while the late one is at its smallest, and at 1.0 s they have swapped.
    Sprite* early = GameOther::starVector[0].get();
    Sprite* late = GameOther::starVector[16].get();
    advance(0.5f);
    EXPECT_EQ(early->getOpacity(), 255);
    EXPECT_NEAR(early->getScale(), 0.6f, 0.02f);
    // The late group does shrink with the factor passed in: 0.05 x 2 = 0.1.
    EXPECT_NEAR(late->getScale(), 0.1f, 0.02f);
    advance(0.5f);
    EXPECT_NEAR(early->getScale(), 0.05f, 0.02f) << "the first group shrinks without k";
    EXPECT_NEAR(late->getScale(), 0.6f, 0.02f);

    // The list is emptied at once, while the sprites stay children until their fade has run. The
    // raw star pointers above must not be used after that.
    GameOther::clearEffect();
    EXPECT_TRUE(GameOther::starVector.empty());
    EXPECT_EQ(parent->getChildrenCount(), 30u) << "they fade out first";
    advance(0.6f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    GameOther::clearEffect();
}

TEST_F(GameOtherGuidesTest, ClearingStarsWhoseRoomWentAwayIsSafe) {
    Node* room = addNode({}, {50, 50});
    GameOther::starEffect(room, 1.f);
    room->removeFromParent();
    engine::AutoreleasePool::current().drain();
    // The list still holds the stars although their parent is destroyed, so clearing has to cope
    // with sprites that have no parent.
    GameOther::clearEffect();
    EXPECT_TRUE(GameOther::starVector.empty());
    advance(1.f);
}

TEST_F(GameOtherGuidesTest, ArrowGuideOneKeepsOnePerTagAndGoesAfterFourSwings) {
    addPicture("jiantou.png", 30, 10);
    Node* parent = addNode({});
    GameOther::arrowGuide1(parent, {100, 50}, 7);
    // Ignored because tag 7 is taken, which is why the arrow stays where the first call put it.
    // Tag 8 is free and gets its own arrow.
    GameOther::arrowGuide1(parent, {0, 0}, 7);
    GameOther::arrowGuide1(parent, {0, 0}, 8);
    EXPECT_EQ(childrenTagged(parent, 7), 1);
    EXPECT_EQ(childrenTagged(parent, 8), 1);
    EXPECT_EQ(parent->getChildByTag(7)->getPosition(), (Vec2{65, 50}));
    // Four swings of 0.8 s end at 3.2 s, between the checks at 3.1 s and 3.3 s.
    advance(3.1f);
    EXPECT_NE(parent->getChildByTag(7), nullptr);
    advance(0.2f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(GameOtherGuidesTest, AnimatedHandFlipsBetweenItsTwoPicturesForEver) {
    engine::Texture* one = addPicture("xiaoshou1.png", 20, 20);
    engine::Texture* two = addPicture("xiaoshou2.png", 20, 20);
    Node* parent = addNode({});
    GameOther::xiaoshou(parent, {40, 50});
    auto* hand = dynamic_cast<Sprite*>(parent->getChildByTag(100));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getLocalZOrder(), 300);
    EXPECT_EQ(hand->getPosition(), (Vec2{40, 50}));
    // Samples at 0.1, 0.5 and 0.9 s lie one picture change apart, so the textures must alternate.
    advance(0.1f);
    EXPECT_EQ(hand->getTexture(), one);
    advance(0.4f);
    EXPECT_EQ(hand->getTexture(), two);
    advance(0.4f);
    EXPECT_EQ(hand->getTexture(), one);
    advance(10.f);
    EXPECT_GT(hand->getNumberOfRunningActions(), 0u);
    GameOther::remvoexiaoshou(parent);
    EXPECT_EQ(parent->getChildByTag(100), nullptr);
}

TEST_F(GameOtherGuidesTest, OnlyOneLightCircleRunsUntilItIsRemoved) {
    Node* first = addNode({});
    Node* second = addNode({});
    first->setVisible(false);
    GameOther::lightCircleFunc(first);
    EXPECT_TRUE(GameOther::isLightCircleShow);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getOpacity(), 0);
    // The flag is shared by all nodes, so a circle on first also blocks one on second until
    // lightCircleRemoveFunc resets it.
    GameOther::lightCircleFunc(second);
    EXPECT_EQ(second->getNumberOfRunningActions(), 0u) << "one runs already";
    advance(1.f);
    EXPECT_EQ(first->getOpacity(), 255);
    GameOther::lightCircleRemoveFunc(first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(GameOther::isLightCircleShow);
    GameOther::lightCircleFunc(second);
    EXPECT_EQ(second->getNumberOfRunningActions(), 1u);
}

TEST_F(GameOtherGuidesTest, IconSquashesRunOnceOrForEver) {
    struct Case {
        const char* label;
        void (*animate)(Node*, bool, float);
        Vec2 firstScale;  // reached after the first step, for s = 2
        float firstStep;
        float length;
    };
    // The first scales are multiples of s = 2. For setIconAnimation, 2 x 0.9 = 1.8 wide and 2 x
    // 1.1 = 2.2 high; the third widens instead, 2 x 1.15 = 2.3 by 2 x 0.9 = 1.8.
    const Case cases[] = {
        {"setIconAnimation", &GameOther::setIconAnimation, {1.8f, 2.2f}, 1.f / 12, 5.f / 6},
        {"setIconAnimation2", &GameOther::setIconAnimation2, {1.84f, 2.04f}, 1.f / 12, 5.f / 6},
        {"setIconAnimation3", &GameOther::setIconAnimation3, {2.3f, 1.8f}, 1.f / 3, 29.f / 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Node* once = addNode({});
        Node* always = addNode({});
        c.animate(once, false, 2.f);
        c.animate(always, true, 2.f);
        advance(c.firstStep);
        EXPECT_NEAR(once->getScaleX(), c.firstScale.x, 0.02f);
        EXPECT_NEAR(once->getScaleY(), c.firstScale.y, 0.02f);
        // This comes on top of firstStep, so the single run is surely over and back at s, while
        // the repeating one still has its action.
        advance(c.length);
        EXPECT_EQ(once->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(once->getScaleX(), 2.f);
        EXPECT_EQ(always->getNumberOfRunningActions(), 1u);
    }
}

TEST_F(GameOtherGuidesTest, BlinkHidesForTwoSecondsAndShowsForATenth) {
    Node* eyes = addNode({});
    GameOther::zhayan(eyes);
    frames(1);
    EXPECT_FALSE(eyes->isVisible());
    // With the first frame this makes 2.07 s, inside the shown span from 2.0 to 2.1 s. Another 0.1
    // s leads into the next hidden span.
    advance(2.05f);
    EXPECT_TRUE(eyes->isVisible());
    advance(0.1f);
    EXPECT_FALSE(eyes->isVisible());
}

}  // namespace

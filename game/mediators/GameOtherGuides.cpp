// GameOther's guide hands, arrows and small looping effects.
#include <cmath>
#include <cstdlib>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Random.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "game/mediators/GameOther.h"
#include "game/state/GameStatic.h"

using namespace engine;

RefPtr<Sprite> GameOther::arrowSprite;
std::vector<RefPtr<Sprite>> GameOther::starVector;
bool GameOther::isLightCircleShow = false;
std::map<Node*, RefPtr<SpriteFrame>> GameOther::listSpriteFrameMap;
// Puts the four statics back to their starting values. Dropping the references does not take an
// arrow or star out of its parent. A new static of this class defined here needs its own line in
// the lambda.
const StaticReset kReset{[] {
    GameOther::arrowSprite = nullptr;
    GameOther::starVector.clear();
    GameOther::isLightCircleShow = false;
    GameOther::listSpriteFrameMap.clear();
}};

namespace {
// Shared by handFunc and shakeHand, so removeHandFunc takes away either hand when given the node
// that holds it.
constexpr int kTagGuideHand = 1001;
constexpr int kTagClickHand1 = 1003;
constexpr int kTagClickHand2 = 1004;
constexpr int kTagSwipeArrow = 9988;
constexpr int kTagAnimatedHand = 100;

// A node's position is in its parent's space, so the parent does the conversion; without a parent
// the position is taken as a world point already.
Vec2 worldPosition(Node* node) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Uses the content size without the node's scale.
Vec2 halfSize(Node* node) {
    const Size& size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

Sprite* mirroredHand() {
    Sprite* hand = Sprite::create("xiaoshou.png");
    hand->setFlippedX(true);
    return hand;
}
}  // namespace

// Slides a hand from one node to the other three times, then removes it. The end points are world
// points used directly as positions in `parent`, so they fit only where the space of `parent`
// matches world space.
void GameOther::handFunc(Node* parent, Node* from, Node* to, bool toIsBone) {
    if (!parent || !from || !to) return;
    float small = getWindowSmallScale();
    Sprite* hand = mirroredHand();
    hand->setScale(small);
    parent->addChild(hand, 0, kTagGuideHand);

    Vec2 start = worldPosition(from) - halfSize(hand);
    Vec2 endPoint = worldPosition(to);
    // For a bone target, half the content size of `to` is added before half the hand is taken off.
    // With `to` 100 wide and the hand 60 wide, the end x is 50 - 30 = 20 right of the target's
    // position.
    if (toIsBone) endPoint = endPoint + halfSize(to);
    endPoint = endPoint - halfSize(hand);
    hand->setPosition(start);

    float distance = (endPoint - start).length();
    // Keeps the speed constant for any distance: 660 units take 2 s at scale 1 and 4 s at scale
    // 0.5.
    float duration = distance / (small * 330.f);
    // The hand is hidden before it jumps back and regains its opacity, so neither step shows. A
    // round lasts the slide plus 1.5 s: a 2 s slide repeated three times makes 10.5 s.
    auto* once = Sequence::create(MoveTo::create(duration, endPoint), FadeOut::create(0.5f),
                                  Hide::create(), Place::create(start), FadeTo::create(0.f, 255),
                                  DelayTime::create(1.f), Show::create());
    hand->runAction(Sequence::create(Repeat::create(once, 3), RemoveSelf::create()));
}

void GameOther::removeHandFunc(Node* parent) {
    if (parent) parent->removeChildByTag(kTagGuideHand);
}

// The hand is added beside the node, in its parent, so removeHandFunc needs that parent and not
// the node. It starts one hand width left of the node's position, swings to one width right and
// back, and is gone after 3 x 0.8 = 2.4 s.
void GameOther::shakeHand(Node* node) {
    if (!node || !node->getParent()) return;
    Sprite* hand = mirroredHand();
    const Size& size = hand->getContentSize();
    hand->setPosition(node->getPositionX() - size.width, node->getPositionY() - size.height / 2);
    node->getParent()->addChild(hand, 0, kTagGuideHand);
    auto* once = Sequence::create(MoveBy::create(0.4f, {2 * size.width, 0}),
                                  MoveBy::create(0.4f, {-2 * size.width, 0}));
    hand->runAction(Sequence::create(Repeat::create(once, 3), RemoveSelf::create()));
}

void GameOther::clickHandFunc(Node* parent, Node* target, float fx, float fy) {
    if (!parent || !target) return;
    float small = getWindowSmallScale();
    Sprite* first = Sprite::create("handClick_1.png");
    Sprite* second = Sprite::create("handClick_2.png");
    const Size& size = first->getContentSize();
    // fx and fy count in half hand sizes, unscaled; a positive fy moves the hand down. For a 80 x
    // 60 hand, fx = 1 and fy = 1 shift it by (40, -30).
    Vec2 at = worldPosition(target) + Vec2{fx * size.width / 2, -fy * size.height / 2};
    for (Sprite* hand : {first, second}) {
        hand->setName("handClick_1");
        hand->setPosition(at);
        hand->setScale(small);
    }
    second->setVisible(false);
    parent->addChild(first, 0, kTagClickHand1);
    parent->addChild(second, 0, kTagClickHand2);

    // The callbacks run on the first hand but also touch the second, which may have left the
    // parent by then; this reference keeps it alive for them.
    RefPtr<Sprite> keepSecond(second);
    auto* once = Sequence::create(DelayTime::create(0.5f), CallFunc::create([first, keepSecond] {
                                      keepSecond->setVisible(true);
                                      first->setVisible(false);
                                  }),
                                  DelayTime::create(0.5f), CallFunc::create([first, keepSecond] {
                                      first->setVisible(true);
                                      keepSecond->setVisible(false);
                                  }));
    // The two pictures swap every 0.5 s for three rounds, 3 s in all. The second hand has no
    // action of its own, so the first one's sequence has to remove it.
    first->runAction(Sequence::create(
        Repeat::create(once, 3), CallFunc::create([keepSecond] { keepSecond->removeFromParent(); }),
        RemoveSelf::create()));
}

void GameOther::removeClickHandFunc(Node* parent) {
    if (!parent || !parent->getChildByTag(kTagClickHand1)) return;
    parent->removeChildByTag(kTagClickHand1);
    // Removing the first hand ends the sequence that would have removed the second, so both must
    // go together.
    parent->removeChildByTag(kTagClickHand2);
}

// Shows one pulsing arrow at a time across the game, not one per parent. For a 40 x 60 arrow and
// pos (100, 200), x is 125, and y is 260 with a nonzero `up` or 170 with zero.
void GameOther::arrowFunc(Node* parent, const Vec2& pos, int up) {
    // An arrow whose parent went away (room switch) no longer counts as shown.
    if (arrowSprite && arrowSprite->getParent()) return;
    if (!parent) return;
    Sprite* arrow = Sprite::create("arrow.png");
    arrow->setName("noclick");
    arrowSprite = arrow;
    const Size& size = arrow->getContentSize();
    float x = pos.x + size.width - 15;
    float y;
    if (up != 0) {
        y = pos.y + size.height;
        arrow->setRotation(135);
    } else {
        y = pos.y - size.height / 2;
        arrow->setRotation(225);
    }
    arrow->setPosition(x, std::trunc(y));
    parent->addChild(arrow, 10);
    // Pulses around the current scale, for example between 1.1 and 0.9, for 5 x 0.6 = 3 s before
    // the arrow is removed.
    float scale = arrow->getScale();
    auto* pulse =
        Sequence::create(ScaleTo::create(0.3f, scale + 0.1f), ScaleTo::create(0.3f, scale - 0.1f));
    arrow->runAction(
        Sequence::create(Repeat::create(pulse, 5), CallFunc::create([] { arrowRemoveFunc(); })));
}

void GameOther::arrowRemoveFunc() {
    if (!arrowSprite) return;
    // The static is emptied before the removal, and the local reference keeps the arrow alive
    // through it, since this may be called from the arrow's own action.
    RefPtr<Sprite> arrow = std::move(arrowSprite);
    arrowSprite = nullptr;
    arrow->removeFromParent();
}

void GameOther::arrowGuide(Node* parent, Vec2& pos, Node* scaleFrom, Node* convertFrom) {
    // A second call while the arrow is still shown does nothing and leaves pos unconverted.
    if (!parent || parent->getChildByTag(kTagSwipeArrow)) return;
    Sprite* arrow = Sprite::create("jiantou_qingli.png");
    float sx = scaleFrom ? scaleFrom->getScaleX() : getWindowSmallScale();
    float sy = scaleFrom ? scaleFrom->getScaleY() : getWindowSmallScale();
    arrow->setScale(sx, sy);
    float width = arrow->getContentSize().width;
    // With convertFrom only the offset is scaled; otherwise pos is scaled too. For width 100,
    // scale 0.5 and a point (300, 400), world in the first case, the arrow lands at (265, 400) or
    // at (115, 200).
    if (convertFrom) {
        pos = convertFrom->convertToWorldSpace(pos);
        arrow->setPosition((-20 - width / 2) * sx + pos.x, pos.y);
    } else {
        arrow->setPosition((-20 - width / 2 + pos.x) * sx, pos.y * sy);
    }
    parent->addChild(arrow, 1, kTagSwipeArrow);
    auto* once = Sequence::create(MoveBy::create(0.2f, {15, 0}), MoveBy::create(0.2f, {-15, 0}));
    arrow->runAction(Sequence::create(Repeat::create(once, 3), RemoveSelf::create()));
}

// The caller picks the tag, so arrows with different tags can share a parent. removeArrowGuide
// looks only for kTagSwipeArrow; an arrow with another tag leaves by itself after 4 x 0.8 = 3.2 s.
void GameOther::arrowGuide1(Node* parent, const Vec2& pos, int tag) {
    if (!parent || parent->getChildByTag(tag)) return;
    Sprite* arrow = Sprite::create("jiantou.png");
    arrow->setPosition(-20 - arrow->getContentSize().width / 2 + pos.x, pos.y);
    parent->addChild(arrow, 1, tag);
    auto* once = Sequence::create(MoveBy::create(0.4f, {15, 0}), MoveBy::create(0.4f, {-15, 0}));
    arrow->runAction(Sequence::create(Repeat::create(once, 4), RemoveSelf::create()));
}

void GameOther::removeArrowGuide(Node* parent) {
    if (parent) parent->removeChildByTag(kTagSwipeArrow);
}

// The hand loops with no end of its own and stays until remvoexiaoshou or its parent removes it.
void GameOther::xiaoshou(Node* parent, const Vec2& pos) {
    if (!parent) return;
    Sprite* hand = Sprite::create("xiaoshou1.png");
    hand->setPosition(pos);
    hand->setScale(1.f);
    parent->addChild(hand, 300, kTagAnimatedHand);
    std::vector<SpriteFrame*> frames;
    for (const char* name : {"xiaoshou1.png", "xiaoshou2.png"}) {
        if (Texture* texture = TextureCache::getInstance().addImage(name)) {
            Size size = texture->getContentSize();
            frames.push_back(SpriteFrame::create(texture, Rect{0, 0, size.width, size.height}));
        }
    }
    // Pictures that fail to load are left out of the animation; if none loads, the hand stays
    // without one.
    if (frames.empty()) return;
    hand->runAction(
        RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.4f))));
}

void GameOther::remvoexiaoshou(Node* parent) {
    if (parent) parent->removeChildByTag(kTagAnimatedHand);
}

void GameOther::zhayan(Node* node) {
    if (!node) return;
    // Hidden for 2 s, then shown for 0.1 s, repeating until the node's actions are stopped.
    node->runAction(RepeatForever::create(Sequence::create(
        Hide::create(), DelayTime::create(2.f), Show::create(), DelayTime::create(0.1f))));
}

void GameOther::lightCircleFunc(Node* node) {
    // One flag serves the whole game: while a circle is shown, a call for another node is ignored
    // until lightCircleRemoveFunc clears it.
    if (isLightCircleShow || !node) return;
    isLightCircleShow = true;
    node->setVisible(true);
    node->setOpacity(0);
    node->runAction(
        RepeatForever::create(Sequence::create(FadeIn::create(1.f), FadeOut::create(1.f))));
}

void GameOther::lightCircleRemoveFunc(Node* node) {
    if (node) node->setVisible(false);
    // Cleared even for a null node, so a new circle can start after the old node is gone.
    isLightCircleShow = false;
}

namespace {
void runSquash(Node* node, bool forever, ActionInterval* squash) {
    if (forever)
        node->runAction(RepeatForever::create(squash));
    else
        node->runAction(squash);
}

// Squeezes the node one way, then the other, ending at scale s, which should therefore be its
// resting scale. With s = 1, low 0.9 and high 1.1 it goes (0.9, 1.1), (1, 1), (1.1, 0.9), (1, 1)
// in 5/6 s.
void squash(Node* node, bool forever, float s, float low, float high) {
    if (!node) return;
    runSquash(node, forever,
              Sequence::create(
                  ScaleTo::create(1.f / 12, low * s, high * s), ScaleTo::create(1.f / 3, s, s),
                  ScaleTo::create(1.f / 3, high * s, low * s), ScaleTo::create(1.f / 12, s, s)));
}
}  // namespace

void GameOther::setIconAnimation(Node* node, bool forever, float s) {
    squash(node, forever, s, 0.9f, 1.1f);
}

void GameOther::setIconAnimation2(Node* node, bool forever, float s) {
    squash(node, forever, s, 0.92f, 1.02f);
}

void GameOther::setIconAnimation3(Node* node, bool forever, float s) {
    if (!node) return;
    // Only one squash, wide and low, then 2 s of rest; the pause matters only when it repeats.
    runSquash(node, forever,
              Sequence::create(ScaleTo::create(1.f / 3, 1.15f * s, 0.9f * s),
                               ScaleTo::create(1.f / 12, s, s), DelayTime::create(2.f)));
}

// Scatters 30 stars over the parent's content area. They twinkle until clearEffect, and starVector
// holds them until then; further calls add to it.
void GameOther::starEffect(Node* parent, float k) {
    if (!parent) return;
    float small = getWindowSmallScale();
    const Size& area = parent->getContentSize();
    for (int i = 0; i < 30; ++i) {
        Sprite* star = Sprite::create("starEffect.png");
        star->setScale(small * 0.3f * k);
        star->setPosition(random01() * area.width, random01() * area.height);
        star->setRotation(static_cast<float>(lrand48() % 360));
        star->setOpacity(0);
        parent->addChild(star);
        star->runAction(FadeIn::create(0.5f));
        starVector.emplace_back(star);

        ActionInterval* twinkle;
        // The first 16 stars shrink in the second half of each round and the other 14 in the first
        // half, so some are large while others are small. The turns of -30 and 30 degrees cancel
        // out within a round.
        if (i < 16) {
            twinkle = Sequence::create(
                Spawn::create(RotateBy::create(0.5f, -30), ScaleTo::create(0.5f, small * 0.3f * k)),
                Spawn::create(RotateBy::create(0.5f, 30), ScaleTo::create(0.5f, small * 0.05f)));
        } else {
            twinkle = Sequence::create(
                Spawn::create(RotateBy::create(0.5f, 30), ScaleTo::create(0.5f, small * 0.05f * k)),
                Spawn::create(RotateBy::create(0.5f, -30),
                              ScaleTo::create(0.5f, small * 0.3f * k)));
        }
        star->runAction(RepeatForever::create(twinkle));
    }
}

void GameOther::clearEffect() {
    while (!starVector.empty()) {
        RefPtr<Sprite> star = starVector.back();
        starVector.pop_back();
        // Must come before the fade, which it would otherwise stop along with the endless twinkle.
        star->stopAllActions();
        star->runAction(Sequence::create(FadeOut::create(0.5f), RemoveSelf::create()));
    }
}

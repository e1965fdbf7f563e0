// GameOther's sprite clones, pictures made from sprites, fades and tints.
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCapture.h"
#include "game/mediators/GameOther.h"

using namespace engine;

namespace {
// What every clone copies of a child: tag, name, rotation, position, anchor, scale, colour.
void copyChildLook(Sprite* to, Sprite* from) {
    to->setTag(from->getTag());
    to->setName(from->getName());
    to->setRotation(from->getRotation());
    to->setPosition(from->getPosition());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setScale(from->getScaleX(), from->getScaleY());
    to->setColor(from->getColor());
}

// The same picture: the frame when the sprite shows one, else the texture and its rect.
Sprite* samePicture(Sprite* from) {
    // A sprite without a texture gives an empty sprite, not null, so callers can go on copying its
    // look and children.
    if (!from->getTexture()) return Sprite::create();
    return Sprite::createWithTexture(from->getTexture(), from->getTextureRect());
}

// Leaves out position and scale: placing the clone is up to the caller, and scale is handled
// separately by those clones that keep it.
void copyTopLook(Sprite* to, Sprite* from) {
    to->setRotation(from->getRotation());
    to->setFlippedX(from->isFlippedX());
    to->setFlippedY(from->isFlippedY());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setName(from->getName());
}

// Copies the sprite and its direct children only; deeper levels, hidden children and children that
// are not sprites are left out. Flips are carried over for the top sprite but not for the
// children.
Sprite* cloneWithChildren(Sprite* sprite, bool copyScale) {
    Sprite* clone = samePicture(sprite);
    copyTopLook(clone, sprite);
    clone->setColor(sprite->getColor());
    clone->setTag(sprite->getTag());
    if (copyScale) clone->setScale(sprite->getScaleX(), sprite->getScaleY());
    for (Node* node : sprite->getChildren()) {
        auto* child = dynamic_cast<Sprite*>(node);
        if (!child || !child->isVisible()) continue;
        Sprite* copy = samePicture(child);
        copyChildLook(copy, child);
        clone->addChild(copy);
    }
    return clone;
}
}  // namespace

Sprite* GameOther::cloneSprite(Sprite* sprite) {
    return sprite ? cloneWithChildren(sprite, true) : nullptr;
}

// Unlike cloneSprite, the clone does not take over the sprite's own scale. Its children still keep
// theirs.
Sprite* GameOther::cloneSprite2(Sprite* sprite) {
    return sprite ? cloneWithChildren(sprite, false) : nullptr;
}

// Goes one level deeper than cloneSprite and prefers sprite frames over the plain texture. The top
// sprite's scale, colour and tag are not copied, so the caller sets those it needs.
Sprite* GameOther::cloneSpriteFrame(Sprite* sprite) {
    if (!sprite) return nullptr;
    Sprite* clone = sprite->getSpriteFrame()
                        ? Sprite::createWithSpriteFrame(sprite->getSpriteFrame())
                        : samePicture(sprite);
    // Marks the copy so that, when it is itself cloned as a child of another sprite, the test
    // below finds the mark and uses its frame again.
    clone->setUserString("frame");
    copyTopLook(clone, sprite);
    for (Node* node : sprite->getChildren()) {
        auto* child = dynamic_cast<Sprite*>(node);
        if (!child || !child->isVisible()) continue;
        Sprite* copy;
        // Having a frame is not enough: a child without the mark is copied by its texture and
        // rect.
        if (child->getUserString().find("frame") != std::string::npos && child->getSpriteFrame()) {
            copy = Sprite::createWithSpriteFrame(child->getSpriteFrame());
            copy->setUserString("frame");
        } else {
            copy = samePicture(child);
        }
        copyChildLook(copy, child);
        for (Node* grandNode : child->getChildren()) {
            auto* grand = dynamic_cast<Sprite*>(grandNode);
            if (!grand || !grand->isVisible()) continue;
            Sprite* grandCopy = samePicture(grand);
            copyChildLook(grandCopy, grand);
            // Set separately because copyChildLook does not carry flips.
            grandCopy->setFlippedX(grand->isFlippedX());
            copy->addChild(grandCopy);
        }
        clone->addChild(copy);
    }
    return clone;
}

RefPtr<Image> GameOther::createImageFromSprite(Sprite* sprite) {
    if (!sprite) return nullptr;
    return RefPtr<Image>(captureSpriteImage(sprite));
}

// Fades the node out, then hides it and puts its opacity back to 255, so a plain setVisible(true)
// shows it in full later. The callback runs last and finds the node already hidden; it may be
// empty.
void GameOther::toolsFadeOut(Node* node, float t, std::function<void()> callback) {
    if (!node) return;
    node->runAction(Sequence::create(FadeOut::create(t), CallFunc::create([node, callback] {
                                         node->setVisible(false);
                                         node->setOpacity(255);
                                         if (callback) callback();
                                     })));
}

void GameOther::toolsFadeIn(Node* node, float t, std::function<void()> callback) {
    if (!node) return;
    // Made transparent before it becomes visible, so the node does not show at its old opacity
    // before the fade.
    node->setOpacity(0);
    node->setVisible(true);
    node->runAction(Sequence::create(FadeIn::create(t), CallFunc::create([callback] {
                                         if (callback) callback();
                                     })));
}

// Sets the node and its direct children to gray at once and brings them to white over one second.
// Deeper descendants are not touched, and earlier tints are not restored, as the end colour is
// fixed.
void GameOther::changeGRAYNodeToWhite(Node* node) {
    if (!node) return;
    auto whiten = [](Node* n) {
        n->setColor(Color3B::gray());
        n->runAction(TintTo::create(1.f, 255, 255, 255));
    };
    whiten(node);
    for (Node* child : node->getChildren()) whiten(child);
}

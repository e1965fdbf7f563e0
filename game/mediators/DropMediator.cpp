/*
 * Carries one drag at a time from pickup to clear-down. onDropBegin swaps the drop target for a
 * floating icon, onDropMove keeps that icon at the touch point minus a stored offset, and
 * onDropEnd starts the flight home, which finishes in onDropEndCallBack. adsorbDropIcon is the
 * other ending: it glides the icon onto a spot and finishes in onEndCallBackManural. The steps
 * share the target, the icon, the offset and the following flag, and moves and releases do nothing
 * unless target and icon are set and the flag is true. The target must therefore be set before
 * onDropBegin; both endings clear it together with the icon.
 */
#include "game/mediators/DropMediator.h"

#include <string>

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/particle/ParticleSystem.h"
#include "game/app/GameSoundManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/RoomHost.h"
#include "game/state/GameStatic.h"

using namespace engine;

int DropMediator::_curListType = 0;
// The list type is static and so outlives the room objects; this lambda puts it back to its
// starting value.
const StaticReset kReset{[] { DropMediator::_curListType = 0; }};

namespace {
constexpr float kLiftTime = 0.2f;
constexpr float kReturnTime = 0.3f;
constexpr float kSnapTime = 0.2f;

// Turns the look's fractions into lengths on the icon. The default grab {0.5, -0.5} on a 100 by 60
// icon gives (50, -30); with grabXOfHeight set, x becomes 0.5 * 60 = 30.
Vec2 grabOffset(const DropMediator::DragLook& look, const Size& size) {
    return {look.grab.x * (look.grabXOfHeight ? size.height : size.width),
            look.grab.y * (look.grabYOfWidth ? size.width : size.height)};
}

// Each axis has its own factor: an offset of (50, -30) with window scales 2 and 1.5 becomes (100,
// -45).
Vec2 designToWindow(const Vec2& offset) {
    return {offset.x * GameOther::getWindwoWidthScale(),
            offset.y * GameOther::getWindwoHeightScale()};
}
}  // namespace

DropMediator::~DropMediator() = default;

DropMediator::DragLook DropMediator::dragLook(const std::string&) { return {}; }

void DropMediator::onEnter() { GameMediator::onEnter(); }
void DropMediator::onExit() { GameMediator::onExit(); }

void DropMediator::onDropEndBegin() {
    Node* target = getDropTargetNode();
    if (!target) return;
    if (!dragLook(target->getName()).fliesHome) {
        onDropEndCallBack();
        return;
    }
    Sprite* icon = getDropIcon();
    // With nothing to fly, clear down at once; otherwise the item would stay hidden and remain the
    // drop target.
    if (!icon) {
        onDropEndCallBack();
        return;
    }
    Vec2 home = target->getParent()
                    ? target->getParent()->convertToWorldSpace(target->getPosition())
                    : target->getPosition();
    // Position, rotation and scale run together and end on the item's own values, so the swap from
    // icon to item in the clear-down is not seen as a jump. Only the move is eased; it overshoots
    // a little before settling.
    icon->runAction(Sequence::create(
        Spawn::create(
            EaseBackOut::create(MoveTo::create(kReturnTime, home)),
            RotateTo::create(kReturnTime, target->getRotation()),
            ScaleTo::create(kReturnTime, target->getScale() * GameOther::getWindowSmallScale())),
        CallFunc::create([this] { onDropEndCallBack(); })));
}

Sprite* DropMediator::getDropIcon() { return dropIcon.get(); }
void DropMediator::setDropIcon(Sprite* sprite) { dropIcon = sprite; }
Node* DropMediator::getDropTargetNode() { return dropTargetNode; }
void DropMediator::setDropTargetNode(Node* node) { dropTargetNode = node; }
Node* DropMediator::getUserDataNode() { return userDataNode; }
void DropMediator::setUserDataNode(Node* node) { userDataNode = node; }
void DropMediator::onVirtualDropBegin(Touch*) {}
void DropMediator::onVirtualDropMove(Touch*) {}
void DropMediator::onVirtualDropEnd(Touch*) {}

void DropMediator::onDropBegin(Touch* touch) {
    Node* target = getDropTargetNode();
    if (!target || !touch) return;
    // Hiding comes before addDropIcon because that call may show the item again for a look with
    // itemStays.
    target->setVisible(false);
    addDropIcon(target, touch->getLocation());
    onVirtualDropBegin(touch);
}

void DropMediator::addDropIcon(Node* node, const Vec2& touchPos) {
    if (!node) return;
    if (Sprite* old = getDropIcon()) {
        old->removeFromParent();
        setDropIcon(nullptr);
    }
    _isIconFollowing = true;
    Vec2 start = node->convertToWorldSpaceAR(getPosition());

    const std::string& name = node->getName();
    const DragLook look = dragLook(name);
    Sprite* icon = nullptr;
    if (look.picture) {
        icon = Sprite::create(look.picture);
        // Undoes the hiding done in onDropBegin. Both stay flags are read only in this branch, so
        // they have no effect on a look without a picture.
        if (look.itemStays) node->setVisible(true);
        if (look.shadowStays && node->getParent())
            if (Node* shadow = node->getParent()->getChildByName("_" + name))
                shadow->setVisible(true);
    } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        // An item can also ask for the frame copy itself, by carrying the user string "frame",
        // whatever its look says.
        icon = (look.copiesFrame || node->getUserString() == "frame")
                   ? GameOther::cloneSpriteFrame(sprite)
                   : GameOther::cloneSprite(sprite);
    }
    if (!icon) {
        // A plain node (or a missing picture) still drags: an empty sprite of its size.
        logMissingOnce("MEDIATOR", name, "no drag picture for '%s'", name.c_str());
        icon = Sprite::create();
        // The size matters even though nothing is drawn: the grab offset is computed from it and
        // would be zero without it.
        icon->setContentSize(node->getContentSize());
    }
    addChild(icon, 1);
    icon->setPosition(start);
    icon->setScale(GameOther::getWindowSmallScale());
    setDropIcon(icon);

    _dropOffset = grabOffset(look, icon->getContentSize());
    const float tilt = look.tilt;
    if (_isDropOver) {
        icon->runAction(Spawn::create(RotateTo::create(kLiftTime, tilt),
                                      ScaleTo::create(kLiftTime, icon->getScale() * 1.2f)));
        // The lift move runs apart from the tilt and growth and has its own tag, so a finger move
        // can cancel it while those two play on.
        Action* lift = MoveTo::create(kLiftTime, touchPos - designToWindow(_dropOffset));
        lift->setTag(kLiftMoveTag);
        icon->runAction(lift);
        icon->setLocalZOrder(5);
    }
}

Sprite* DropMediator::addDropIconSprite(Sprite* sprite, const Vec2& touchPos) {
    if (!sprite) return nullptr;
    if (Sprite* old = getDropIcon()) {
        old->removeFromParent();
        setDropIcon(nullptr);
    }
    // The previous icon is already gone here, so a failed copy leaves no drop icon at all.
    Sprite* icon = GameOther::cloneSpriteFrame(sprite);
    if (!icon) return nullptr;
    Node* parent = this;
    if (RoomHost* host = RoomHost::current())
        if (Node* effects = host->effectLayer()) parent = effects;
    if (parent == this)
        logWarningOnce("MEDIATOR", "no-effect-layer",
                       "no effect layer for the drop icon; it goes on the room");
    parent->addChild(icon);
    // The parent may be the host's effect layer rather than this one, so the touch point is
    // converted into that parent's space.
    icon->setPosition(parent->convertToNodeSpace(touchPos));
    icon->setScale(icon->getScale() * GameOther::getWindowBigScale());
    setDropIcon(icon);
    _isIconFollowing = true;
    _dropOffset = Vec2{0.f, 0.f};
    return icon;
}

void DropMediator::onDropMove(Touch* touch) {
    if (!touch || !getDropTargetNode() || !_isIconFollowing) return;
    Sprite* icon = getDropIcon();
    if (!icon) return;
    // A lift still running would keep pulling the icon towards the point where the touch began.
    if (icon->getActionByTag(kLiftMoveTag)) icon->stopActionByTag(kLiftMoveTag);
    icon->setPosition(touch->getLocation() - designToWindow(_dropOffset));
    // A hidden icon still follows the finger, but the room hears of moves only while it is
    // visible.
    if (icon->isVisible()) onVirtualDropMove(touch);
}

void DropMediator::onDropEnd(Touch* touch) {
    if (!_isIconFollowing || !getDropTargetNode() || !getDropIcon()) return;
    // The hook runs first, while target and icon are still set. If it clears the target,
    // onDropEndBegin finds none and starts no flight.
    onVirtualDropEnd(touch);
    onDropEndBegin();
}

void DropMediator::onDropEndCallBack() {
    if (Sprite* icon = getDropIcon()) {
        icon->removeFromParent();
        setDropIcon(nullptr);
    }
    if (Node* target = getDropTargetNode()) {
        target->setVisible(true);
        target->setColor(Color3B::white());
    }
    setDropTargetNode(nullptr);
    _dropOffset = Vec2{0.f, 0.f};
    _isDropOver = true;
}

void DropMediator::onEndCallBackManural() {
    if (Sprite* icon = getDropIcon()) {
        icon->removeFromParent();
        setDropIcon(nullptr);
    }
    if (Node* target = getDropTargetNode()) target->setColor(Color3B::white());
    setDropTargetNode(nullptr);
    _dropOffset = Vec2{0.f, 0.f};
    _isDropOver = true;
}

// Without a spot or an icon it returns early and the callback is never run. During the snap the
// following flag is false, which makes onDropMove and onDropEnd ignore the finger.
void DropMediator::adsorbDropIcon(Node* node, std::function<void()> callback, bool moveOnly) {
    Sprite* icon = getDropIcon();
    if (!node || !icon) {
        logMissing("MEDIATOR", "snap without %s", node ? "a drop icon" : "a spot");
        return;
    }
    Vec2 point = node->convertToWorldSpaceAR(Vec2{0.f, 0.f});
    float iconWidth = icon->getContentSize().width;
    // Fits the icon to the spot by width alone: a spot 200 wide and an icon 100 wide give twice
    // the window's small scale. A zero-width icon uses a factor of 1 to avoid dividing by zero.
    float scale = GameOther::getWindowSmallScale() *
                  (iconWidth > 0.f ? node->getContentSize().width / iconWidth : 1.f);
    _isIconFollowing = false;
    FiniteTimeAction* snap = nullptr;
    if (moveOnly)
        snap = MoveTo::create(kSnapTime, point);
    else
        snap = Spawn::create(MoveTo::create(kSnapTime, point), ScaleTo::create(kSnapTime, scale),
                             RotateTo::create(kSnapTime, node->getRotation()));
    icon->runAction(Sequence::create(snap, CallFunc::create([this, callback = std::move(callback)] {
                                         // The callback comes before the clear-down so that it can
                                         // still read the drop target and the icon.
                                         if (callback) callback();
                                         onEndCallBackManural();
                                         setClickTargetNode(nullptr);
                                         _isIconFollowing = true;
                                     })));
}

void DropMediator::yanhuaParticleEffect(Node* parent, const Vec2& pos) {
    if (!parent) return;
    ParticleSystem* burst = ParticleSystem::create("cloth_stars.plist");
    // A burst that cannot be created also skips the sound.
    if (!burst) return;
    burst->setAutoRemoveOnFinish(true);
    burst->setScale(GameOther::getWindowSmallScale());
    parent->addChild(burst, 100);
    burst->setPosition(pos);
    GameSoundManager::getInstance()->playEffect("buttonclothes.mp3");
}

void DropMediator::circleParticleEffect(Node* parent, const Vec2& pos, float scale) {
    if (!parent) return;
    ParticleSystem* burst = ParticleSystem::create(GameOther::getPlatformPlist("bigstar"));
    if (!burst) return;
    burst->setAutoRemoveOnFinish(true);
    // The caller's scale is used as given, without the window factor that yanhuaParticleEffect
    // applies.
    burst->setScale(scale);
    parent->addChild(burst, 100);
    burst->setPosition(pos);
    GameSoundManager::getInstance()->playEffect("buttonclothes.mp3");
}

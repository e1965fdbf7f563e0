/*
 * Turns touches on a room's items into taps, drags and tray scrolls. onTouchBegan picks a click
 * target once the room and the menu have had their say. A hold timer or an upward pull then makes
 * it the drop target, and onDropBegin, onDropMove and onDropEnd take over; other moves scroll the
 * tray. touchEnd snaps the tray to a page, lets a tapped item hop and clears the click target, at
 * once or when the hop lands. While either target is set, new touches are refused, so a press must
 * end with both cleared. Per-item behaviour comes from trayRole, looked up by node name.
 */
#include "game/mediators/ButtonMediator.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "game/app/GameSoundManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/RoomHost.h"

using namespace engine;

namespace {
// One key for arming, cancelling and querying, so there is a single hold timer per mediator.
const char* const kHoldTimerKey = "decodeTouchTimer";
constexpr float kHopTime = 0.6f;
constexpr float kHopHeight = 10.f;
constexpr float kSnapTime = 0.2f;
constexpr float kIntroSlideTime = 3.f;
constexpr float kShadowDelay = 0.3f;

// A leading underscore marks a shadow node (decodeYingZi looks them up as "_" plus the item's
// name), which must not be picked up or chosen to hop.
bool beginsWithUnderscore(const std::string& name) { return !name.empty() && name[0] == '_'; }

// The one offer of a touch to the room host's menu; false when there is no host.
bool menuTakes(Touch* touch) {
    RoomHost* host = RoomHost::current();
    return host && host->offerTouchToMenu(touch);
}

// The room the host shows, whose own touch steps run inside the base's; null when none.
RoomHooks* currentRoom() {
    RoomHost* host = RoomHost::current();
    return host ? host->currentRoom() : nullptr;
}
}  // namespace

ButtonMediator::~ButtonMediator() {
    // onExit makes the same call, so the callback has to tolerate running more than once for one
    // object.
    if (forgetInstance_) forgetInstance_();
}

void ButtonMediator::onEnter() {
    // Both flags are set before onInitPage and the base's onEnter, so whatever those run sees
    // fresh values.
    _isPageChanged = false;
    _canPlayJumpSound = true;
    onInitPage();
    engine::log("on24");
    DropMediator::onEnter();
}

void ButtonMediator::onExit() {
    if (forgetInstance_) forgetInstance_();
    engine::log("on32");
    DropMediator::onExit();
}

// --- Virtual hooks --------------------------------------------------------------------

void ButtonMediator::onRun() {}
void ButtonMediator::onBeginTouch(Sprite*, Touch*, int) {}
void ButtonMediator::onMoveTouch(Touch*, Sprite*, int) {}
void ButtonMediator::onEndTouch(Touch*, Sprite*, int) {}
void ButtonMediator::onTouchListBegan(Sprite*, Touch*, int) {}
void ButtonMediator::onListClick(Sprite*, int) {}
bool ButtonMediator::onTouchBeganChlid(Touch*) { return false; }
void ButtonMediator::onTouchMovedChlid(Touch*) {}
void ButtonMediator::onTouchEndedChlid(Touch*) {}
ButtonMediator::TrayRole ButtonMediator::trayRole(const std::string&) { return {}; }
// Returning false makes pageSearch treat every item it does not ignore as a Flash press, so no
// hold timer is armed from the tray.
bool ButtonMediator::onVirtualAutoDrop() { return true; }
// Returning false blocks only the upward pull in onTouchMoved; the hold timer does not ask and can
// still start a drag.
bool ButtonMediator::onVirtualDrop() { return true; }
void ButtonMediator::onVirtualEnd(Touch*, const std::string&) {}
void ButtonMediator::onVirtualPage() {}
bool ButtonMediator::getIsDropHeight() { return isDropHeight; }
void ButtonMediator::setIsDropHeight(bool value) { isDropHeight = value; }
int ButtonMediator::getPageMaxNum() { return pageMaxNum; }
void ButtonMediator::setPageMaxNum(int value) { pageMaxNum = value; }

// --- Touch began ----------------------------------------------------------------------

bool ButtonMediator::onTouchBegan(Touch* touch, Event* event) {
    // Kept because decodeTouchTimer fires without a touch of its own and needs this one for
    // onDropBegin and the finger's position.
    _touch = touch;
    _event = event;
    engine::log("on77");
    if (!touch) return false;
    // A touch still busy with an item, a drag or its return flight keeps the room closed.
    if (getClickTargetNode()) return false;
    if (getDropTargetNode()) return false;

    RoomHooks* room = currentRoom();
    // In both room hooks an engaged optional ends the handling with that answer and an empty one
    // lets it go on. This first hook runs before _beganPos is updated, so there it still holds the
    // previous press.
    if (room) {
        if (std::optional<bool> answer = room->roomTouchBeforeMenu(touch)) return *answer;
    }
    // A touch the menu takes leaves no click target, so later moves and the release pass through
    // here without scrolling or tapping.
    if (menuTakes(touch)) return true;

    const Vec2& location = touch->getLocation();
    // _beganPos stays fixed for the whole press and is the base for the tap, pull and direction
    // tests; _pageScrollPos advances with each scroll step.
    _beganPos = location;
    _pageScrollPos = location;
    _movedPos = location;

    if (room) {
        if (std::optional<bool> answer = room->roomTouchBegan(touch, event)) return *answer;
    }

    _canPlayJumpSound = true;
    Node* page = pageNode();
    if (!page) return freeLayoutSearch(touch);
    const bool claimed = pageSearch(page, touch);
    // A press that may scroll the tray stops a snap still under way, so the finger takes the
    // strip from where it is; its release snaps again. Other presses leave the snap running.
    if (claimed && getClickTargetNode()) page->stopActionByTag(kPageSnapTag);
    return claimed;
}

Node* ButtonMediator::pageNode() {
    return GameReaderManager::getNodeFromParent(getReaderUINode(), "page");
}

bool ButtonMediator::freeLayoutSearch(Touch* touch) {
    Node* root = getReaderUINode();
    if (!root) return false;
    const Vec2& p = touch->getLocation();
    // Copies: a hook below may change the tree.
    const std::vector<Node*> groups = root->getChildren();
    // Items are tried from the last child to the first within each group, and the first hit
    // decides the whole search, even when the answer is a refusal.
    for (Node* group : groups) {
        if (trayRole(group->getName()).ignoredGroup) continue;
        const std::vector<Node*> items = group->getChildren();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            Node* item = *it;
            if (getDropIcon() || !GameOther::getIsClickNode(item, p)) continue;
            const std::string& name = item->getName();
            const TrayRole role = trayRole(name);
            using Press = TrayRole::Press;
            // Tested before the underscore rule, so even an item with an underscore name can stand
            // in for the sibling named in role.other.
            if (role.press == Press::PicksOther) {
                setClickTargetNode(group->getChildByName(role.other));
                decodeTouch();
                return true;
            }
            // Returns instead of continuing: a refused item also blocks whatever lies beneath it,
            // and the touch stays unclaimed.
            if (beginsWithUnderscore(name) || role.press == Press::Refused) return false;
            // No decodeTouch here, so holding still never lifts a box; only the upward pull can.
            if (role.press == Press::Box) {
                GameOther::changeGRAYNodeToWhite(item);
                setClickTargetNode(item);
                return true;
            }
            setClickTargetNode(item);
            decodeTouch();
            return true;
        }
    }
    return false;
}

bool ButtonMediator::pageSearch(Node* page, Touch* touch) {
    using Press = TrayRole::Press;
    const Vec2& p = touch->getLocation();
    const std::vector<Node*> pages = page->getChildren();
    for (Node* tray : pages) {
        const std::vector<Node*> items = tray->getChildren();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            Node* item = *it;
            if (!GameOther::getIsClickNode(item, p) || getDropIcon()) continue;
            const std::string name = item->getName();
            const TrayRole role = trayRole(name);
            // Unlike a refusal, an ignored item is transparent to the press and the search goes on
            // below it.
            if (role.press == Press::Ignored) continue;
            if (role.press == Press::Flash || !onVirtualAutoDrop()) {
                // Without flashPicks the touch is claimed but has no click target, so moving it
                // neither drags nor scrolls and its release does nothing.
                if (role.flashPicks)
                    setClickTargetNode(item);
                else
                    GameOther::changeGRAYNodeToWhite(item);
                return true;
            }
            if (role.press == Press::Bottle) {
                setClickTargetNode(item);
                return true;
            }
            if (role.press == Press::Box) {
                GameOther::changeGRAYNodeToWhite(item);
                setClickTargetNode(item);
                return true;
            }
            if (beginsWithUnderscore(name) || role.press == Press::Refused) return false;
            setClickTargetNode(item);
            decodeTouch();
            return true;
        }
    }
    // A press that hits no item may still land on the desk, which then serves as the click target
    // so that the finger can scroll the tray. Its role needs staysInTray, or an upward pull would
    // start dragging the desk itself.
    const char* deskName = trayDeskName();
    Node* desk =
        deskName ? GameReaderManager::getNodeFromParent(getReaderUINode(), deskName) : nullptr;
    if (desk && GameOther::getIsClickNode(desk, p)) {
        setClickTargetNode(desk);
        return true;
    }
    return false;
}

// --- Hold timer -----------------------------------------------------------------------

void ButtonMediator::decodeTouch() {
    // Must be cleared when arming: touchEnd leaves it true, and decodeTouchTimer gives up when it
    // finds it set.
    _isTouchMoved = false;
    unschedule(kHoldTimerKey);
    scheduleOnce([this](float dt) { decodeTouchTimer(dt); }, kHoldTime, kHoldTimerKey);
}

bool ButtonMediator::isHoldTimerArmed() const { return isScheduled(kHoldTimerKey); }

// Turns a press held in place into a drag. Releasing the finger does not unschedule the timer;
// touchEnd sets _isTouchMoved instead, which makes a late firing return early.
void ButtonMediator::decodeTouchTimer(float) {
    unschedule(kHoldTimerKey);
    if (_isTouchMoved || getDropIcon() || !_touch) return;
    _canPlayJumpSound = false;
    Node* target = getClickTargetNode();
    // Set before onDropBegin, and the click target is kept: from now on moves go to onDropMove,
    // and touchEnd still finds a target to finish with.
    setDropTargetNode(target);
    decodeYingZi(target, false);
    engine::log("66 onDropBegin");
    onDropBegin(_touch.get());
    // The tray may have been scrolled part of the way before the hold, and no scrolling happens
    // during a drag, so it is snapped now.
    decodePage(_touch->getLocation().x > _beganPos.x);
}

void ButtonMediator::setTouchNode(Touch* touch, Node* node) {
    // Starts a drag at once on a node of the caller's choice, with neither hold nor pull. Both
    // targets are set because touchEnd returns early without a click target.
    setClickTargetNode(node);
    setDropTargetNode(node);
    decodeYingZi(node, false);
    engine::log("504 onDropBegin");
    onDropBegin(touch);
}

// --- Touch moved ----------------------------------------------------------------------

void ButtonMediator::onTouchMoved(Touch* touch, Event* event) {
    if (!touch) return;
    const Vec2& location = touch->getLocation();
    // A move along one axis only does not count as moving off the press.
    if (location.x != _beganPos.x && location.y != _beganPos.y) _isTouchMoved = true;
    // Runs before the drop target is read, so a drag the room starts here through setTouchNode
    // gets this very move.
    if (RoomHooks* room = currentRoom()) room->roomTouchMoved(touch, event);
    if (getDropTargetNode()) {
        onDropMove(touch);
        return;
    }
    Node* target = getClickTargetNode();
    if (!target) return;

    const TrayRole role = trayRole(target->getName());
    // The finger must rise more than 40 while drifting less than 50 sideways. From (300, 100), a
    // move to (330, 141) lifts the item; (330, 140) is too low and (350, 141) too far across, so
    // those scroll instead.
    bool pulledUp = std::fabs(location.x - _beganPos.x) < 50.f && location.y > _beganPos.y + 40.f;
    if (!role.staysInTray && pulledUp && onVirtualDrop()) {
        setDropTargetNode(target);
        decodeYingZi(target, false);
        engine::log("223 onDropBegin");
        onDropBegin(touch);
        decodePage(location.x > _beganPos.x);
        _isDropOver = false;
        return;
    }

    _movedPos = location;
    if (role.holdsTray) return;

    if (getPageMaxNum() <= 1) return;
    if (RoomHooks* room = currentRoom(); room && !room->allowsTrayScroll()) return;
    Node* page = pageNode();
    Node* root = getReaderUINode();
    // The scale is a divisor below, so zero has to be ruled out.
    if (!page || !root || root->getScale() == 0.f) return;
    // The finger's travel is converted to the root's units: 30 at a scale of 0.5 moves the page by
    // 60. Nothing limits the position here; decodePage pulls an overshoot back on release.
    page->setPositionX(page->getPositionX() + (_movedPos.x - _pageScrollPos.x) / root->getScale());
    _pageScrollPos = location;
}

// --- Touch ended ----------------------------------------------------------------------

void ButtonMediator::onTouchEnded(Touch* touch, Event* event) {
    if (RoomHooks* room = currentRoom()) room->roomTouchEnded(touch, event);
    touchEnd(touch);
}

// The room's roomTouchEnded is not called for a cancelled touch; otherwise it ends like a release
// and can even count as a tap.
void ButtonMediator::onTouchCancelled(Touch* touch, Event*) { touchEnd(touch); }

void ButtonMediator::touchEnd(Touch* touch) {
    if (!touch) return;
    // The drop ends first, and the targets are read again after it because the handler may change
    // them.
    if (getDropTargetNode()) onDropEnd(touch);
    _isTouchMoved = true;
    Node* target = getClickTargetNode();
    if (!target) return;

    const Vec2& location = touch->getLocation();
    decodePage(location.x > _beganPos.x);

    const std::string name = target->getName();
    const TrayRole role = trayRole(name);
    using Press = TrayRole::Press;
    // Under 20 on both axes: (100, 100) to (119, 81) is a tap, (120, 100) is not.
    bool tap =
        std::fabs(_beganPos.x - location.x) < 20.f && std::fabs(_beganPos.y - location.y) < 20.f;
    if (tap) {
        // The nearest neighbour hops in place of the pressed item. The click target stays set
        // until the landing callback clears it, which keeps new touches out for the length of the
        // hop.
        if (role.press == Press::Flash || role.press == Press::Bottle) {
            Node* neighbour = decodeClickToJump();
            GameOther::changeGRAYNodeToWhite(target);
            // Without a neighbour there is no hop to end the press, so end it here.
            if (neighbour)
                onClickToJump(neighbour);
            else
                setClickTargetNode(nullptr);
            return;
        }
        // Both hops end in onClickToJumpCallBack. The first landing restores the target's shadow
        // and clears the target; the second then finds none and changes nothing more.
        if (role.hopsWith) {
            onClickToJump(target);
            if (target->getParent())
                onClickToJump(target->getParent()->getChildByName(role.hopsWith));
            return;
        }
        if (!getDropTargetNode()) onVirtualEnd(touch, name);
        // Read again because onVirtualEnd may have replaced or cleared the target.
        target = getClickTargetNode();
        // An item with an action still running must not hop: the hop returns to the position at
        // its start, which would be a point midway through that movement.
        if (target && !role.noShadow && target->getNumberOfRunningActions() == 0 &&
            !getDropTargetNode()) {
            onClickToJump(target);
            return;
        }
    }

    target = getClickTargetNode();
    if (target) {
        // Reached by releases that start no hop. By default the shadow is hidden, and with
        // _isIconFollowing it reappears after kShadowDelay; shadowShows brings it up at once.
        if (!trayRole(target->getName()).shadowShows) {
            Node* shadow = decodeYingZi(target, false);
            if (shadow && _isIconFollowing)
                shadow->runAction(
                    Sequence::create(DelayTime::create(kShadowDelay),
                                     CallFuncN::create([this](Node* n) { onEndYingzi(n); })));
        } else if (Node* shadow = decodeYingZi(target, true)) {
            GameOther::changeGRAYNodeToWhite(shadow);
        }
    }
    setClickTargetNode(nullptr);
}

// --- Shadows and hops -----------------------------------------------------------------

Node* ButtonMediator::decodeYingZi(Node* node, bool visible) {
    if (!node) return nullptr;
    const TrayRole role = trayRole(node->getName());
    if (role.noShadow) return nullptr;
    // An item "cup" has the shadow "_cup", looked for among its siblings, or among its own
    // children with shadowIsChild. Null means the role has no shadow or no such node was found.
    const std::string shadowName = "_" + node->getName();
    Node* shadow = nullptr;
    if (role.shadowIsChild)
        shadow = node->getChildByName(shadowName);
    else if (node->getParent())
        shadow = node->getParent()->getChildByName(shadowName);
    if (shadow) shadow->setVisible(visible);
    return shadow;
}

void ButtonMediator::onEndYingzi(Node* node) {
    if (node) node->setVisible(true);
}

// Finds the item horizontally nearest to the click target, over all trays of its group. Null when
// the target has no grandparent, the group is not found by name or no item qualifies.
Node* ButtonMediator::decodeClickToJump() {
    Node* target = getClickTargetNode();
    Node* root = getReaderUINode();
    if (!target || !root || !target->getParent() || !target->getParent()->getParent())
        return nullptr;
    Node* group =
        GameReaderManager::getNodeFromParent(root, target->getParent()->getParent()->getName());
    if (!group) return nullptr;
    // Item positions are relative to their tray, so the tray's own offset is added before
    // comparing: an item at 100 in a tray at 960 counts as 1060.
    float targetX = target->getParent()->getPositionX() + target->getPositionX();
    Node* candidate = nullptr;
    float best = 0.f;
    for (Node* tray : group->getChildren()) {
        for (Node* item : tray->getChildren()) {
            // Comparing local positions also rules out items of other trays that sit at the same x
            // within their tray.
            if (beginsWithUnderscore(item->getName()) ||
                item->getPositionX() == target->getPositionX())
                continue;
            if (item == target) continue;
            float distance = std::fabs(tray->getPositionX() + item->getPositionX() - targetX);
            // The first candidate is taken whatever its distance, as best means nothing until
            // then. The strict comparison keeps the earlier item on a tie.
            if (!candidate || distance < best) {
                candidate = item;
                best = distance;
            }
        }
    }
    return candidate;
}

void ButtonMediator::onClickToJump(Node* node) {
    hop(node, [this](Node*) { onClickToJumpCallBack(); });
}

void ButtonMediator::hop(Node* node, std::function<void(Node*)> landed) {
    // With a null node `landed` never runs, so a caller relying on it to clear the click target
    // must do that itself.
    if (!node) return;
    decodeYingZi(node, false);
    if (_canPlayJumpSound) GameSoundManager::getInstance()->playEffect("jump.mp3");
    // The jump's destination is the node's present position, so it rises by kHopHeight and comes
    // down where it started.
    node->runAction(Sequence::create(JumpTo::create(kHopTime, node->getPosition(), kHopHeight, 1),
                                     CallFuncN::create(std::move(landed))));
}

void ButtonMediator::onClickToJumpCallBack() {
    Node* target = getClickTargetNode();
    // For a bottle the shadow to restore is that of the sibling whose tag is one lower: a target
    // with tag 3 brings back the shadow of tag 2.
    if (target && trayRole(target->getName()).press == TrayRole::Press::Bottle) {
        if (Node* parent = target->getParent())
            if (Node* sibling = parent->getChildByTag(target->getTag() - 1))
                decodeYingZi(sibling, true);
    } else if (target) {
        decodeYingZi(target, true);
    }
    setClickTargetNode(nullptr);
}

// --- Tray pages -----------------------------------------------------------------------

void ButtonMediator::onInitPage() {
    if (getPageMaxNum() < 2) return;
    if (Node* page = pageNode()) {
        page->stopAllActions();
        // Starts on the last page and slides back to the first at x = 0; with three pages the
        // start is -2 * kPageWidth.
        page->setPositionX((1 - getPageMaxNum()) * kPageWidth);
        page->runAction(MoveTo::create(kIntroSlideTime, Vec2{0.f, page->getPositionY()}));
    }
    _curPage = 0;
    // A room that enters again builds its dots afresh rather than stacking a second row.
    if (_pageFlagLayer && _pageFlagLayer->getParent() == this) _pageFlagLayer->removeFromParent();
    _pageFlagLayer = nullptr;
    decodePageFlag();
}

// Snaps the tray to a whole page and updates _curPage, which is zero or negative: page k rests at
// x = -k * kPageWidth and is stored as -k.
void ButtonMediator::decodePage(bool towardsRight) {
    // Fewer than two pages (0 until the host sets the count) means no paging.
    if (getPageMaxNum() <= 1) return;
    int a = _curPage;
    if (Node* page = pageNode()) {
        float x = page->getPositionX();
        float y = page->getPositionY();
        float lastX = -kPageWidth * static_cast<float>(getPageMaxNum() - 1);
        float targetX = x;
        if (x > 0.f) {
            targetX = 0.f;
        } else if (x < lastX) {
            targetX = lastX;
        } else {
            int ix = static_cast<int>(x);
            int width = static_cast<int>(kPageWidth);
            // r is the distance past page boundary q, and the direction sets how much is enough.
            // At x = -(kPageWidth + 200), q is -1 and r is 200: a rightward finger settles on -1
            // since 200 < 654, a leftward one goes on to -2 since 200 >= 110.
            int r = (-ix) % width;
            int q = ix / width;
            int target = towardsRight ? (r < 654 ? q : q - 1) : (r < 110 ? q : q - 1);
            targetX = kPageWidth * static_cast<float>(target);
            a = target;
        }
        // The snap replaces any slide still running (the intro slide included).
        page->stopAllActions();
        Action* snap = MoveTo::create(kSnapTime, Vec2{targetX, y});
        // The tag lets onTouchBegan stop just this snap; the intro slide has none and runs on
        // through a press until decodePage stops it.
        snap->setTag(kPageSnapTag);
        page->runAction(snap);
    }
    if (a == _curPage) {
        _isPageChanged = false;
    } else {
        // The page and the flag are updated before the hook, so onVirtualPage already sees the new
        // page through getCurrentPage.
        _curPage = a;
        _isPageChanged = true;
        onVirtualPage();
    }
    decodePageFlag();
}

void ButtonMediator::decodePageFlag() {
    if (getPageMaxNum() <= 1) return;
    // The dots are built on the first call and only recoloured afterwards, so a changed page count
    // shows once onInitPage has dropped the old row.
    if (!_pageFlagLayer) {
        Layer* dots = Layer::create();
        addChild(dots);
        _pageFlagLayer = dots;
        float s = GameOther::getWindowSmallScale();
        float w = 0.f;
        for (int i = 0; i < getPageMaxNum(); ++i) {
            Sprite* dot = Sprite::create("dotBlue.png");
            dots->addChild(dot);
            dot->setAnchorPoint(Vec2{0.5f, 0.5f});
            // With a dot scale of 1 and s = 1 this gives 0.5 + 0.4 + 0.067, about 0.97.
            dot->setScale(dot->getScale() * 0.5f + s / 2.5f + s / 15.f);
            dot->setPosition(w, dot->getContentSize().height * dot->getScale() * 0.5f);
            w += dot->getContentSize().width * dot->getScale();
        }
        dots->setContentSize(Size{w, 0.f});
        dots->setPosition((Director::getInstance().getWinSize().width - w) * 0.5f, 0.f);
    }
    const std::vector<Node*>& dots = _pageFlagLayer->getChildren();
    // _curPage is negated to match the dot index: -2 lights the third dot.
    for (size_t i = 0; i < dots.size(); ++i)
        dots[i]->setColor(static_cast<int>(i) == -_curPage ? Color3B::white() : Color3B::gray());
}

// Hides the negative storage: callers get a page number counted from 0.
int ButtonMediator::getCurrentPage() { return std::abs(_curPage); }

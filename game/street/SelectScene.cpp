/*
 * Runs the scrolling street from which the rooms are entered. onRun builds the nodes and leaves
 * facades, clouds and the saved scroll position to timers with zero delay; motionStep then moves
 * the street each frame, touches stop that motion, and an idle timer restarts it. The fairy's
 * visit is a chain from startFairyArrival through fairyArrival, castSpell and showMession to
 * fairyLeave, which locks the street at its start and unlocks it at its end. The scroll position
 * and the request flags live in GameOther, so they outlast this layer when a room switch replaces
 * it.
 */
#include "game/street/SelectScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/ScrollView.h"
#include "game/app/GameSoundManager.h"
#include "game/app/RoomTable.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/HouseType.h"
#include "game/mediators/RoomHost.h"
#include "game/mission/MacheLayer.h"
#include "game/mission/MessionFinish.h"
#include "game/state/GameData.h"
#include "game/state/GameStatic.h"
#include "game/state/MessionAnswer.h"
#include "game/street/Mession.h"
#include "game/street/StreetFacades.h"

using namespace engine;

SelectScene* SelectScene::selectScene = nullptr;
const StaticReset kReset{[] { SelectScene::selectScene = nullptr; }};

namespace {

// Each timer has its own key, so one can be cancelled or queried without touching the others.
constexpr const char* kFacadeKey = "facades";
constexpr const char* kCloudKey = "clouds";
constexpr const char* kMotionKey = "motion";
constexpr const char* kEnterKey = "enterHouse";
constexpr const char* kIdleKey = "idle";
constexpr const char* kArrivalKey = "fairyArrival";
// Puts the request and the reward above the street's other children, which are added without an
// order of their own.
constexpr int kModalZ = 20;
constexpr float kFadeTime = 0.4f;

// The room host the street sits in (it may not be RoomHost::current() yet while the host
// builds its first room).
RoomHost* hostOf(const engine::Node* street) {
    if (auto* host = dynamic_cast<RoomHost*>(street->getParent())) return host;
    return RoomHost::current();
}

Node* menuOf(const engine::Node* street) {
    RoomHost* host = hostOf(street);
    return host ? host->menuLayerNode() : nullptr;
}

// The C library's 31-bit generator in [0, 1).
float randomUnit() { return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0); }

}  // namespace

SelectScene::~SelectScene() {
    // A new street may have registered itself before the old one is destroyed. In that case both
    // the pointer and the carriage callback belong to the new one and must stay.
    if (selectScene != this) return;
    selectScene = nullptr;
    MacheLayer::onLastGiftDelivered = nullptr;
}

void SelectScene::onEnter() {
    // The nodes are built first, so the reader node is already set when the base class enters.
    onRun();
    ButtonMediator::onEnter();
}

void SelectScene::onRun() {
    streetTouchOn = true;
    fadeBackground = nullptr;
    waitInertiaEnd = false;

    streetBgNode = GameReaderManager::getNodeReaderFile("bg_jiejing.csb", "center", 1);
    if (streetBgNode) addChild(streetBgNode);
    streetUINode = GameReaderManager::getNodeReaderFile("jiejing.csb", "center", 1);
    if (streetUINode) addChild(streetUINode);
    setReaderUINode(streetUINode);
    scrollView =
        dynamic_cast<ScrollView*>(GameReaderManager::getNodeFromParent(streetUINode, "ScrollView"));
    if (scrollView) {
        scrollView->setSwallowTouches(false);
        pageNode = GameReaderManager::getNodeFromParent(scrollView->getContainer(), "page");
    } else {
        logMissing("STREET",
                   "street: 'jiejing.csb' has no scroll view 'ScrollView'; the street stays still");
    }
    if (scrollView && !pageNode)
        logMissing("STREET", "street: the scroll view has no 'page'; no house can be entered");
    autoScrollOn = false;
    setSwallowTouches(false);

    // Runs from the scheduler after onRun has returned, so the carriage added below exists by the
    // time setupFacades wants to drive it.
    scheduleOnce([this](float dt) { setupFacades(dt); }, 0.f, kFacadeKey);
    schedule([this](float dt) { motionStep(dt); }, kMotionKey);
    scheduleOnce([this](float dt) { setupClouds(dt); }, 0.f, kCloudKey);

    // Must come before checkMessionResult, which clears isMession. While that flag is still set no
    // new visit is started, so a return from a mission does not bring the fairy and the reward
    // together.
    evaluatePrincessVisit();
    checkMessionResult();
    startMarkers();
    addCarriage();
    selectScene = this;
}

void SelectScene::evaluatePrincessVisit() {
    // A request not yet opened survives leaving the street: its button comes back at once, without
    // the fairy.
    if (GameOther::hasMession) {
        showMession();
        return;
    }
    if (GameOther::_isShowGirl >= 2 || GameOther::isplayChahua || GameOther::isMession) return;
    // With both flags set the visit is certain and skips the draw. They are cleared here so that
    // they force one visit only.
    if (GameOther::islastMakeup && GameOther::isMustShow) {
        GameOther::islastMakeup = false;
        GameOther::isMustShow = false;
        startFairyArrival();
        return;
    }
    if (fairyComes(randomUnit())) {
        GameOther::isMustShow = false;
        startFairyArrival();
    }
}

// True for draws below about 0.4, so two visits in five: 0.3 gives floor(1.5) = 1 and she comes,
// 0.5 gives floor(2.5) = 2 and she does not.
bool SelectScene::fairyComes(float r) { return static_cast<int>(std::floor(5.f * r)) <= 1; }

void SelectScene::checkMessionResult() {
    if (!GameOther::isMession) return;
    // Cleared before judging, so an outfit is judged once whether it is right or wrong. Only a
    // fully right one brings the reward.
    GameOther::isMession = false;
    if (!judgeMessionAnswer(GameOther::messions, *GameData::getInstance()).allRight()) return;
    if (RoomHost* host = hostOf(this)) host->showMenuButtons(false);
    if (MessionFinish* reward = MessionFinish::create()) addChild(reward, kModalZ, kTagModal);
}

void SelectScene::startMarkers() {
    for (int i = 1; i <= 5; ++i) {
        Node* marker = GameReaderManager::getNodeFromParent(pageNode, "button" + std::to_string(i));
        if (!marker) continue;
        // The turn takes no time, so the marker jumps 15 degrees every 0.2 s instead of gliding; a
        // full round is 24 jumps, or 4.8 s.
        marker->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.2f), RotateBy::create(0.f, 15.f))));
    }
}

void SelectScene::addCarriage() {
    carriageLayer = MacheLayer::create();
    if (!carriageLayer) {
        logMissing("STREET", "street: the carriage could not be built");
        return;
    }
    carriageLayer->setPositionY(carriageLayer->getPositionY() -
                                110.f * GameOther::getWindowBigScale());
    addChild(carriageLayer);
    // The callback is static and can outlive a street. It captures nothing and looks up
    // selectScene when it fires, so it reaches the street registered at that moment or none.
    MacheLayer::onLastGiftDelivered = [] {
        if (selectScene) selectScene->startMessionMove();
    };
}

// The direction is handed to macheRun as the wheel speed. Stopping sets that speed to 0, so the
// direction given with false does not matter.
void SelectScene::driveCarriage(bool run, int direction) {
    if (carriageLayer) carriageLayer->macheRun(run, direction);
}

bool SelectScene::isCarriageRunning() const { return carriageLayer && carriageLayer->_isRunning; }

// --- Per-frame steps ------------------------------------------------------------------

void SelectScene::setupFacades(float) {
    // Returns to the place saved by openRequest or enterHouse. The value is added to the current
    // offset, so this may run only once per build.
    moveContentBy(GameOther::jiejingPosx);
    StreetFacades::start(pageNode, streetBgNode);
    // While the picture story is still to be played, the street and the carriage stay at rest.
    if (!GameOther::isplayChahua) {
        autoScrollOn = true;
        driveCarriage(true, 1);
    }
}

void SelectScene::setupClouds(float) { StreetFacades::startClouds(streetBgNode); }

void SelectScene::motionStep(float) {
    if (autoScrollOn) {
        // The offset falls as the street moves left. With an inner width of 3000, an offset of
        // -1999 gives 2999 and one more step; at -2000 the sum is 3000, so the street rests and
        // the carriage stops. The step is one unit per frame, whatever the frame time.
        if (1000.f - getScrollX() < getInnerWidth())
            moveContentBy(-1.f);
        else
            driveCarriage(false, 1);
    }
    // After a touch the carriage keeps rolling while the scroll view glides and stops with it.
    // Without a scroll view it stops on the next frame.
    if (waitInertiaEnd && !(scrollView && scrollView->isGliding())) {
        driveCarriage(false, 1);
        waitInertiaEnd = false;
    }
    // Rounded to a whole pixel: half the scroll lands on half pixels every other frame, and a
    // backdrop off the pixel grid is resampled instead of copied row by row.
    if (streetBgNode) streetBgNode->setPositionX(std::round(getScrollX() * 0.5f + 204.f));
}

void SelectScene::updateMessionMove(float) {
    if (scrollView) scrollView->setTouchEnabled(false);
    // Rushes the street to its end in steps of 15 per frame before the room switch. Without a
    // scroll view both offset and width are 0, so 1200 < 0 fails and the switch happens at once.
    if (1200.f - getScrollX() < getInnerWidth()) {
        moveContentBy(-15.f);
        return;
    }
    // Stopped before the switch, so that the next frame cannot ask for the room a second time.
    unschedule(kMessionMoveKey);
    RoomHost::switchRoom(HOUSE_SHOW);
}

void SelectScene::startMessionMove() {
    schedule([this](float dt) { updateMessionMove(dt); }, kMessionMoveKey);
}

float SelectScene::getScrollX() const {
    return scrollView ? scrollView->getContentOffset().x : 0.f;
}

// The container's width as it appears on screen, scale included. The result is 0 without a
// container, which makes the end tests in motionStep and updateMessionMove count as reached.
float SelectScene::getInnerWidth() const {
    if (!scrollView || !scrollView->getContainer()) return 0.f;
    return scrollView->getContainer()->getContentSize().width *
           scrollView->getContainer()->getScaleX();
}

// Applies no limit of its own; the per-frame callers test for the end of the street before they
// call it.
void SelectScene::moveContentBy(float dx) {
    if (!scrollView) return;
    const Vec2 offset = scrollView->getContentOffset();
    scrollView->setContentOffset(Vec2{offset.x + dx, offset.y});
}

void SelectScene::scrollOnorOff(bool on) { autoScrollOn = on; }

bool SelectScene::isIdleTimerPending() const { return isScheduled(kIdleKey); }

// --- Touches --------------------------------------------------------------------------

bool SelectScene::requestButtonHit(const Vec2& p) const {
    Sprite* button = RoomHost::backButton();
    // The request button sits in the host's back button slot, where showMession puts it.
    // hasMession is tested too, so a sprite in that slot counts only while a request is waiting.
    return GameOther::hasMession && button && GameOther::getIsClickNode(button, p);
}

bool SelectScene::onTouchBegan(Touch* touch, Event*) {
    if (GameOther::isMessionAllOver) return false;
    const Vec2 p = touch->getLocation();
    // While the fairy is on her way only her request button, once shown, takes a touch.
    if (!streetTouchOn && !requestButtonHit(p)) return false;

    // An accepted touch takes over from the automatic motion. The idle timer goes as well, or it
    // could restart the street under the finger.
    unschedule(kIdleKey);
    autoScrollOn = false;
    driveCarriage(false, 1);

    if (requestButtonHit(p)) {
        openRequest();
        // Declining the touch means that no end follows, so no house is entered and no idle timer
        // starts. The street stays still behind the request.
        return false;
    }

    RoomHost* host = hostOf(this);
    if (host && host->offerTouchToMenu(touch)) return true;
    touchStart = touchPrev = touchLast = p;
    return true;
}

// Swaps the button for the request itself. The scroll position is saved here because the request's
// go button leaves for another room without passing through enterHouse.
void SelectScene::openRequest() {
    GameOther::jiejingPosx = getScrollX();
    GameOther::hasMession = false;
    if (RoomHost* host = hostOf(this)) host->showMenuButtons(false);
    if (Mession* request = Mession::create()) addChild(request, kModalZ, kTagModal);
    // Only hidden, not removed: fairyLeave may still be due and needs the pointer to finish the
    // visit and unlock the street.
    if (fairy) fairy->setVisible(false);
    fadeOutBackground();
}

void SelectScene::onTouchMoved(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    // Compared before touchLast is overwritten. A finger moving right gives -1; moving left, or
    // straight up or down, gives 1.
    driveCarriage(true, p.x > touchLast.x ? -1 : 1);
    touchPrev = touchLast = p;
}

void SelectScene::onTouchEnded(Touch* touch, Event*) {
    waitInertiaEnd = true;
    // A timer already pending is left alone, so it keeps its original time.
    if (!isIdleTimerPending())
        scheduleOnce([this](float dt) { idleTimer(dt); }, kIdleDelay, kIdleKey);

    const Vec2 p = touch->getLocation();
    // Only the horizontal distance decides between a tap and a drag; vertical movement does not
    // count.
    if (std::fabs(p.x - touchStart.x) >= kDragLimit) return;
    for (int tag = 1; tag <= 5; ++tag) {
        Node* house = pageNode ? pageNode->getChildByTag(tag) : nullptr;
        if (!house || !GameOther::getIsClickNode(house, p)) continue;
        log("72");
        GameSoundManager::getInstance()->playEffect("buttonup.mp3");
        // Blocks further taps until enterHouse has run. The host keeps the chosen door meanwhile,
        // and tags 1 to 5 become doors 0 to 4.
        streetTouchOn = false;
        if (RoomHost* host = hostOf(this)) host->setStreetDoor(tag - 1);
        // Put off to the scheduler, so the room is not switched from inside the touch callback.
        scheduleOnce([this](float dt) { enterHouse(dt); }, 0.f, kEnterKey);
        log("77");
    }
}

// A cancelled touch ends like a drag: it never enters a house.
void SelectScene::onTouchCancelled(Touch*, Event*) {
    waitInertiaEnd = true;
    if (!isIdleTimerPending())
        scheduleOnce([this](float dt) { idleTimer(dt); }, kIdleDelay, kIdleKey);
}

void SelectScene::enterHouse(float) {
    RoomHost* host = hostOf(this);
    const int slot = host ? host->streetDoor() : -1;
    log("333: %d", slot);
    RoomHost::setEnteredFromStreet(true);
    // Given back before the lookup: a door without a room, or -1 for no host, leaves the player on
    // the street with touches working.
    streetTouchOn = true;
    GameOther::jiejingPosx = getScrollX();
    // The house with tag t is the street door t - 1 of the room table.
    if (std::optional<houseType> room = RoomTable::roomOfStreetDoor(slot))
        RoomHost::switchRoom(*room);
}

void SelectScene::idleTimer(float) {
    if (GameOther::isMessionAllOver) return;
    // A carriage that is already moving needs no restart, so the automatic scrolling is left as it
    // is.
    if (!isCarriageRunning()) {
        driveCarriage(true, 1);
        scrollOnorOff(true);
    }
}

// --- The fairy and the request button ---------------------------------------------------

void SelectScene::startFairyArrival() {
    // Locks taps here and dragging on the next line; the end of fairyLeave releases both.
    streetTouchOn = false;
    if (scrollView) scrollView->setTouchEnabled(false);
    scheduleOnce([this](float dt) { fairyArrival(dt); }, 0.f, kArrivalKey);
}

void SelectScene::fairyArrival(float) {
    const Size win = Director::getInstance().getWinSize();
    if (!streetUINode) return;

    fadeBackground = Sprite::create("background.png");
    const Size picture = fadeBackground->getContentSize();
    fadeBackground->setAnchorPoint(Vec2{0.5f, 0.5f});
    fadeBackground->setPosition(win.width / 2.f, win.height / 2.f);
    // Cover the window whatever the picture's own size.
    fadeBackground->setScale(win.width / std::max(picture.width, 1.f),
                             win.height / std::max(picture.height, 1.f));
    // Starts fully transparent, so that the fade-in has something to raise.
    fadeBackground->setOpacity(0);
    streetUINode->addChild(fadeBackground);
    fadeBackground->runAction(FadeIn::create(kFadeTime));

    fairy = SkeletonAnimation::createWithFile("xiaoxiannv.json", "xiaoxiannv.atlas", 1.f);
    if (fairy) {
        streetUINode->addChild(fairy);
        fairy->setMix("chixu", "shifa", 3.2f);
        fairy->setMix("shifa", "chixu", 3.2f);
        fairy->setAnimation(0, "chixu", true);
        fairy->setPosition(900.f, 700.f);
        fairy->runAction(BezierTo::create(
            3.f, BezierConfig{Vec2{0.f, 630.f}, Vec2{129.f, 425.f}, Vec2{582.f, 665.f}}));
    }
    // The timeline runs on the street so that it goes on without a fairy skeleton.
    runAction(Sequence::create(DelayTime::create(4.f), CallFunc::create([this] {
                                   if (fairy) fairy->setAnimation(1, "shifa", false);
                               }),
                               DelayTime::create(2.f), CallFunc::create([this] { castSpell(); })));
}

// Mirrors the menu button across the window's middle at the same height: in a window 1136 wide, a
// menu button at x 60 puts the request button at x 1076.
Vec2 SelectScene::requestButtonPoint() const {
    const Size win = Director::getInstance().getWinSize();
    Sprite* menuButton = RoomHost::menuButton();
    if (!menuButton) {
        logWarningOnce("STREET", "menu button",
                       "street: no menu button to mirror; the request button goes top right");
        return Vec2{win.width - 55.f, win.height - 55.f};
    }
    const Vec2 at = menuButton->getPosition();
    return Vec2{win.width - at.x, at.y};
}

void SelectScene::castSpell() {
    const float s = GameOther::getWindowBigScale();
    // The spell flies in the menu layer because the request button is placed there too, so its end
    // point and the button's position mean the same spot.
    Node* parent = menuOf(this);
    if (!parent) parent = this;
    ParticleSystem* spell = ParticleSystem::create("xiannv_ios.plist");
    spell->setScale(s);
    spell->setPosition(482.f * s, (666.f - RoomHost::menuOffset()) * s);
    parent->addChild(spell);
    GameSoundManager::getInstance()->playEffect("mofabang.mp3");
    spell->runAction(Sequence::create(
        BezierTo::create(3.5f, BezierConfig{Vec2{250.f * s, 520.f * s}, Vec2{160.f * s, 650.f * s},
                                            requestButtonPoint()}),
        CallFunc::create([this] {
            showMession();
            // Runs on the street and not on the spell, because the spell removes itself right
            // after this callback.
            runAction(Sequence::create(DelayTime::create(1.4f),
                                       CallFunc::create([this] { fairyLeave(); })));
        }),
        RemoveSelf::create()));
}

void SelectScene::fairyLeave() {
    // The one place that unlocks the street after a visit. It clears the pointer before RemoveSelf
    // takes the node away, so later code does not reach a removed fairy.
    auto done = [this] {
        fairy = nullptr;
        streetTouchOn = true;
        if (scrollView) {
            scrollView->setTouchEnabled(true);
            scrollView->setSwallowTouches(false);
        }
        fadeOutBackground();
    };
    // Without a skeleton there is no flight to wait for, so the street is unlocked at once.
    if (!fairy) {
        done();
        return;
    }
    fairy->setScaleX(-fairy->getScaleX());
    const float width = streetUINode ? streetUINode->getContentSize().width : 0.f;
    // Far enough right for her whole box to leave the node: a width of 1136 and a box 200 wide
    // give x 1376.
    const Vec2 to{width + fairy->getBoundingBox().size.width + 40.f, fairy->getPositionY()};
    fairy->runAction(
        Sequence::create(MoveTo::create(1.5f, to), CallFunc::create(done), RemoveSelf::create()));
}

void SelectScene::fadeOutBackground() {
    // Both openRequest and fairyLeave come here, in either order. The test skips a backdrop that
    // has already faded out, and a street that had no visit.
    if (fadeBackground && fadeBackground->isVisible() && fadeBackground->getOpacity() > 0)
        fadeBackground->runAction(FadeOut::create(kFadeTime));
}

// Called when the spell lands and when a street is built with a request still waiting. The flag is
// set before the menu is looked up, so the request stays waiting even if no button can be placed.
void SelectScene::showMession() {
    GameOther::hasMession = true;
    Node* menu = menuOf(this);
    if (!menu) {
        logMissing("STREET", "street: no menu layer for the request button");
        return;
    }
    const float s = GameOther::getWindowBigScale();
    Sprite* button = Sprite::create("anniu15.png");
    RoomHost::setBackButton(button);
    button->setPosition(requestButtonPoint());
    button->setScale(0.f);
    menu->addChild(button);
    // The pulse never ends, so a callback starts it once the pop-in is over. One round lasts 0.2 +
    // 0.2 + 1 + 3 = 4.4 s. The callback runs on the button itself, so the captured pointer is
    // still valid then.
    button->runAction(Sequence::create(
        EaseElasticOut::create(ScaleTo::create(0.4f, s)), CallFunc::create([button, s] {
            button->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(0.2f), ScaleTo::create(0.2f, 0.7f),
                EaseElasticOut::create(ScaleTo::create(1.f, s)), DelayTime::create(3.f))));
        })));
}

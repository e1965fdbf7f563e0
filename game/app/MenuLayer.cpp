/*
 * Builds, opens, closes and answers the in-room menu. Touches enter through menuButton, which
 * builds the buttons on its first call and later tests them in a fixed order; a hit leads to a
 * press method or to backMenuFunc, and these change shared game state, the audio volumes or the
 * room. What refresh and back do comes from the current room's RoomTable entry. The button
 * pointers are static, so constructor, destructor and reset must keep them in step with the
 * current layer. A closing menu still counts as open until its timed removal has run.
 */
#include "game/app/MenuLayer.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/PrintScreen.h"
#include "game/app/RoomTable.h"
#include "game/app/StartScene.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/RoomHooks.h"
#include "game/state/GameData.h"
#include "game/state/GameStatic.h"

using namespace engine;

Sprite* MenuLayer::XMenuSprite = nullptr;
Sprite* MenuLayer::_XMenuSprite = nullptr;
Sprite* MenuLayer::homeMenuSprite = nullptr;
Sprite* MenuLayer::soundMenuSprite = nullptr;
Sprite* MenuLayer::refreshMenuSprite = nullptr;
Sprite* MenuLayer::photoMenuSprite = nullptr;
Sprite* MenuLayer::leftMenuSprite = nullptr;
// These pointers do not own their sprites, so a reset only clears them. A button added to the
// class needs an entry here, in the constructor and in the destructor.
const StaticReset kReset{[] {
    for (Sprite** button :
         {&MenuLayer::XMenuSprite, &MenuLayer::_XMenuSprite, &MenuLayer::homeMenuSprite,
          &MenuLayer::soundMenuSprite, &MenuLayer::refreshMenuSprite, &MenuLayer::photoMenuSprite,
          &MenuLayer::leftMenuSprite})
        *button = nullptr;
}};

namespace {
constexpr int kCollapseTag = 7301;
constexpr float kExpandTime = 1.f;
constexpr float kExpandPeriod = 0.2f;
constexpr float kCollapseTime = 0.2f;

void playButtonSound() { GameSoundManager::getInstance()->playEffect("buttonup.mp3"); }

// A null button is never hit, which covers rooms without a back or photo button and the fanned
// buttons of a closed menu.
bool hit(Sprite* button, const Vec2& p) { return button && GameOther::getIsClickNode(button, p); }

// The room the menu works for (the host's tag-1111 child); null when there is none, and the
// room's step is skipped then.
RoomHooks* currentRoom() {
    GameScene* host = GameScene::gameScene;
    return host ? host->currentRoom() : nullptr;
}

const RoomEntry& currentEntry() { return RoomTable::entry(GameScene::_houseIndex); }

void switchRoom(houseType house) { GameScene::setLoading(GameScene::gameScene, house, 0.f); }
}  // namespace

// XMenuSprite must start out null, because menuButton takes a null there as the sign that this
// layer's buttons are still to be built.
MenuLayer::MenuLayer() {
    XMenuSprite = nullptr;
    _XMenuSprite = nullptr;
    homeMenuSprite = nullptr;
    soundMenuSprite = nullptr;
    refreshMenuSprite = nullptr;
    photoMenuSprite = nullptr;
    leftMenuSprite = nullptr;
    win_ = Director::getInstance().getWinSize();
}

MenuLayer::~MenuLayer() {
    // The statics must not outlive the buttons of this layer (a home press replaces the
    // scene long before the next menu is built).
    for (Sprite** button : {&XMenuSprite, &_XMenuSprite, &homeMenuSprite, &soundMenuSprite,
                            &refreshMenuSprite, &photoMenuSprite, &leftMenuSprite})
        if (*button && (*button)->getParent() == this) *button = nullptr;
}

// The layer is moved to menuOffY on each call, so a changed banner offset takes effect with the
// next touch. The call that builds the buttons returns 1 even if it carries a touch, and that
// touch is not tested against them.
int MenuLayer::menuButton(Touch* touch, bool collapseOnly, bool, bool hasBack) {
    setPositionY(GameScene::menuOffY);
    if (!XMenuSprite) {
        buildButtons(hasBack);
        return 1;
    }
    if (!touch) return 0;
    const Vec2 p = touch->getLocation();

    // In this mode a touch anywhere closes an open menu, and with a closed menu no button is
    // tested, not even back.
    if (collapseOnly) {
        if (!isOpen()) return 0;
        collapse(true);
        return 1;
    }
    // The fanned buttons are tested before the menu button. They start from its position and
    // return to it, so where they overlap during a move the fanned button wins.
    if (isOpen()) {
        if (hit(homeMenuSprite, p)) {
            pressHome();
            return 1;
        }
        if (hit(soundMenuSprite, p)) {
            pressSound();
            return 1;
        }
        if (hit(refreshMenuSprite, p)) {
            pressRefresh();
            return 1;
        }
        if (hit(photoMenuSprite, p)) {
            pressPhoto();
            return 1;
        }
        if (hit(leftMenuSprite, p)) {
            backMenuFunc(leftMenuSprite);
            closeMenu();
            return 1;
        }
    }
    if (hit(XMenuSprite, p) || hit(_XMenuSprite, p)) {
        if (isOpen())
            collapse(true);
        else
            expand();
        return 1;
    }
    if (hit(leftMenuSprite, p)) {
        backMenuFunc(leftMenuSprite);
        return 1;
    }
    return 0;
}

void MenuLayer::buildButtons(bool hasBack) {
    const float s = GameOther::getWindowSmallScale();
    const float ws = win_.width / 768.f;
    // The top margin grows with the window: 10 units at a height of 1024 (top = 1014), 20 at 2048
    // (top = 2028).
    const float top = win_.height - 10.f * win_.height / 1024.f;

    XMenuSprite = Sprite::create("anniu3.png");
    const Size menuSize = XMenuSprite->getContentSize();
    XMenuSprite->setScale(s);
    XMenuSprite->setPosition(menuSize.width * s / 2.f + 10.f, top - menuSize.height * s / 2.f);
    addChild(XMenuSprite);

    _XMenuSprite = Sprite::create("anniu4.png");
    _XMenuSprite->setScale(s);
    // Both pictures are placed by the size of the first one, so they share one centre and the swap
    // in expand and collapse does not shift the button.
    _XMenuSprite->setPosition(menuSize.width * s / 2.f + 10.f, XMenuSprite->getPositionY());
    _XMenuSprite->setVisible(false);
    addChild(_XMenuSprite);

    if (hasBack) {
        leftMenuSprite = Sprite::create("anniu1.png");
        const Size backSize = leftMenuSprite->getContentSize();
        leftMenuSprite->setScale(s);
        leftMenuSprite->setPosition(win_.width - 10.f - backSize.width * ws / 2.f,
                                    top - backSize.height * s / 2.f);
        addChild(leftMenuSprite);
    }
}

void MenuLayer::expand() {
    playButtonSound();
    // The room's own panels make way (the workshop's buttons, the dress-up wardrobe).
    if (RoomHooks* room = currentRoom()) {
        room->moveJiazi(true);
        room->funcButtonHide();
    }

    XMenuSprite->setVisible(false);
    _XMenuSprite->setVisible(true);
    // A collapse still under way would remove the new buttons when it ends.
    stopActionByTag(kCollapseTag);

    const float s = GameOther::getWindowSmallScale();
    const Vec2 origin = XMenuSprite->getPosition();
    const Size menuSize = XMenuSprite->getContentSize();
    // One row of the fan. With a menu picture 80 high and a scale of 1, h is 90, so sound lands
    // 90, refresh 180 and photo 270 below the menu button.
    const float h = menuSize.height * s + 10.f;
    // Each button starts on the menu button and moves by its offset; the elastic easing swings
    // past the target before it settles.
    auto fanOut = [&](const char* picture, const Vec2& offset) {
        Sprite* button = Sprite::create(picture);
        button->setScale(win_.width / 768.f);
        button->setPosition(origin);
        addChild(button);
        button->runAction(
            EaseElasticOut::create(MoveBy::create(kExpandTime, offset), kExpandPeriod));
        return button;
    };
    homeMenuSprite = fanOut("anniu10.png", Vec2{menuSize.width * s + 10.f, 0.f});
    soundMenuSprite = fanOut(StartScene::isSound ? "anniu5.png" : "anniu6.png", Vec2{0.f, -h});
    refreshMenuSprite = fanOut("anniu7.png", Vec2{0.f, -2.f * h});
    // In rooms without a photo button the pointer stays null, and hit, collapse and
    // removeOpenButtons skip it.
    if (currentEntry().menuPhoto) photoMenuSprite = fanOut("anniu8.png", Vec2{0.f, -3.f * h});
}

void MenuLayer::collapse(bool withSound) {
    // A collapse under way is not started again (its click would play twice).
    if (!isOpen() || getActionByTag(kCollapseTag)) return;
    if (withSound) playButtonSound();
    if (XMenuSprite) XMenuSprite->setVisible(true);
    if (_XMenuSprite) _XMenuSprite->setVisible(false);

    const Vec2 origin = XMenuSprite ? XMenuSprite->getPosition() : Vec2{};
    for (Sprite* button : {homeMenuSprite, soundMenuSprite, refreshMenuSprite, photoMenuSprite}) {
        if (!button) continue;
        // The fan-out may still be running; left alive, its MoveBy would work against the move
        // back to the menu button.
        button->stopAllActions();
        button->runAction(MoveTo::create(kCollapseTime, origin));
    }
    // The buttons go when their moves end; timed on the layer so the removal does not run
    // inside an action of a button it removes.
    stopActionByTag(kCollapseTag);
    Action* removal = runAction(Sequence::create(
        DelayTime::create(kCollapseTime), CallFunc::create([this] { removeOpenButtons(); })));
    // The tag is what the check at the top of collapse looks for, so without it a second collapse
    // could start during the 0.2 s.
    removal->setTag(kCollapseTag);

    // The room's panels are told to return as the collapse starts, not when the buttons are gone.
    if (RoomHooks* room = currentRoom()) {
        room->moveJiazi(false);
        room->funcButtonShow();
    }
}

void MenuLayer::removeOpenButtons() {
    for (Sprite** button :
         {&homeMenuSprite, &soundMenuSprite, &refreshMenuSprite, &photoMenuSprite}) {
        if (!*button) continue;
        Sprite* gone = *button;
        *button = nullptr;
        gone->removeFromParent();
    }
}

// Silent, because the presses that end here have already played a sound of their own.
void MenuLayer::closeMenu() { collapse(false); }

void MenuLayer::setButtonShow(bool show) {
    if (leftMenuSprite) leftMenuSprite->setVisible(show);
    if (XMenuSprite) XMenuSprite->setVisible(show);
}

void MenuLayer::pressHome() {
    GameOther::clearEffect();
    playButtonSound();
    Director::getInstance().replaceScene(StartScene::createScene(true));
    GameSoundManager::getInstance()->stopAllEffect();
    GameOther::jiejingPosx = -1.f;
}

void MenuLayer::pressSound() {
    playButtonSound();
    AudioEngine& audio = AudioEngine::getInstance();
    // Volume and picture are both chosen from the old value of isSound, so the flag is flipped
    // only after them. With sound on, the volumes go to 0, the picture becomes anniu6.png and
    // isSound ends up false.
    const float volume = StartScene::isSound ? 0.f : 1.f;
    audio.setBackgroundMusicVolume(volume);
    audio.setEffectsVolume(volume);
    const char* picture = StartScene::isSound ? "anniu6.png" : "anniu5.png";
    StartScene::isSound = !StartScene::isSound;

    Sprite* replacement = Sprite::create(picture);
    replacement->setPosition(soundMenuSprite->getPosition());
    replacement->setScale(GameOther::getWindowSmallScale());
    addChild(replacement);
    soundMenuSprite->removeFromParent();
    // The static must name the new sprite before closeMenu runs, since collapse moves and later
    // removes whatever it points to.
    soundMenuSprite = replacement;
    closeMenu();
}

// The data of the current room is reset first and the switch goes to the same house index, so the
// room is rebuilt from the fresh data.
void MenuLayer::pressRefresh() {
    GameOther::clearEffect();
    switch (currentEntry().refresh) {
        case RoomRefresh::DressupData:
            GameData::getInstance()->initDressupData();
            break;
        case RoomRefresh::MakeupData:
            GameData::getInstance()->initMakeupData();
            break;
        case RoomRefresh::StreetOffset:
            GameOther::jiejingPosx = -1.f;
            break;
        case RoomRefresh::RoomOnly:
            break;
    }
    GameSoundManager::getInstance()->stopAllEffect();
    playButtonSound();
    switchRoom(GameScene::_houseIndex);
    GameSoundManager::getInstance()->stopAllEffect();
}

void MenuLayer::pressPhoto() {
    // The photo layer is opened before the collapse tells the room to bring its panels back.
    PrintScreen::open();
    closeMenu();
}

// The entry is read and the room's data is stored before switchRoom, because setLoading changes
// the house index at once and currentEntry() would then describe the new room.
void MenuLayer::backMenuFunc(Node* button) {
    if (button) button->runAction(ScaleTo::create(0.2f, 0.9f * GameOther::getWindowSmallScale()));
    playButtonSound();
    RoomHooks* room = currentRoom();
    switch (currentEntry().back) {
        case RoomBack::Nothing:
            break;
        case RoomBack::SaveBagAndReturn:
            if (room) room->saveBagInfo();
            // The bag room returns to where it was entered from: the street or the dress-up room.
            switchRoom(GameScene::backIsEnterStreet ? HOUSE_STREET : HOUSE_DRESSUP);
            break;
        case RoomBack::StoreFaceAndLeave:
            if (room) room->decodePrintScreenFace();
            switchRoom(HOUSE_STREET);
            GameOther::islastMakeup = true;
            break;
        case RoomBack::CheckMessionOrStreet:
            // While isMession is set, back stays in this room and leaves the next step to the
            // room's checkMession.
            if (GameOther::isMession) {
                if (room) room->checkMession();
                break;
            }
            switchRoom(HOUSE_STREET);
            break;
        case RoomBack::ToStreet:
            switchRoom(HOUSE_STREET);
            break;
    }
}

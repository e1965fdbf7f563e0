/*
 * Hosts one room at a time as tagged child layers and swaps rooms inside the same scene. A switch
 * starts in setLoading, which notes the room being left and the next house, then passes through
 * delayUpdate and replaceUpdate to replaceLayer, which drops the old layers and calls
 * initRoomContent again. The house, the last room, the street flag and the menu offset are
 * statics, so they outlive a scene; kHostStatics lists them for dumps and resets. Rooms reach this
 * state through the RoomHost functions defined here.
 */
#include "game/app/GameScene.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "game/app/ADManager.h"
#include "game/app/GameBGLayer.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameMain.h"
#include "game/app/GameSoundManager.h"
#include "game/app/MenuLayer.h"
#include "game/app/PrintScreen.h"
#include "game/app/RoomTable.h"
#include "game/app/StartScene.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/RoomHooks.h"
#include "game/rooms/SavedBagStore.h"
#include "game/street/ChahuaLayer.h"

using namespace engine;

GameScene* GameScene::gameScene = nullptr;
houseType GameScene::_houseIndex = HOUSE_DRESSUP;
int GameScene::selectHouseLastIndex = 0;
bool GameScene::backIsEnterStreet = false;
float GameScene::menuOffY = 0.f;

namespace {
// Made before any code can touch the statics above (same file), so each entry keeps the
// definition's value as its initial value.
const houseType kInitialHouse = GameScene::_houseIndex;
const std::vector<GameStatic> kHostStatics = {
    GameStatic::custom(
        "GameScene.gameScene", [] { return StateValue{GameScene::gameScene != nullptr}; }, nullptr,
        [] { GameScene::gameScene = nullptr; }),
    GameStatic::custom(
        "GameScene._houseIndex",
        [] { return StateValue{static_cast<int>(GameScene::_houseIndex)}; },
        [](const StateValue& value) {
            // A restored value must be an int and a house the table knows; otherwise the static
            // keeps its value and false reports the refusal.
            const int* house = std::get_if<int>(&value);
            if (!house || !RoomTable::isHouse(*house)) return false;
            GameScene::_houseIndex = static_cast<houseType>(*house);
            return true;
        },
        [] { GameScene::_houseIndex = kInitialHouse; }),
    GameStatic::value("GameScene.selectHouseLastIndex", GameScene::selectHouseLastIndex),
    GameStatic::value("GameScene.backIsEnterStreet", GameScene::backIsEnterStreet),
    GameStatic::value("GameScene.menuOffY", GameScene::menuOffY),
};
}  // namespace

const std::vector<GameStatic>& GameScene::hostStatics() { return kHostStatics; }

Scene* GameScene::createScene(houseType house) {
    _houseIndex = house;
    Scene* scene = Scene::create();
    if (GameScene* host = GameScene::create()) scene->addChild(host);
    return scene;
}

GameScene* GameScene::create() { return createAutoreleased<GameScene>(); }

GameScene::~GameScene() {
    if (gameScene == this) gameScene = nullptr;
}

bool GameScene::init() {
    if (!Layer::init()) return false;
    SavedBagStore::startEmpty(savedBags_);
    streetHouseSlot = 1;
    // Set before the room is built, so a room that asks lastRoom during its construction in a new
    // host gets -1, meaning none.
    selectHouseLastIndex = -1;
    initRoomContent();
    return true;
}

void GameScene::onEnter() {
    Layer::onEnter();
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) { onKeyReleased(static_cast<int>(key)); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
}

void GameScene::onKeyReleased(int key) {
    if (static_cast<KeyCode>(key) != KeyCode::Back) return;
    // From the street, back replaces the whole scene with the title; from other rooms it only
    // swaps the layers inside this one.
    if (_houseIndex == HOUSE_STREET) {
        Director::getInstance().replaceScene(StartScene::createScene(true));
        return;
    }
    // A story layer left from the street keeps the player where they are.
    if (getChildByTag(kTagModal)) return;
    // Every room, a mission's wardrobe too, is left for the street with no saving step;
    // the street judges a mission's answer when it is built. Only the menu's back button
    // checks.
    setLoading(gameScene, HOUSE_STREET, 0.f);
}

RoomHost* RoomHost::current() { return GameScene::gameScene; }
bool RoomHost::enteredFromStreet() { return GameScene::backIsEnterStreet; }
void RoomHost::setEnteredFromStreet(bool fromStreet) { GameScene::backIsEnterStreet = fromStreet; }
int RoomHost::lastRoom() { return GameScene::selectHouseLastIndex; }
void RoomHost::forgetLastRoom() { GameScene::selectHouseLastIndex = -1; }
void RoomHost::switchRoom(houseType house) {
    GameScene::setLoading(GameScene::gameScene, house, 0.f);
}
engine::Sprite* RoomHost::backButton() { return MenuLayer::leftMenuSprite; }
void RoomHost::setBackButton(engine::Sprite* button) { MenuLayer::leftMenuSprite = button; }
engine::Sprite* RoomHost::menuButton() { return MenuLayer::XMenuSprite; }
float RoomHost::menuOffset() { return GameScene::menuOffY; }

RoomHooks* GameScene::currentRoom() { return dynamic_cast<RoomHooks*>(getChildByTag(kTagRoom)); }

Node* GameScene::backdrop() { return getChildByTag(kTagBackdrop); }

Node* GameScene::effectLayer() { return getChildByTag(kTagEffects); }

// True means the menu used the touch; false lets it go on to the room, also when there is no menu.
bool GameScene::offerTouchToMenu(Touch* touch) {
    if (!menuLayer) return false;
    if (menuLayer->menuButton(touch, false, menuFlag, menuHasBack) != 0) return true;
    // A touch away from an open menu closes it and still reaches the room.
    menuLayer->menuButton(touch, true, menuFlag, menuHasBack);
    return false;
}

void GameScene::closeMenu() {
    if (menuLayer) menuLayer->closeMenu();
}

Node* GameScene::menuLayerNode() { return menuLayer; }

void GameScene::showMenuButtons(bool shown) {
    if (menuLayer) menuLayer->setButtonShow(shown);
}

void GameScene::initRoomContent() {
    const houseType house = _houseIndex;
    const RoomEntry& entry = RoomTable::entry(house);

    bgLayer = GameBGLayer::create(house);
    if (bgLayer) addChild(bgLayer, 0, kTagBackdrop);

    GameMain* girlLayer = GameMain::create();
    if (girlLayer) addChild(girlLayer, 1, kTagGirlLayer);
    Node* girlNode = girlLayer ? girlLayer->girlNode : nullptr;

    GameSoundManager::getInstance()->playBgSound(entry.music);
    const RoomClass& roomClass = RoomTable::roomClass(house);
    // A missing factory or a failed build leaves room null, and the backdrop, menu and effects are
    // still set up around it.
    Node* room = roomClass.create ? roomClass.create(entry.pageMaxNum, girlNode) : nullptr;
    if (room)
        room->setTag(kTagRoom);
    else
        logMissing("GAME", "room %s could not be built; the room stays empty",
                   roomClass.name.c_str());

    // Captured by value because the callback runs a second later, after this function has
    // returned.
    const bool amob = entry.amobInterstitial;
    runAction(Sequence::create(DelayTime::create(1.f), CallFunc::create([amob] {
                                   ADManager::showBanner();
                                   if (amob)
                                       ADManager::showAmobInterstial();
                                   else
                                       ADManager::showCBInterstial();
                               })));

    if (entry.storyLayer && GameOther::isplayChahua) {
        if (ChahuaLayer* story = ChahuaLayer::create()) addChild(story, 20, kTagModal);
    }

    createMenuLayer(entry.menuBack, entry.menuBack);

    // Cleared so that getInstance makes a new layer: when one scene follows another, the old
    // host's effect layer may still exist under its own parent.
    GameEffectLayer::_s_instance = nullptr;
    addChild(GameEffectLayer::getInstance(), 11, kTagEffects);

    // Order 2 draws the room over the backdrop (0) and the girl layer (1) but under the menu (10)
    // and the effects (11).
    if (room) addChild(room, 2);
    // Set last, so while a new host builds its first room, gameScene does not yet point to it, and
    // a setLoading call from that room's factory would not reach this host.
    gameScene = this;
}

void GameScene::createMenuLayer(bool flag, bool hasBack) {
    menuFlag = flag;
    menuHasBack = hasBack;
    menuLayer = MenuLayer::create();
    if (!menuLayer) return;
    addChild(menuLayer, 10, kTagMenu);
    menuLayer->menuButton(nullptr, false, flag, hasBack);
}

void GameScene::setMenuButtonVisiable(bool visible) {
    if (menuLayer) menuLayer->setVisible(visible);
}

// Only schedules the switch, so the room that asked for it is still there when this returns.
void GameScene::setLoading(Node* parent, houseType house, float delay) {
    if (!gameScene) {
        logWarning("GAME", "room switch to %d without a room host; skipped",
                   static_cast<int>(house));
        return;
    }
    // Must read _houseIndex before it is overwritten below. Going from house 3 to house 5 records
    // 3, or -1 when the street flag is set.
    selectHouseLastIndex = backIsEnterStreet ? -1 : static_cast<int>(_houseIndex);
    // A photo of the room being left must not stay on top of the next one.
    PrintScreen::closeWithRoom();
    GameScene* host = gameScene;
    host->schedule([host](float elapsed) { host->delayUpdate(elapsed); }, delay, "delayUpdate");
    // From here the static names the next room, though the old one stays up until replaceLayer, at
    // least 0.2 seconds later.
    _houseIndex = house;
    host->loadingParent = parent;
}

void GameScene::delayUpdate(float) {
    setMenuButtonVisiable(false);
    // Scheduled functions repeat, so each stage takes itself off by its key on its first run;
    // otherwise this one would keep adding loading pictures.
    unschedule("delayUpdate");
    ADManager::hideBanner();

    if (loadingParent) {
        Size win = Director::getInstance().getWinSize();
        Sprite* loading = Sprite::create("loading.png");
        loading->setName("setloading");
        loading->setPosition(win.width / 2, win.height / 2);
        loading->setScale(GameOther::getWindowBigScale());
        loadingParent->addChild(loading, 100);
        // The picture has none of the tags replaceLayer removes, so on the host it would stay over
        // the new room if it did not remove itself.
        loading->runAction(Sequence::create(DelayTime::create(0.2f), RemoveSelf::create()));
    }
    schedule([this](float elapsed) { replaceUpdate(elapsed); }, 0.2f, "replaceUpdate");
}

void GameScene::replaceUpdate(float) {
    unschedule("replaceUpdate");
    replaceLayer();
}

void GameScene::replaceLayer() {
    GameSoundManager::getInstance()->stopAllEffect();
    for (int tag : {kTagBackdrop, kTagRoom, kTagGirlLayer, kTagMenu, kTagEffects}) {
        if (Node* child = getChildByTag(tag)) removeChild(child);
    }
    // Until the new menu exists, closeMenu and the other menu calls see null and do nothing,
    // instead of using the removed layer.
    bgLayer = nullptr;
    menuLayer = nullptr;
    initRoomContent();
}

/*
 * Builds the dress-up room, decides which part of it answers a touch and drives its timed steps,
 * while GirlOutfit does the actual dressing. onRun loads the two UI trees before nodes are looked
 * up in them, creates the girl, collects the saved bag pictures and then starts shoe mode or the
 * wardrobe; turnIntoWardrobe is the way into the wardrobe. A new touch meets the room's touch flag
 * first, then shoe mode, and in the wardrobe the mission button, the clip panel and the function
 * buttons in that order. Later moves and ends go to the shoe tools before the base class.
 */
#include "game/rooms/DressUpMediator.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "game/app/ADManager.h"
#include "game/app/GameMain.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/RoomHost.h"
#include "game/mediators/SpineNode.h"
#include "game/mission/ShowMession.h"
#include "game/state/GameStatic.h"

using namespace engine;

DressUpMediator* DressUpMediator::dressupMediatorInstance = nullptr;
const StaticReset kReset{[] { DressUpMediator::dressupMediatorInstance = nullptr; }};

namespace {

// Puts the card above the UI trees and the mission button, which are added with the default order.
constexpr int kModalZ = 20;
constexpr const char* kUpdateBagKey = "updateBag";
constexpr const char* kUpdateBiyanKey = "updateBiyan";
constexpr const char* kBannerKey = "banner";

}  // namespace

DressUpMediator::DressUpMediator() { _faceRotationBase = GirlOutfit::kFaceRotationBase; }

DressUpMediator::~DressUpMediator() = default;

// --- Set-up -----------------------------------------------------------------------------

void DressUpMediator::onEnter() {
    // Reset before onRun, which may open the bag list at once: jiaziMoveIn returns early while
    // _isJiaziIn is true, and the panel would stay outside.
    _isJiaziIn = false;
    _isTouchEnabled = true;
    onRun();
    ButtonMediator::onEnter();
}

void DressUpMediator::onExit() { ButtonMediator::onExit(); }

void DressUpMediator::onRun() {
    GameMain* girlLayer = GameMain::gameMainInstance;

    // The function buttons on the left and the clip panel, out of sight on the right.
    _leftUINode = GameReaderManager::getNodeReaderFile("dressup_ui.csb", "left_center", 2);
    if (_leftUINode) addChild(_leftUINode);
    _jiaziNode = GameReaderManager::getNodeReaderFile("dressup_jiazi.csb", "right_center", 2);
    if (_jiaziNode) {
        addChild(_jiaziNode);
        // Shifts the panel by half its scaled width: 300 wide at scale 0.8 moves 120 to the right.
        // jiaziMoveIn and jiaziMoveOut slide by the same amount, so all three must change
        // together.
        _jiaziNode->setPositionX(_jiaziNode->getPositionX() + _jiaziNode->getContentSize().width *
                                                                  _jiaziNode->getScaleX() / 2.f);
        _jiaziNode->setVisible(false);
    }
    if (!_leftUINode || !_jiaziNode)
        logMissing("DRESSUP", "dressup_ui.csb or dressup_jiazi.csb missing; the wardrobe is bare");
    if (girlLayer) {
        girlLayer->uiNode1 = _leftUINode;
        girlLayer->uiNode2 = _jiaziNode;
    }

    initAnimation();
    _outfit.addBagHolder();

    // May be null when the layout lacks it; the touch code and initListContent both test for that.
    _quyuNode = GameReaderManager::getNodeFromParent(_jiaziNode, "quyu_dressup");
    showAs(dressupMediatorInstance);

    // Needed before autoOpenList, whose bag list takes its length from these pictures.
    initListSpriteVector();
    initData();
    addFace();

    // Settled before autoOpenList, because initListContent chooses its area, its icon frame and
    // the panel slide by this flag.
    _isShoesMode = RoomHost::enteredFromStreet();
    if (_isShoesMode)
        initShoesMode();
    else
        turnIntoWardrobe();

    autoOpenList();
    schedule([this](float dt) { updateBag(dt); }, kUpdateBagKey);
}

void DressUpMediator::turnIntoWardrobe() {
    // Has to come first: funcButtonShow returns at once while the flag is set.
    _isShoesMode = false;
    if (_girlSkeleton) _girlSkeleton->setPosition(0.f, 0.f);
    funcButtonShow();
    addJewel();
    // The null test keeps a second button out, and with it a second shift of the back button.
    if (GameOther::isMession && !_messionHint) addMessionHint();
}

void DressUpMediator::initAnimation() {
    _outfit.createGirl(getPlayerNode(), 0);
    _girlSkeleton = _outfit.girl();
    _hairSkeleton = _outfit.hair();
    // Coming from the street, she waits one window width to the left, at x = -1136 in a window
    // 1136 wide, until turnIntoWardrobe puts her at 0.
    if (_girlSkeleton && RoomHost::enteredFromStreet())
        _girlSkeleton->setPosition(-Director::getInstance().getWinSize().width, 0.f);
}

// The references keep the pictures alive between openings of the bag list, which hands the same
// sprites to new icons each time. Without a host the count is 0 and the list later has only its
// first entry.
void DressUpMediator::initListSpriteVector() {
    _bagSprites.clear();
    RoomHost* host = RoomHost::current();
    const int count = host ? static_cast<int>(host->savedBags().size()) : 0;
    for (int i = 0; i < count; ++i)
        if (Sprite* bag = getBagSprite(i)) _bagSprites.emplace_back(bag);
}

void DressUpMediator::initData() {
    // The order counts: buttonTouch uses a name's place here as index into kButtonLists, so
    // "button4_dressup" at place 3 opens the dress list.
    _buttonNames.clear();
    for (int i = 1; i <= 5; ++i) _buttonNames.push_back("button" + std::to_string(i) + "_dressup");
}

void DressUpMediator::addFace() {
    // A mission is answered in the girl's own face.
    if (GameOther::isMession) return;
    _biyanSprite = _outfit.addFace();
    // Runs every 3 seconds. During a mission the sprite stays null and nothing is scheduled.
    if (_biyanSprite) schedule([this](float dt) { updateBiyan(dt); }, 3.f, kUpdateBiyanKey);
}

void DressUpMediator::addMessionHint() {
    Sprite* back = RoomHost::backButton();
    const float big = GameOther::getWindowBigScale();
    if (back) {
        back->setTexture("anniu11.png");
        back->setPositionX(back->getPositionX() - 10.f);
    }
    // Read after the shift above: a back button at 900 now stands at 890 and the hint goes to 895.
    const float backX = back ? back->getPositionX() : Director::getInstance().getWinSize().width;
    _messionHint = Sprite::create("anniu15.png");
    _messionHint->setPosition(backX + 5.f, 740.f * big);
    _messionHint->setScale(big);
    // One round lasts 4.4 seconds. ScaleTo sets absolute values, so the window scale must be part
    // of both targets.
    _messionHint->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.2f), ScaleTo::create(0.2f, 0.7f * big),
        EaseElasticOut::create(ScaleTo::create(1.f, big)), DelayTime::create(3.f))));
    if (GameMain* girlLayer = GameMain::gameMainInstance) girlLayer->uiNode3 = _messionHint;
    addChild(_messionHint);
}

void DressUpMediator::autoOpenList() {
    auto bannerLater = [this] {
        scheduleOnce([](float) { ADManager::showBanner(); }, 1.f, kBannerKey);
    };
    switch (RoomHost::lastRoom()) {
        case HOUSE_PURSE:
            addJewel();
            // Forgotten so that the same return from the purse room does not open the bag list
            // again.
            RoomHost::forgetLastRoom();
            initListContent(kListBag);
            bannerLater();
            break;
        case -1:
            bannerLater();
            break;
        default:
            addJewel();
            break;
    }
}

// --- Dressing ----------------------------------------------------------------------------

void DressUpMediator::dressUp(Sprite* sprite, const std::string& slot, int index, bool playSound) {
    _outfit.dressUp(sprite, slot, index, playSound);
}

void DressUpMediator::addJewel() {
    // Reads the same set of fields that wearPick writes, so the girl wears the mission's picks
    // during a mission and her everyday ones otherwise.
    _outfit.addJewel(GameOther::isMession ? GirlOutfit::Fields::Mession
                                          : GirlOutfit::Fields::Normal);
}

Sprite* DressUpMediator::getBagSprite(int i) { return GirlOutfit::getBagSprite(i); }

void DressUpMediator::setBagSprite(int i) { _outfit.setBagSprite(i); }

// --- Touches -----------------------------------------------------------------------------

std::optional<bool> DressUpMediator::roomTouchBeforeMenu(Touch* touch) {
    // An empty result means no answer here; false refuses the touch while the room is switched
    // off, as checkMession does.
    if (!_isTouchEnabled) return false;
    if (_isShoesMode) return shoesTouchBeforeMenu(touch);
    return std::nullopt;
}

std::optional<bool> DressUpMediator::roomTouchBegan(Touch* touch, Event*) {
    if (_isShoesMode) return shoesTouchBegan(touch);
    const Vec2 p = touch->getLocation();
    if (_messionHint && GameOther::getIsClickNode(_messionHint, p)) {
        if (RoomHost* host = RoomHost::current()) host->showMenuButtons(false);
        // checkMession looks for this tag, so the check cannot open over this card.
        if (ShowMession* card = ShowMession::createScene(false)) addChild(card, kModalZ, kModalTag);
        return true;
    }
    // Must precede jiaziMoveOut, which closes the panel when a touch hits no function button;
    // otherwise touching a list item would close its list.
    if (_isJiaziIn && _quyuNode && GameOther::getIsClickNode(_quyuNode, p, true)) return true;
    if (judgeListMove()) return true;
    if (jiaziMoveOut(touch) != 0) return true;
    // Reached only when jiaziMoveOut found no open panel to deal with.
    buttonTouch(_beganPos, false);
    return false;
}

// Moves and ends matter only while a shoe tool or a list icon is held.
void DressUpMediator::onTouchMoved(Touch* touch, Event* event) {
    if (!getClickTargetNode() && !getDropTargetNode()) return;
    if (shoesTouchMoved(touch)) return;
    ButtonMediator::onTouchMoved(touch, event);
}

void DressUpMediator::onTouchEnded(Touch* touch, Event* event) {
    if (!getClickTargetNode() && !getDropTargetNode()) return;
    if (shoesTouchEnded(touch, event)) return;
    ButtonMediator::onTouchEnded(touch, event);
}

void DressUpMediator::onTouchCancelled(Touch* touch, Event* event) {
    if (!getClickTargetNode() && !getDropTargetNode()) return;
    // A cancelled touch takes the same end step as a lifted finger, marked by the null event.
    if (shoesTouchEnded(touch, nullptr)) return;
    ButtonMediator::onTouchCancelled(touch, event);
}

// A list icon pulled out of its list is only held, gray, until the finger lets go.
void DressUpMediator::onBeginTouch(Sprite* sprite, Touch*, int) {
    if (!sprite) return;
    // Without a held node the move and end handlers above would drop the rest of this touch.
    setDropTargetNode(sprite);
    sprite->setVisible(true);
    sprite->setColor(Color3B{166, 166, 166});
}

void DressUpMediator::onMoveTouch(Touch*, Sprite*, int) {}

void DressUpMediator::onEndTouch(Touch*, Sprite*, int) { onEndCallBackManural(); }

void DressUpMediator::onTouchListBegan(Sprite* sprite, Touch*, int) {
    if (sprite) sprite->setColor(Color3B{166, 166, 166});
}

void DressUpMediator::onListClick(Sprite* sprite, int index) {
    if (!_isTouchEnabled) return;
    wearPick(sprite, index);
}

void DressUpMediator::checkMession() {
    // One card at a time: the request shown again, or the check already under way.
    if (getChildByTag(kModalTag)) return;
    if (RoomHost* host = RoomHost::current()) host->showMenuButtons(false);
    // The wardrobe stays still while the card marks the answer and leaves.
    if (ShowMession* card = ShowMession::createScene(true)) {
        // Done only once a card exists, so a failed creation does not lock the room.
        setRoomTouchEnabled(false);
        addChild(card, kModalZ, kModalTag);
    }
}

// --- Per-frame steps ---------------------------------------------------------------------

void DressUpMediator::updateBag(float) { _outfit.updateBag(Vec2{0.f, -3.f}); }

void DressUpMediator::updateBiyan(float) { _outfit.updateBiyan(); }

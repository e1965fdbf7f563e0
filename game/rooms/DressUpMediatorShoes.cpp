// Shoe mode: the room entered from its house on the street first mends a broken shoe. A
// towel flies in and wipes two dirt spots, a magic wand follows and heals two cracks, the
// broken heel gives way to a whole one, and the player picks a heel and a toe from two
// lists. The done button (the menu's left button) then turns the room into the wardrobe
// with the girl wearing the new shoe. Progress lives in the nodes: a spot is done when it
// is hidden, so lifting the finger keeps what was wiped or healed.
#include <cmath>
#include <cstdio>

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameSoundManager.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/Names.h"
#include "game/mediators/RoomHost.h"
#include "game/mediators/SpineNode.h"
#include "game/rooms/DressUpMediator.h"
#include "game/state/GameData.h"

using namespace engine;

namespace {

constexpr const char* kTowel = "maojin_shoes";
constexpr const char* kWand = "mobang_shoes";
constexpr const char* kDirt[2] = {"zangwu_1_shoes", "zangwu_2_shoes"};
constexpr const char* kCracks[2] = {"liehen_1_shoes", "liehen_2_shoes"};
constexpr const char* kPlainShoe = "shoes1_chushi_shoes";
constexpr const char* kUpdateShoesKey = "updateShoes";
// Half the square root of 2: the tools' tips sit diagonally up and left of the finger.
constexpr float kTipDiagonal = 0.7071f;
// Each move event takes this much opacity from every spot under the tool's tip.
constexpr int kWipeStep = 5;
constexpr float kPullUp = 50.f;
constexpr float kShadowDelay = 0.3f;
constexpr float kFlightTime = 1.f;
constexpr float kGrowTime = 0.4f;

Size winSize() { return Director::getInstance().getWinSize(); }

FiniteTimeAction* bezierTo(float t, Vec2 c1, Vec2 c2, Vec2 end) {
    return BezierTo::create(t, BezierConfig{c1, c2, end});
}

// Grows a node from its current scale to the big scale with the elastic bounce every
// button of this mode uses.
FiniteTimeAction* growToBig() {
    return EaseElasticOut::create(ScaleTo::create(kGrowTime, GameOther::getWindowBigScale()));
}

// A node's place (its position) in the space of `into`.
Vec2 placeIn(Node* into, Node* node) {
    if (!node || !node->getParent()) return Vec2{};
    return into->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
}

// The check mark is a frame of the letter sheet the title loads; a picture file of that
// name stands in when no sheet has it.
Sprite* checkMark() {
    constexpr const char* kName = "duihao_zhuzi_necklace.png";
    if (SpriteFrameCache::getInstance().getSpriteFrameByName(kName))
        return Sprite::createWithSpriteFrameName(kName);
    return Sprite::create(kName);
}

bool allHidden(Node* a, Node* b) { return (!a || !a->isVisible()) && (!b || !b->isVisible()); }

}  // namespace

// --- Set-up ------------------------------------------------------------------------------

void DressUpMediator::initShoesMode() {
    _shoesNode = GameReaderManager::getNodeReaderFile("dressup_shoes.csb", "bottom", 0);
    if (_shoesNode) {
        addChild(_shoesNode);
    } else {
        // Without the shoe there is nothing to mend: the room is the wardrobe at once.
        logMissing("DRESSUP", "dressup_shoes.csb missing; shoe repair skipped");
        turnIntoWardrobe();
        return;
    }
    GameData* data = GameData::getInstance();
    data->setXiegengIndex(0);
    data->setXiejianIndex(0);
    _isShoesMode = true;
    // The wardrobe's buttons wait for the shoe to be done.
    if (Node* buttons = GameReaderManager::getNodeFromParent(_leftUINode, "weidianji"))
        buttons->setVisible(false);
    if (Sprite* done = RoomHost::backButton()) {
        done->setTexture("anniu2.png");
        done->setVisible(false);
    }
    scheduleOnce([this](float dt) { updateShoes(dt); }, 0.f, kUpdateShoesKey);
}

Node* DressUpMediator::shoesChild(const char* name) const {
    return GameReaderManager::getNodeFromParent(_shoesNode, name);
}

Node* DressUpMediator::shoesListArea() const {
    return GameReaderManager::getNodeFromParent(shoesChild("dikuang_shoes"), "quyu_dikuang_shoes");
}

bool DressUpMediator::isShoeTool(Node* node) const {
    return node && _shoesNode && (node == shoesChild(kTowel) || node == shoesChild(kWand));
}

// The towel flies in along its curve, spinning once, to its resting place.
void DressUpMediator::updateShoes(float) {
    unschedule(kUpdateShoesKey);
    Node* towel = shoesChild(kTowel);
    if (!towel) {
        logMissing("DRESSUP", "no towel '%s' in dressup_shoes.csb", kTowel);
        return;
    }
    towel->setVisible(true);
    towel->setPositionX(-200.f);
    towel->setRotation(-369.f);
    towel->runAction(
        Spawn::create(RotateTo::create(kFlightTime, 1.f),
                      bezierTo(kFlightTime, {320.f, 750.f}, {650.f, 450.f}, {94.f, 164.f})));
}

void DressUpMediator::showMofabang() {
    Node* wand = shoesChild(kWand);
    if (!wand) {
        logMissing("DRESSUP", "no wand '%s' in dressup_shoes.csb", kWand);
        return;
    }
    wand->setVisible(true);
    wand->setPositionX(wand->getPositionX() + 100.f);
    wand->runAction(
        Spawn::create(RotateBy::create(kFlightTime, 360.f),
                      bezierTo(kFlightTime, {320.f, 750.f}, {600.f, 450.f}, {703.5f, 214.f})));
}

DropMediator::DragLook DressUpMediator::toolLook(const std::string& name) {
    DragLook look;
    if (name == kWand) look.tilt = -30.f;
    return look;
}

ButtonMediator::TrayRole DressUpMediator::boxRole(const std::string& name) {
    TrayRole role;
    if (contains(name, "wangguanbox_wanghou_dressup")) {
        role.press = TrayRole::Press::Box;
        role.shadowShows = true;
    }
    return role;
}

// --- Touches -----------------------------------------------------------------------------

std::optional<bool> DressUpMediator::shoesTouchBeforeMenu(Touch* touch) {
    Sprite* done = RoomHost::backButton();
    if (done && GameOther::getIsClickNode(done, touch->getLocation())) {
        shoesDone();
        return true;
    }
    return std::nullopt;
}

bool DressUpMediator::shoesTouchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();

    for (const char* name : {kTowel, kWand}) {
        Node* tool = shoesChild(name);
        if (tool && GameOther::getIsClickNode(tool, p) && tool->getNumberOfRunningActions() == 0) {
            setClickTargetNode(tool);
            decodeTouch();
            return true;
        }
    }

    Node* check = getChildByTag(kCheckMarkTag);
    if (check && GameOther::getIsClickNode(check, p) && check->getNumberOfRunningActions() == 0) {
        check->setScale(check->getScale() * 0.9f);
        check->runAction(Sequence::create(growToBig(), CallFunc::create([this, check] {
                                              initListContent(kListToe);
                                              GameOther::toolsFadeOut(check, kGrowTime, nullptr);
                                          })));
    }
    return false;
}

bool DressUpMediator::shoesTouchMoved(Touch* touch) {
    Node* tool = getClickTargetNode();
    if (!isShoeTool(tool)) return false;
    if (getDropTargetNode()) {
        onDropMove(touch);
        return true;
    }
    const Vec2 p = touch->getLocation();
    // As on every tray: a move along both axes is a move off the press, so the hold waits.
    if (p.x != _beganPos.x && p.y != _beganPos.y) _isTouchMoved = true;
    if (std::fabs(p.x - _beganPos.x) < kPullUp && p.y > _beganPos.y + kPullUp) {
        setDropTargetNode(tool);
        decodeYingZi(tool, false);
        onDropBegin(touch);
        return true;
    }
    _pageScrollPos = _movedPos = p;
    return true;
}

bool DressUpMediator::shoesTouchEnded(Touch* touch, Event*) {
    Node* tool = getClickTargetNode();
    if (!isShoeTool(tool)) return false;
    touchEnd(touch);
    if (Node* shadow = decodeYingZi(tool, false))
        shadow->runAction(Sequence::create(DelayTime::create(kShadowDelay), Show::create()));
    setClickTargetNode(nullptr);
    return true;
}

// The done button: the shoe slides away and the girl comes in wearing it.
void DressUpMediator::shoesDone() {
    const float width = winSize().width;
    if (Sprite* back = RoomHost::backButton()) {
        back->setTexture("anniu1.png");
        back->setScale(0.5f);
        back->runAction(growToBig());
    }
    _isShoesMode = false;
    if (Node* check = getChildByTag(kCheckMarkTag); check && check->isVisible())
        check->setVisible(false);
    if (_shoesNode)
        _shoesNode->runAction(EaseBackOut::create(MoveBy::create(kFlightTime, {width, 0.f})));
    if (_girlSkeleton)
        _girlSkeleton->runAction(
            Sequence::create(EaseBackOut::create(MoveBy::create(kFlightTime, {width, 0.f})),
                             CallFunc::create([this] { funcButtonShow(); })));
    else
        funcButtonShow();
    addJewel();
}

// --- The tools ---------------------------------------------------------------------------

void DressUpMediator::onVirtualDropBegin(Touch* touch) {
    if (!_shoesNode) return;
    GameOther::arrowGuide1(_shoesNode, Vec2{182.f, 431.f}, kArrowTags[0]);
    GameOther::arrowGuide1(_shoesNode, Vec2{373.f, 431.f}, kArrowTags[1]);
    Node* tool = getDropTargetNode();
    if (tool == shoesChild(kTowel)) {
        GameSoundManager::getInstance()->playLoopEffect("mabu.mp3");
    } else if (tool == shoesChild(kWand)) {
        Sprite* icon = getDropIcon();
        GameEffectLayer* effects = GameEffectLayer::getInstance();
        if (icon && effects) {
            // The sparkle rides on the icon; each move puts it back on the tip.
            const Size size = icon->getContentSize();
            effects->addParticleSystemQuad(
                GameOther::getPlatformPlist("xiannv"), tool,
                Vec2{size.width * (1.f - kTipDiagonal), size.height * kTipDiagonal}, icon, false,
                0.f);
        }
        if (touch) toolsFuncTumo(touch);
    }
}

void DressUpMediator::onVirtualDropMove(Touch* touch) { toolsFuncTumo(touch); }

void DressUpMediator::onVirtualDropEnd(Touch*) {
    DrawImageManager::getInstance()->onEndTouch();
    Node* tool = getDropTargetNode();
    if (!tool || !_shoesNode) return;
    if (tool == shoesChild(kTowel))
        GameSoundManager::getInstance()->stopLoopEffect("mabu.mp3");
    else if (tool == shoesChild(kWand))
        if (GameEffectLayer* effects = GameEffectLayer::getInstance())
            effects->removeParticleSystemQuad(tool);
}

// The tool's tip: up and left of the finger by the icon's diagonal (the towel's half).
void DressUpMediator::toolsFuncTumo(Touch* touch) {
    Sprite* icon = getDropIcon();
    Node* tool = getDropTargetNode();
    if (!touch || !icon || !tool || !_shoesNode) return;
    const Vec2 p = touch->getLocation();
    const Size size = icon->getContentSize();
    const Vec2 scale = GameOther::getNodeToParentScale(icon);
    if (tool == shoesChild(kTowel)) {
        const Vec2 tip{p.x - 0.5f * size.width * kTipDiagonal * scale.x,
                       p.y + size.height * kTipDiagonal * scale.y};
        for (const char* name : kDirt) cachu(shoesChild(name), tip);
        if (_isIconFollowing && allHidden(shoesChild(kDirt[0]), shoesChild(kDirt[1])))
            endOfWiping();
    } else if (tool == shoesChild(kWand)) {
        const Vec2 tip{p.x - size.width * kTipDiagonal * scale.x,
                       p.y + size.height * kTipDiagonal * scale.y};
        if (GameEffectLayer* effects = GameEffectLayer::getInstance())
            effects->moveParticleSystemQuad(tool, icon->convertToNodeSpace(tip));
        for (const char* name : kCracks) cachu(shoesChild(name), tip);
        if (_isIconFollowing && allHidden(shoesChild(kCracks[0]), shoesChild(kCracks[1])))
            endOfHealing();
    }
}

void DressUpMediator::cachu(Node* node, const Vec2& point) {
    if (!node || !GameOther::getIsClickNode(node, point)) return;
    // The wand sounds once per crack: on the first touch, while it is still whole.
    if (getDropTargetNode() == shoesChild(kWand) && node->getOpacity() == 255)
        GameSoundManager::getInstance()->playEffect("mofabang.mp3");
    const int opacity = static_cast<int>(node->getOpacity()) - kWipeStep;
    if (opacity > 0) {
        node->setOpacity(static_cast<uint8_t>(opacity));
        return;
    }
    node->setOpacity(0);
    node->setVisible(false);
    circleParticleEffect(this, placeIn(this, node), GameOther::getWindowSmallScale());
}

void DressUpMediator::endOfWiping() {
    _isIconFollowing = false;
    GameSoundManager::getInstance()->stopLoopEffect("mabu.mp3");
    yanhuaParticleEffect(this, placeIn(this, shoesChild("shoes_shoes")));
    Sprite* icon = getDropIcon();
    if (!icon) return;
    icon->runAction(
        Sequence::create(bezierTo(kFlightTime, {650.f, 450.f}, {320.f, 750.f}, {-200.f, 164.f}),
                         CallFunc::create([this] {
                             showMofabang();
                             // Removes the icon; the towel stays hidden, its work done.
                             onEndCallBackManural();
                             setClickTargetNode(nullptr);
                         })));
}

void DressUpMediator::endOfHealing() {
    _isIconFollowing = false;
    GameOther::toolsFadeOut(shoesChild("duangen_shoes"), kFlightTime, nullptr);
    GameOther::toolsFadeIn(shoesChild(kPlainShoe), kFlightTime, nullptr);
    yanhuaParticleEffect(this, placeIn(this, shoesChild("shoes_shoes")));
    if (GameEffectLayer* effects = GameEffectLayer::getInstance())
        effects->removeParticleSystemQuad(shoesChild(kWand));

    auto openHeelList = [this] {
        initListContent(kListHeel);
        const float big = GameOther::getWindowBigScale();
        Sprite* done = RoomHost::backButton();
        if (!getChildByTag(kCheckMarkTag)) {
            Sprite* check = checkMark();
            const float x = done ? done->getPositionX() : winSize().width - 60.f * big;
            check->setPosition(x, 182.f * big);
            check->setScale(0.f);
            addChild(check, 1, kCheckMarkTag);
            check->runAction(growToBig());
        }
        onEndCallBackManural();
        setClickTargetNode(nullptr);
        if (done) {
            done->setVisible(true);
            done->setScale(0.5f);
            done->runAction(growToBig());
        }
    };
    // The list frame rises from below its own height once the wand has gone.
    auto raiseFrame = [this, openHeelList] {
        Node* frame = shoesChild("dikuang_shoes");
        if (!frame) {
            openHeelList();
            return;
        }
        const float height = frame->getContentSize().height;
        frame->setVisible(true);
        frame->setPositionY(frame->getPositionY() - height);
        frame->runAction(
            Sequence::create(MoveBy::create(0.6f, {0.f, height}), CallFunc::create(openHeelList)));
    };
    Sprite* icon = getDropIcon();
    if (!icon) {
        raiseFrame();
        return;
    }
    icon->runAction(Sequence::create(
        Spawn::create(RotateBy::create(kFlightTime, 360.f),
                      bezierTo(kFlightTime, {320.f, 750.f}, {600.f, 450.f}, {903.5f, 214.f})),
        CallFunc::create(raiseFrame)));
}

// --- The heel and toe lists ----------------------------------------------------------------

void DressUpMediator::onShoesListClick(Sprite* sprite, int index) {
    GameData* data = GameData::getInstance();
    // Without the shoe on screen (the wardrobe) a heel or toe goes straight onto the girl.
    if (!_shoesNode) {
        const bool heel = DropMediator::_curListType == kListHeel;
        dressUp(sprite, heel ? "shoes1_dressup" : "shoes2_dressup", index + 1, true);
        heel ? data->setXiegengIndex(index + 1) : data->setXiejianIndex(index + 1);
        return;
    }
    if (DropMediator::_curListType == kListHeel) {
        dressFlyUp(sprite, "shoes1_%d_shoes.png", index + 1, true);
        data->setXiegengIndex(index + 1);
    } else if (DropMediator::_curListType == kListToe) {
        dressFlyUp(sprite, "shoes2_%d_shoes.png", index + 1, true);
        data->setXiejianIndex(index + 1);
    }
}

// The picked picture flies from its icon onto its holder on the shoe and stays there alone.
void DressUpMediator::dressFlyUp(Sprite* icon, const char* pattern, int number, bool playSound) {
    if (playSound) GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
    const bool heel = DropMediator::_curListType == kListHeel;
    Node* target = shoesChild(heel ? "shoes1_shoes" : "shoes2_shoes");
    char file[64];
    std::snprintf(file, sizeof file, pattern, number);
    Sprite* flying = Sprite::create(file);
    if (!flying || !target || !target->getParent()) {
        logMissing("DRESSUP", "no %s for %s; the pick is only recorded",
                   flying ? "holder on the shoe" : "picture", file);
        if (icon) GameOther::changeGRAYNodeToWhite(icon);
        return;
    }
    const Vec2 to = placeIn(this, target);
    const Vec2 from = icon && icon->getParent() ? placeIn(this, icon) : to;
    flying->setPosition(from);
    flying->setScale(0.f);
    addChild(flying, 2);
    const std::string name = file;
    flying->runAction(
        Sequence::create(Spawn::create(MoveTo::create(0.5f, to),
                                       ScaleTo::create(0.5f, GameOther::getWindowBigScale())),
                         CallFunc::create([this, target, flying, name] {
                             target->removeAllChildren();
                             if (Sprite* worn = GameOther::cloneSprite(flying)) {
                                 worn->setScale(1.f);
                                 worn->setPosition(0.f, 0.f);
                                 worn->setName(name);
                                 target->addChild(worn);
                             }
                             if (Node* plain = shoesChild(kPlainShoe)) plain->setVisible(false);
                             if (DropMediator::_curListType == kListToe)
                                 if (Sprite* done = RoomHost::backButton()) done->setVisible(true);
                         }),
                         RemoveSelf::create()));
    if (icon) GameOther::changeGRAYNodeToWhite(icon);
}

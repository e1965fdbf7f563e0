/*
 * Runs a stage where the dressed girl and a boy stand, with buttons for the photo, the boy and the
 * stage lights. Entering builds the characters, buttons, particles and face, then starts the timed
 * steps for the bag, the blink and the music skeletons. A touch that begins on a character makes
 * it the click target and stores the finger's offset; moves drag that target, and a touch that
 * ends as a tap mirrors it. The node names given at set-up decide which offset and which turn
 * apply. Missing skeletons and scenery are logged and the rest goes on without them.
 */
#include "game/rooms/ShowMediator.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "game/app/GameMain.h"
#include "game/app/GameSoundManager.h"
#include "game/app/PrintScreen.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/RoomHost.h"
#include "game/mediators/SpineNode.h"
#include "game/state/GameStatic.h"

using namespace engine;

ShowMediator* ShowMediator::dressupMediatorInstance = nullptr;
// The reset only clears the pointer and deletes nothing, so a new run inside one process does not
// start with the last run's stage.
const StaticReset kReset{[] { ShowMediator::dressupMediatorInstance = nullptr; }};

namespace {

constexpr int kGirlZ = 5;
constexpr float kMusicSecondDelay = 7.f;
constexpr const char* kMusicMarker = "donghua5_show_dressup";
constexpr const char* kUpdateBagKey = "updateBag";
constexpr const char* kUpdateBiyanKey = "updateBiyan";
constexpr const char* kUpdateMusicKey = "updateMusic";
constexpr const char* kSecondMusicKey = "secondMusic";

// The backdrop's scenery (the backdrop's child with tag 1), where the stage's particle
// holder and the music marker live.
Node* backdropScenery() {
    RoomHost* host = RoomHost::current();
    Node* backdrop = host ? host->backdrop() : nullptr;
    // Null when the host, the backdrop or the tagged child is missing, so both callers test the
    // result before looking inside.
    return backdrop ? backdrop->getChildByTag(1) : nullptr;
}

void installLogListeners(SkeletonAnimation* skeleton, bool logStart = true) {
    skeleton->setStartListener([](int) { log("start kaichang animation"); });
    skeleton->setEndListener([](int) { log("end kaichang animation"); });
    if (logStart) log("go kaichang animation");
}

// A button of the stage: placed at `at` on the reference screen, pulsing forever.
Sprite* pulsingButton(const char* picture, const Vec2& at) {
    // One factor serves position and scale: at 0.5 the spot (711, 287.5) becomes (355.5, 143.75)
    // and the pulse runs between 0.5 and 0.55.
    const float small = GameOther::getWindowSmallScale();
    Sprite* button = Sprite::create(picture);
    button->setPosition(at * small);
    button->setScale(small);
    // ScaleTo targets are absolute, so both carry the factor; a bare 1.1 and 1 would undo the
    // screen fit on the first beat.
    button->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(1.f, 1.1f * small), ScaleTo::create(1.f, small))));
    return button;
}

}  // namespace

ShowMediator::ShowMediator() { _faceRotationBase = GirlOutfit::kFaceRotationBase; }

// Defined here, where ParticleSystem is a complete type: the header only forward-declares it, and
// destroying _particles releases references to it.
ShowMediator::~ShowMediator() = default;

// --- Set-up -----------------------------------------------------------------------------

void ShowMediator::onEnter() {
    // The stage is filled first, so the children made in onRun are already there when the base
    // class enters.
    onRun();
    ButtonMediator::onEnter();
}

void ShowMediator::onExit() { ButtonMediator::onExit(); }

void ShowMediator::onRun() {
    // The girl is created before the other calls on _outfit (bag holder, jewels, face), which add
    // to her.
    initAnimation();
    initAnimationMan();
    _outfit.addBagHolder();
    addJewel();
    showAs(dressupMediatorInstance);

    initButtons();
    // The photo layer hides the stage's buttons (this room) while it is open.
    if (GameMain* girlLayer = GameMain::gameMainInstance) girlLayer->uiNode1 = this;

    initParticles();
    addFace();
    schedule([this](float dt) { updateBag(dt); }, kUpdateBagKey);
    scheduleOnce([this](float dt) { updateMusic(dt); }, 0.f, kUpdateMusicKey);
}

void ShowMediator::initAnimation() {
    _outfit.createGirl(getPlayerNode(), kGirlZ);
    _girlSkeleton = _outfit.girl();
    _hairSkeleton = _outfit.hair();
    // onTouchMoved and endTouch compare this name; under another one she could be picked up but
    // neither dragged nor turned.
    if (_girlSkeleton) _girlSkeleton->setName("girlNode");
}

void ShowMediator::initAnimationMan() {
    _boySkeleton = nullptr;
    Node* stage = getPlayerNode();
    SpineNode* boy =
        stage ? SpineNode::createWithFile("nanrenwu.json", "nanrenwu.atlas", 1.f) : nullptr;
    // On failure _boySkeleton stays null. The touch code tests for that, so a press on the boy
    // button then does nothing.
    if (!boy) {
        logMissing("SHOW", "nanrenwu skeleton missing; the boy is not shown");
        return;
    }
    boy->setName("boyNode");
    stage->addChild(boy);
    _boySkeleton = boy;
    _boySkeleton->setAnimation(0, "nashidongzuo", true);
    installLogListeners(_boySkeleton);
    _boySkeleton->setPosition(boyOffStagePosition());
}

Vec2 ShowMediator::boyOffStagePosition() {
    // callBoy moves him left by one window width, so at a width of 960 he walks from x 870 to x
    // -90.
    return Vec2{Director::getInstance().getWinSize().width - 90.f, -450.f};
}

void ShowMediator::initButtons() {
    _photoButton = pulsingButton("anniu16.png", Vec2{711.f, 287.5f});
    addChild(_photoButton);
    _boyButton = pulsingButton("anniu12.png", Vec2{709.f, 86.f});
    addChild(_boyButton);
    _particleButton = pulsingButton("anniu14.png", Vec2{708.5f, 187.f});
    addChild(_particleButton);
}

void ShowMediator::initParticles() {
    Node* scenery = backdropScenery();
    Node* holder = scenery ? scenery->getChildByTag(1) : nullptr;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Particle_" + std::to_string(i + 1);
        auto* particle =
            holder ? dynamic_cast<ParticleSystem*>(holder->getChildByName(name)) : nullptr;
        // Null is stored too, so a missing effect keeps its place in the cycle as a dark step.
        _particles[i] = particle;
        if (!particle) {
            logMissing("SHOW", "the backdrop has no %s; that stage light stays dark", name.c_str());
            continue;
        }
        particle->setTexture("lizi" + std::to_string(i + 1) + ".png");
        // Only the first effect is left running, which matches _particleState 0 below.
        if (i > 0) particle->stopSystem();
    }
    _particleState = 0;
}

void ShowMediator::addJewel() {
    // Once every mission is done she wears the last mission outfit.
    _outfit.addJewel(GameOther::isMessionAllOver ? GirlOutfit::Fields::Mession
                                                 : GirlOutfit::Fields::Normal);
}

void ShowMediator::dressUp(Sprite* sprite, const std::string& slot, int index, bool playSound) {
    _outfit.dressUp(sprite, slot, index, playSound);
}

Sprite* ShowMediator::getBagSprite(int i) { return GirlOutfit::getBagSprite(i); }

void ShowMediator::setBagSprite(int i) { _outfit.setBagSprite(i); }

void ShowMediator::addFace() {
    // Without a made-up face she keeps her own, and nothing blinks.
    _biyanSprite = _outfit.addFace();
    if (_biyanSprite) schedule([this](float dt) { updateBiyan(dt); }, 3.f, kUpdateBiyanKey);
}

// --- Touches -----------------------------------------------------------------------------

std::optional<bool> ShowMediator::roomTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    _touchPoints = {p, p, p};
    // Buttons are tested before the characters, so a character dragged over a button cannot take
    // its presses. The girl is tested before the boy and wins where they overlap.
    if (_photoButton && GameOther::getIsClickNode(_photoButton, p)) {
        PrintScreen::open();
        return false;
    }
    if (_boyButton && GameOther::getIsClickNode(_boyButton, p)) {
        // A second press while he walks falls into that walk and does nothing.
        if (_boySkeleton && !_boySkeleton->getActionByTag(kBoyMoveTag)) callBoy();
        return false;
    }
    if (_particleButton && GameOther::getIsClickNode(_particleButton, _touchPoints[0])) {
        switchParticles();
        return false;
    }
    if (_girlSkeleton && GameOther::getIsSkeletonkNode2(_girlSkeleton, p)) {
        setClickTargetNode(_girlSkeleton);
        // Keeping the offset stops her from jumping to the finger: touched at (300, 400) while
        // standing at (250, 100) it is (50, 300), and a move to (320, 410) puts her at (270, 110).
        _girlOffset = stagePoint(p) - _girlSkeleton->getPosition();
        return true;
    }
    if (_boySkeleton && GameOther::getIsSkeletonkNode(_boySkeleton, p)) {
        setClickTargetNode(_boySkeleton);
        _boyOffset = stagePoint(p) - _boySkeleton->getPosition();
        return true;
    }
    return false;
}

void ShowMediator::onTouchMoved(Touch* touch, Event*) {
    Node* target = getClickTargetNode();
    if (!target) return;
    const Vec2 p = touch->getLocation();
    // Slot 0 is left alone, because endTouch measures the tap from it.
    _touchPoints[1] = _touchPoints[2];
    _touchPoints[2] = p;
    if (target->getName() == "girlNode")
        target->setPosition(stagePoint(p) - _girlOffset);
    else if (target->getName() == "boyNode")
        target->setPosition(stagePoint(p) - _boyOffset);
}

void ShowMediator::onTouchEnded(Touch* touch, Event*) { endTouch(touch); }

void ShowMediator::onTouchCancelled(Touch* touch, Event*) { endTouch(touch); }

void ShowMediator::endTouch(Touch* touch) {
    Node* target = getClickTargetNode();
    if (!target) return;
    const Vec2 p = touch->getLocation();
    const Vec2 began = _touchPoints[0];
    // Only the two end points count, so a drag that returns to within 20 of its start on both axes
    // is also a tap. A cancelled touch is judged in the same way.
    const bool tap =
        std::abs(p.x - began.x) < kTapDistance && std::abs(p.y - began.y) < kTapDistance;
    if (tap && target->getName() == "girlNode") {
        target->setScaleX(-target->getScaleX());
    } else if (tap && target->getName() == "boyNode") {
        // His box starts at his origin: turned, he is shifted by its width to stay in place.
        target->setScaleX(-target->getScaleX());
        // The scale is read after the flip. Standing at x 100 he spans 100 to 494; turned, he is
        // moved to 494 and draws leftwards over the same span. Turning back subtracts the 394
        // again.
        const float shift = target->getScaleX() < 0.f ? kBoyTurnShift : -kBoyTurnShift;
        target->setPositionX(target->getPositionX() + shift);
    }
    setClickTargetNode(nullptr);
}

Vec2 ShowMediator::stagePoint(const Vec2& world) const {
    // The girl's parent is preferred and the boy's stands in when she is missing; with neither,
    // the point comes back unchanged.
    Node* stage = _girlSkeleton ? _girlSkeleton->getParent() : nullptr;
    if (!stage && _boySkeleton) stage = _boySkeleton->getParent();
    return stage ? stage->convertToNodeSpace(world) : world;
}

void ShowMediator::callBoy() {
    const float width = Director::getInstance().getWinSize().width;
    if (_isBoyShow) {
        // Flag and picture change as the walk starts, not when it ends. The action tag keeps
        // further presses out until then.
        _isBoyShow = false;
        _boyButton->setTexture("anniu12.png");
        SpineNode* boy = _boySkeleton;
        // He leaves by a full width from wherever he was dragged, so place and facing are then set
        // outright. Otherwise a boy dragged to x 200 would begin his next entrance at 200 + width
        // instead of width - 90.
        Action* walk =
            Sequence::create(MoveBy::create(0.4f, Vec2{width, 0.f}), CallFunc::create([boy] {
                                 boy->setPosition(boyOffStagePosition());
                                 boy->setScaleX(std::abs(boy->getScaleX()));
                             }));
        walk->setTag(kBoyMoveTag);
        _boySkeleton->runAction(walk);
    } else {
        _isBoyShow = true;
        _boyButton->setTexture("anniu13.png");
        // The ease carries him a little past his place and back, and he still ends exactly one
        // width to the left.
        Action* walk = EaseBackOut::create(MoveBy::create(1.f, Vec2{-width, 0.f}));
        walk->setTag(kBoyMoveTag);
        _boySkeleton->runAction(walk);
    }
}

void ShowMediator::switchParticles() {
    // Runs 0, 1, 2 and back to 0. The state advances even where an effect is null, so the button
    // never gets stuck on a missing one.
    const int next = (_particleState + 1) % 3;
    if (_particles[_particleState]) _particles[_particleState]->stopSystem();
    if (_particles[next]) _particles[next]->resetSystem();
    _particleState = next;

    // The button pops once, relative to its screen-fit scale.
    const float small = GameOther::getWindowSmallScale();
    _particleButton->runAction(
        Sequence::create(ScaleTo::create(0.1f, 1.2f * small), ScaleTo::create(0.1f, small)));
    _particleButton->setColor(Color3B{255, 255, 255});
    GameSoundManager::getInstance()->playEffect("buttonup.mp3");
}

// --- Per-frame steps ---------------------------------------------------------------------

void ShowMediator::updateBag(float) { _outfit.updateBag(Vec2{-1.f, -4.f}); }

void ShowMediator::updateBiyan(float) { _outfit.updateBiyan(); }

void ShowMediator::updateMusic(float) {
    Node* scenery = backdropScenery();
    Node* marker = scenery ? GameOther::seekNodeByName(scenery, kMusicMarker) : nullptr;
    Node* parent = marker ? marker->getParent() : nullptr;
    if (!parent) {
        logMissing("SHOW", "the backdrop has no %s; the stage plays no music skeleton",
                   kMusicMarker);
        return;
    }
    // The position is in the space of the marker's parent, which is why the skeletons are added to
    // that parent and not to the scenery.
    const Vec2 at = marker->getPosition();
    addMusic(parent, at);
    // The second one joins later, so the two play out of step. It lives on the backdrop,
    // which goes with the room, so the wait is kept by the room.
    RefPtr<Node> keep(parent);
    // The captured reference keeps the parent alive through the seven seconds, even if the
    // backdrop lets go of it meanwhile.
    scheduleOnce([this, keep, at](float) { addMusic(keep.get(), at); }, kMusicSecondDelay,
                 kSecondMusicKey);
}

void ShowMediator::addMusic(Node* parent, const Vec2& at) {
    SpineNode* music = SpineNode::createWithFile("xuanzeyemian.json", "xuanzeyemian.atlas", 1.f);
    if (!music) {
        logMissing("SHOW", "xuanzeyemian skeleton missing; no music on the stage");
        return;
    }
    // Doubles the scale the node already has after loading instead of setting it to 2.
    music->setScale(music->getScale() * 2.f);
    music->setAnimation(0, "daiji", true);
    installLogListeners(music, false);
    music->setPosition(at);
    parent->addChild(music);
}

/*
 * Plays the request as a chain of timed stages, each started by a callback of the one before:
 * panel drop and speech, three rounds of spell and carriage picture, the fairy's exit, then the
 * girl in her drawn outfit and the go button. Nodes are looked up by name at each stage, and a
 * missing picture is replaced by a wait so that the chain goes on. init must have built the panel
 * before onEnter starts the chain. Touches run beside it: they change the global time scale, and a
 * tap on the go button leads to the dress-up room.
 */
#include "game/street/Mession.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/time/Scheduler.h"
#include "game/app/GameSoundManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/Names.h"
#include "game/mediators/RoomHost.h"
#include "game/mediators/SpineNode.h"
#include "game/mission/MessionCard.h"
#include "game/state/GameData.h"

using namespace engine;

namespace {

// Where the fairy hovers over the panel (design pixels).
const Vec2 kFairySpot{572.f, 655.f};
// Upper bounds of the request draws: hair, earrings, necklace, dress.
const int kRequestBounds[4] = {9, 11, 11, 11};
const float kFastForward = 2.5f;

float random31() { return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0); }

// The scale belongs to the director's shared scheduler, so it affects everything timed by it and
// not just this layer. Whatever raises it has to bring it back to 1.
void setTimeScale(float scale) { Director::getInstance().getScheduler().setTimeScale(scale); }

}  // namespace

Mession* Mession::create() { return engine::createAutoreleased<Mession>(); }

Mession::Mession() = default;

Mession::~Mession() = default;

void Mession::onEnter() {
    Layer::onEnter();
    if (!_touchListener) {
        auto* touches = EventListenerTouchOneByOne::create();
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        touches->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        touches->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        // A cancelled touch must end the fast-forward too, so it takes the same path as a lifted
        // finger.
        touches->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches,
                                                                                            this);
        _touchListener = touches;
    }
    setAnimationShow();
}

void Mession::onExit() {
    // A finger still down when the room switch removes us must not leave the game fast.
    setTimeScale(1.f);
    Layer::onExit();
}

bool Mession::init() {
    if (!Layer::init()) return false;
    _girl = nullptr;
    _faceRotationBase = 8.4f;
    _macheStage = 1;

    const MessionCardLayers layers = addMessionCardLayers(this, "the request");
    _background = layers.dimmer;
    _panel = layers.panel;
    // The panel waits one panel height above its place. setAnimationShow moves it down by the same
    // height, so the two amounts must stay equal.
    _panel->setPositionY(_panel->getPositionY() + _panel->getContentSize().height);

    // Needs _panel, because the fairy becomes its child.
    setAnimation();

    Node* frame = findInFrame("renwukuang_renwu");
    Node* box = GameReaderManager::getNodeFromParent(_panel, "renwukuang");
    if (frame && box) {
        const Size size = frame->getContentSize();
        const Vec2 at = frame->getPosition();
        // The rectangle starts at the frame's lower left corner, taking the position as its
        // centre, and gives up 20 scaled pixels at the right and top. A 300 x 400 frame at (200,
        // 300) with both scales at 1 gives origin (50, 100) and size 280 x 380.
        const Rect clip{at.x - 0.5f * size.width, at.y - 0.5f * size.height,
                        size.width - 20.f * GameOther::getWindwoWidthScale(),
                        size.height - 20.f * GameOther::getWindwoHeightScale()};
        _portraitClip = ClippingRectangleNode::create(clip);
        box->addChild(_portraitClip);
    }

    schedule([this](float dt) { updateBiyan(dt); }, 3.f, "updateBiyan");
    return true;
}

bool Mession::onTouchBegan(Touch* touch, Event*) {
    Node* go = findInFrame("go_renwu");
    // A button with a running action is ignored. This covers the pop-in from showGirl and the
    // bounce started below, so a second tap during the bounce cannot accept the request again.
    if (go && go->getNumberOfRunningActions() == 0 &&
        GameOther::getIsClickNode(go, touch->getLocation())) {
        go->setScale(go->getScale() * 0.9f);
        go->runAction(EaseElasticOut::create(ScaleTo::create(1.f, 1.f)));
        RoomHost::setEnteredFromStreet(false);
        // The street reads this flag when it is next built and then judges the outfit against
        // GameOther::messions.
        GameOther::isMession = true;
        // A new mission starts undressed, not in the last answer.
        GameData* data = GameData::getInstance();
        data->setMessionHairIndex(0);
        data->setMessionEarringIndex(0);
        data->setMessionNeckIndex(0);
        data->setMessionDressIndex(0);
        RoomHost::switchRoom(HOUSE_DRESSUP);
        // The dress-up room takes this arrival for one from the street: it dresses the girl
        // once and asks for the banner once.
        RoomHost::forgetLastRoom();
    }
    // Holding a finger anywhere speeds the whole show up.
    setTimeScale(kFastForward);
    // Accepting the touch is what brings the matching end or cancel, and with it the return to
    // normal speed.
    return true;
}

void Mession::onTouchMoved(Touch*, Event*) {}

void Mession::onTouchEnded(Touch*, Event*) { setTimeScale(1.f); }

// At normal speed the fairy speaks at 2 s, the speech fades from 6 s, her first cast begins at 7 s
// and the spell leaves her at 9 s. The panel's one-second drop runs beside this timeline and is
// over before she speaks.
void Mession::setAnimationShow() {
    _background->runAction(FadeIn::create(0.4f));
    const float drop = _panel->getContentSize().height;
    _panel->runAction(EaseBackOut::create(MoveBy::create(1.f, {0.f, -drop})));

    Node* bubble = findInFrame("qipao_renwu");
    Node* text = findInFrame("duihua_renwu");
    auto speak = [this, bubble, text] {
        if (bubble) {
            bubble->setVisible(true);
            bubble->setScale(0.f);
            bubble->runAction(EaseBackOut::create(ScaleTo::create(0.4f, 1.f)));
        }
        if (text) text->setVisible(true);
        GameSoundManager::getInstance()->playEffect("xiannvsound2.mp3");
    };
    auto stopSpeaking = [bubble, text] {
        if (bubble) bubble->runAction(FadeOut::create(1.f));
        if (text) text->runAction(FadeOut::create(1.f));
    };
    auto castFirstSpell = [this] {
        // The cast plays once on track 1 while the idle loop stays on track 0. The spell is
        // released 2 s into it.
        if (_fairy) _fairy->setAnimation(1, "shifa", false);
        runAction(
            Sequence::create(DelayTime::create(2.f), CallFunc::create([this] { playEffect(); })));
    };
    // The stages run on the layer itself so that a missing bubble or text still moves on.
    runAction(Sequence::create(DelayTime::create(2.f), CallFunc::create(speak),
                               DelayTime::create(4.f), CallFunc::create(stopSpeaking),
                               DelayTime::create(1.f), CallFunc::create(castFirstSpell)));
}

// Sends one spell to the portrait and calls showMache when it lands. The flight and the plain wait
// used without the particle file both last 1 s, so the later stages keep their timing.
void Mession::playEffect() {
    const Vec2 fairy = _fairy ? _fairy->getPosition() : kFairySpot;
    Node* frame = findInFrame("renwukuang_renwu");
    const Vec2 target = (frame ? frame->getPosition() : Vec2{}) + Vec2{10.f, -10.f};
    GameSoundManager::getInstance()->playEffect("mofabang.mp3");

    auto next = CallFunc::create([this] { showMache(); });
    Node* effect = ParticleSystem::create("xiannv_ios.plist");
    if (!effect) {
        logMissingOnce("MISSION", "xiannv_ios.plist",
                       "xiannv_ios.plist missing; spells fly unseen");
        runAction(Sequence::create(DelayTime::create(1.f), next));
        return;
    }
    effect->setPosition(fairy + Vec2{-100.f, 0.f});
    _panel->addChild(effect);
    // Two control points, then the end point. With the fairy at (572, 655) the spell starts at
    // (472, 655); it ends 10 to the right of and 10 below the frame's position.
    const BezierConfig path{{350.f, 520.f}, {260.f, 650.f}, target};
    effect->runAction(Sequence::create(BezierTo::create(1.f, path), next, RemoveSelf::create()));
}

// Runs once per spell. The stage rises only after the picture has faded in: 1 shows mache1 and
// becomes 2, 2 swaps mache1 for mache2 and becomes 3, 3 swaps in mache3 and becomes 4, which
// leaves the loop for showMession.
void Mession::showMache() {
    if (_fairy) _fairy->setAnimation(0, "chixu", true);
    const int n = _macheStage;
    if (n > 1) {
        if (Node* old = findInFrame(numbered("mache%d_renwu", n - 1).c_str()))
            old->runAction(FadeOut::create(1.f));
    }
    auto shown = CallFunc::create([this] {
        ++_macheStage;
        if (_macheStage > 3) {
            showMession();
            return;
        }
        if (_fairy) _fairy->setAnimation(1, "shifa", false);
        runAction(
            Sequence::create(DelayTime::create(2.f), CallFunc::create([this] { playEffect(); })));
    });
    Node* picture = findInFrame(numbered("mache%d_renwu", n).c_str());
    if (picture) {
        picture->setVisible(true);
        picture->runAction(Sequence::create(FadeIn::create(1.f), shown));
    } else {
        logMissing("MISSION", "renwu.csb has no %s", numbered("mache%d_renwu", n).c_str());
        // Waits as long as the fade would have taken, so the stage still advances without the
        // picture.
        runAction(Sequence::create(DelayTime::create(1.f), shown));
    }
}

// Clears the stage for the girl. The fairy turns round and needs 2.5 s to fly out, but showGirl
// follows after 1 s, so the two overlap and nothing waits for her.
void Mession::showMession() {
    if (_fairy) {
        SkeletonAnimation* fairy = _fairy;
        fairy->setScaleX(-fairy->getScaleX());
        const Size win = Director::getInstance().getWinSize();
        // The pointer is weak: forget it when the fairy leaves.
        fairy->runAction(Sequence::create(MoveTo::create(2.5f, {win.width, 700.f}),
                                          CallFunc::create([this] { _fairy = nullptr; }),
                                          RemoveSelf::create()));
    }
    // Stopped first, so that no new blink starts on eyes that are fading out.
    unschedule("updateBiyan");
    if (Node* princess = findInFrame("gongzhu_renwu")) princess->runAction(FadeOut::create(1.f));
    if (Node* eyes = findInFrame("biyan_renwu")) eyes->runAction(FadeOut::create(1.f));
    auto next = CallFunc::create([this] { showGirl(); });
    if (Node* last = findInFrame("mache3_renwu")) {
        last->runAction(Sequence::create(FadeOut::create(1.f), next));
    } else {
        runAction(Sequence::create(DelayTime::create(1.f), next));
    }
}

// The cast cuts off the fraction. A draw of 0.5 gives 0.5 * 9 + 2 = 6.5, so hair 6, and 0.5 * 11 +
// 2 = 7.5, so 7 for each of the others.
void Mession::drawRequest() {
    for (int i = 0; i < 4; ++i)
        GameOther::messions[i] =
            static_cast<int>(random31() * static_cast<float>(kRequestBounds[i]) + 2.f);
}

void Mession::showGirl() {
    static const char* const kRaised[] = {"hair_renwu", "earring_renwu", "necklace_renwu",
                                          "dress_renwu", "wenzi_renwu"};
    for (const char* name : kRaised)
        if (Node* node = findInFrame(name)) node->setLocalZOrder(2);

    // Has to come before the portrait, which is built from the numbers drawn here.
    drawRequest();
    _portrait =
        MessionPortrait::showGirl(GameReaderManager::getNodeFromParent(_panel, "renwukuang"),
                                  _portraitClip, GameOther::messions);
    _girl = _portrait.girl;
    _hairLayer = _portrait.hairLayer;
    Node* holder = _portrait.holder;
    // Applies the face rotation once at once, so the portrait does not wait for the first update.
    _portrait.updateHair(_faceRotationBase);

    // The girl, then the four icons and the caption, 0.6 s each; then the go button pops in.
    std::vector<FiniteTimeAction*> steps;
    static const char* const kShown[] = {"girl_dressup",   "hair_renwu",  "earring_renwu",
                                         "necklace_renwu", "dress_renwu", "wenzi_renwu"};
    for (const char* name : kShown) {
        // The first name stands for the holder made by the portrait, not for a node of the frame.
        // Building a std::string makes this a comparison of text instead of pointers.
        Node* node = name == std::string("girl_dressup") ? holder : findInFrame(name);
        if (node) {
            steps.push_back(CallFunc::create([node] {
                node->setVisible(true);
                node->runAction(FadeIn::create(0.6f));
            }));
        }
        // Added even when the node is missing, so the go button appears after 6 * 0.6 = 3.6 s in
        // either case.
        steps.push_back(DelayTime::create(0.6f));
    }
    steps.push_back(CallFunc::create([this] {
        Node* go = findInFrame("go_renwu");
        if (!go) {
            logMissing("MISSION", "renwu.csb has no go_renwu; the request cannot be accepted");
            return;
        }
        go->setVisible(true);
        go->setScale(0.f);
        go->setLocalZOrder(2);
        go->runAction(EaseElasticOut::create(ScaleTo::create(1.f, 1.f)));
    }));
    runAction(Sequence::createWithActions(steps));

    // Updates start only now, because update works on _portrait, which has just been filled.
    scheduleUpdate();
}

void Mession::update(float dt) { updateHair(dt); }

void Mession::setAnimation() {
    _fairy = SkeletonAnimation::createWithFile("xiaoxiannv.json", "xiaoxiannv.atlas", 1.f);
    // The show can do without her: later stages test _fairy, and playEffect starts the spell from
    // kFairySpot instead.
    if (!_fairy) {
        logMissing("MISSION", "xiaoxiannv skeleton missing; the request runs without the fairy");
        return;
    }
    _panel->addChild(_fairy);
    _fairy->setMix("chixu", "shifa", 3.2f);
    _fairy->setMix("shifa", "chixu", 3.2f);
    _fairy->setAnimation(0, "chixu", true);
    _fairy->setPosition(kFairySpot);
}

void Mession::updateBiyan(float) {
    // The product is cut to 0, 1 or 2 and 0 skips the blink, so about two of three timer ticks
    // blink. A draw of 0.2 gives 0.6 and no blink; 0.5 gives 1.5 and a blink.
    if (static_cast<int>(random31() * 3.f) <= 0) return;
    if (Node* eyes = findInFrame("biyan_renwu")) eyes->runAction(Blink::create(0.3f, 1));
}

void Mession::updateHair(float) { _portrait.updateHair(_faceRotationBase); }

// Searches below the panel's "renwukuang" node. Callers test the result for null and carry on
// without the node.
Node* Mession::findInFrame(const char* name) const {
    return GameReaderManager::getNodeFromParent(
        GameReaderManager::getNodeFromParent(_panel, "renwukuang"), name);
}

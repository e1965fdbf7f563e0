/*
 * Shows the requested look in one of two modes fixed at creation. As a plain card it waits for a
 * tap, then slides away. As a check it judges the player's look against GameOther::messions, plays
 * four marks one after another, leaves by itself and switches to the street. Both modes build the
 * portrait in init, update its hair on a schedule and go out through leave, which gives the menu
 * buttons back before running the mode's own last step.
 */
#include "game/mission/ShowMession.h"

#include <cstdio>
#include <string>

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/RoomHost.h"
#include "game/mission/MessionCard.h"
#include "game/state/GameData.h"
#include "game/state/GameStatic.h"
#include "game/state/MessionAnswer.h"

using namespace engine;

ShowMession* ShowMession::messionLayer = nullptr;
const StaticReset kReset{[] { ShowMession::messionLayer = nullptr; }};

namespace {

// Shared by the panel's slide and the dimmer's fade, so both end together and the callback after
// the fade finds the panel gone from view.
constexpr float kLeaveTime = 0.5f;

}  // namespace

ShowMession* ShowMession::createScene(bool check) {
    return engine::createAutoreleased<ShowMession>(check);
}

ShowMession::~ShowMession() {
    if (messionLayer == this) messionLayer = nullptr;
}

bool ShowMession::init(bool check) {
    if (!Layer::init()) return false;
    _isTouchEnabled = true;
    _isCheck = check;

    const MessionCardLayers layers = addMessionCardLayers(this, "the request card");
    _background = layers.dimmer;
    _panel = layers.panel;
    messionLayer = this;

    Node* box = GameReaderManager::getNodeFromParent(_panel, "renwukuang");
    if (Node* frame = findInFrame("renwukuang_renwu")) {
        const Size size = frame->getContentSize();
        const Vec2 at = frame->getPosition();
        // A scale of 0 is replaced by 1 to keep the division below valid. For a frame of 220 by
        // 320 at (300, 200) with scale 1, the clip starts at (190, 40) and measures 200 by 300.
        const float sx = frame->getScaleX() != 0.f ? frame->getScaleX() : 1.f;
        const Rect clip{(at.x - size.width / 2) / sx, at.y - size.height / 2, size.width - 20.f,
                        size.height - 20.f};
        // Has to exist before showGirl runs, which moves the girl's holder into it. Without the
        // frame the clip stays null and the holder remains where the layout put it.
        _portraitClip = ClippingRectangleNode::create(clip);
        box->addChild(_portraitClip);
    }

    showGirl();
    if (_isCheck) isFinshMession();
    return true;
}

void ShowMession::onEnter() {
    Layer::onEnter();
    // The listener is made on the first entry only; a second one would handle each tap twice.
    if (!_touchListener)
        _touchListener =
            swallowMessionTouches(this, [this](Touch* t, Event* e) { return onTouchBegan(t, e); });
    setAnimationShow();
}

void ShowMession::showGirl() {
    static const char* const kIcons[] = {"hair_renwu", "earring_renwu", "necklace_renwu",
                                         "dress_renwu"};
    for (const char* name : kIcons) {
        if (Node* icon = findInFrame(name)) {
            // Order 2 lifts the icons above the portrait clip, which was added to the same box at
            // the default order.
            icon->setLocalZOrder(2);
            icon->setVisible(true);
            icon->setOpacity(255);
        }
    }
    if (Node* caption = findInFrame("wenzi_renwu")) {
        caption->setLocalZOrder(2);
        caption->setVisible(!_isCheck);
        caption->setOpacity(255);
    }
    if (Node* holder = findInFrame("girl_dressup")) {
        holder->setVisible(true);
        holder->setOpacity(255);
    }

    _portrait =
        MessionPortrait::showGirl(GameReaderManager::getNodeFromParent(_panel, "renwukuang"),
                                  _portraitClip, GameOther::messions);
    schedule([this](float dt) { updateHair(dt); }, "updateHair");
    // Places the hair at once, so it is already on the face before the first scheduled update.
    _portrait.updateHair(_faceRotationBase);
}

void ShowMession::updateHair(float) { _portrait.updateHair(_faceRotationBase); }

void ShowMession::setAnimationShow() {
    _background->runAction(FadeIn::create(0.4f));
    if (Node* princess = findInFrame("gongzhu_renwu")) princess->setVisible(false);
}

bool ShowMession::onTouchBegan(Touch*, Event*) {
    // The check card runs by itself; the dress-up room is disabled meanwhile.
    if (_isCheck || !_isTouchEnabled) return false;
    // Lowered before the slide starts, so one tap leads to one exit; further taps are refused and
    // not swallowed.
    _isTouchEnabled = false;
    leave([this] { removeFromParent(); });
    return true;
}

// Slides the panel up by a full window height while the dimmer fades. The step passed in runs from
// the dimmer's sequence and may remove the card, so it comes last and the callback captures that
// step alone, not the card.
void ShowMession::leave(std::function<void()> then) {
    const float up = Director::getInstance().getWinSize().height;
    _panel->runAction(EaseBackIn::create(MoveBy::create(kLeaveTime, Vec2{0.f, up})));
    _background->runAction(Sequence::create(FadeOut::create(kLeaveTime), CallFunc::create([then] {
                                                showMenuButtons(true);
                                                then();
                                            })));
}

// Counted from the start of the card's actions, the answer is judged at 1 s, the marks appear at
// 1, 2, 3 and 4 s, leaving begins at 5 s and the room changes at 5.5 s. The one judgement serves
// all four marks.
void ShowMession::isFinshMession() {
    runAction(Sequence::create(
        DelayTime::create(1.f), CallFunc::create([this] {
            const MessionAnswer answer =
                judgeMessionAnswer(GameOther::messions, *GameData::getInstance());
            Node* marks = findInFrame("duicuo");
            if (marks) marks->setLocalZOrder(2);
            for (int k = 0; k < 4; ++k) {
                char name[16];
                std::snprintf(name, sizeof name, "duicuo%d", k + 1);
                Node* spot = GameReaderManager::getNodeFromParent(marks, name);
                // Copied into each delayed callback, because the answer is a local that is gone
                // before the later marks play.
                const bool right = answer.items[k];
                runAction(Sequence::create(
                    DelayTime::create(static_cast<float>(k)),
                    CallFunc::create([this, spot, right] { showAnimation(spot, right); })));
            }
            // Runs beside the marks rather than after them. Its 4 s leave the last mark, started
            // at 3 s, one second on screen; more marks or slower ones need a longer delay here.
            runAction(Sequence::create(DelayTime::create(4.f), CallFunc::create([this] {
                                           leave([this] {
                                               RoomHost::switchRoom(HOUSE_STREET);
                                               removeFromParent();
                                           });
                                       })));
        })));
}

void ShowMession::showAnimation(Node* node, bool right) {
    // A mark whose node is absent from the layout is skipped, while the other marks and the exit
    // keep their times.
    if (!node) return;
    SkeletonAnimation* mark = SkeletonAnimation::createWithFile("duicuo.json", "duicuo.atlas", 1.f);
    if (!mark) {
        logMissingOnce("MISSION", "duicuo", "duicuo skeleton missing; the marks are not shown");
        return;
    }
    node->addChild(mark);
    mark->setAnimation(1, right ? "duihao" : "cuohao", false);
}

Node* ShowMession::findInFrame(const char* name) const {
    return GameReaderManager::getNodeFromParent(
        GameReaderManager::getNodeFromParent(_panel, "renwukuang"), name);
}

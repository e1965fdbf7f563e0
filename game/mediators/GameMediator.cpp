/*
 * Feeds single touches to the layer's virtual handlers and animates a hint hand and the layer's
 * UI. The show and hide animations scale the UI root or slide the whole layer, and where something
 * must follow, a callback at the end of the action sequence carries control on. onEnd finishes by
 * removing the layer, whereas onEndAction only reaches onVirtualEndAction and leaves anything
 * further to the override. Both closing paths share _isEnding, which nothing here sets back, so a
 * layer closes once.
 */
#include "game/mediators/GameMediator.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"

using namespace engine;

namespace {
constexpr float kHeadMoveTime = 1.6f;
constexpr float kActionTime = 0.5f;
constexpr float kStartEndTime = 0.8f;

float halfWindowHeight() { return Director::getInstance().getWinSize().height * 0.5f; }
}  // namespace

GameMediator::~GameMediator() = default;

void GameMediator::onEnter() {
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    // A layer that enters again must not hear every touch twice.
    if (touchListener_) dispatcher.removeEventListener(touchListener_.get());
    touchListener_ = EventListenerTouchOneByOne::create();
    // Bound to the virtual handlers so that a room's override is what runs.
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
    // The flag is read only here, so setSwallowTouches has to be called before the layer enters; a
    // later call takes effect at the next entry.
    touchListener_->setSwallowTouches(getSwallowTouches());
    Layer::onEnter();
}

void GameMediator::onExit() { Layer::onExit(); }

bool GameMediator::onTouchBegan(Touch*, Event*) { return false; }
void GameMediator::onTouchMoved(Touch*, Event*) {}
void GameMediator::onTouchEnded(Touch*, Event*) {}
void GameMediator::onTouchCancelled(Touch*, Event*) { engine::log("62"); }

Node* GameMediator::getCallBackNode() { return callBackNode; }
void GameMediator::setCallBackNode(Node* node) { callBackNode = node; }
Node* GameMediator::getPlayerNode() { return playerNode; }
void GameMediator::setPlayerNode(Node* node) { playerNode = node; }
Node* GameMediator::getClickTargetNode() { return clickTargetNode; }
void GameMediator::setClickTargetNode(Node* node) { clickTargetNode = node; }
Sprite* GameMediator::getHead() { return head.get(); }
void GameMediator::setHead(Sprite* sprite) { head = sprite; }
bool GameMediator::getSwallowTouches() { return swallowTouches; }
void GameMediator::setSwallowTouches(bool swallow) { swallowTouches = swallow; }

void GameMediator::onVirtualEndAction() {}

void GameMediator::addHead(Node* parent, const Vec2& pos) {
    // An existing hand stays where it is: pos is ignored until removeHead has run.
    if (getHead() || !parent) return;
    Sprite* hand = Sprite::create("head.png");
    if (!hand) return;
    // With this anchor the middle of the hand's left edge, not its centre, lands on pos.
    hand->setAnchorPoint(Vec2{0.f, 0.5f});
    parent->addChild(hand);
    hand->setPosition(pos);
    setHead(hand);
}

void GameMediator::addMoveHead(Node* parent, const Vec2& from, const Vec2& to) {
    addHead(parent, from);
    Sprite* hand = getHead();
    if (!hand) return;
    // One round takes 3.2 seconds, 1.6 each way, and repeats until the hand is removed or its
    // actions are stopped.
    hand->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(kHeadMoveTime, to), MoveTo::create(kHeadMoveTime, from))));
}

void GameMediator::addOneMoveHead(Node* parent, const Vec2& from, const Vec2& to) {
    addHead(parent, from);
    // Kept in a member because changeOneMoveHead gets only the node when the loop restarts.
    _headStartPos = from;
    Sprite* hand = getHead();
    if (!hand) return;
    hand->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(kHeadMoveTime, to), FadeTo::create(0.5f, 0),
                         CallFuncN::create([this](Node* node) { changeOneMoveHead(node); }))));
}

void GameMediator::changeOneMoveHead(Node* node) {
    if (!node) return;
    // The fade left the opacity at 0; without this reset the next pass would run unseen.
    node->setOpacity(255);
    node->setPosition(_headStartPos);
}

void GameMediator::removeHead() {
    Sprite* hand = getHead();
    if (!hand) return;
    // head still holds a reference here, so the sprite survives leaving its parent until setHead
    // lets go.
    hand->removeFromParent();
    setHead(nullptr);
}

void GameMediator::onAction() {
    Node* root = getReaderUINode();
    if (!root) return;
    root->stopAllActions();
    // The scale at the time of the call is the target, so the root must already have its final
    // scale: at 0.8 it drops to 0 and grows back to 0.8 in half a second.
    float s = root->getScale();
    root->setScale(0.f);
    root->runAction(ScaleTo::create(kActionTime, s));
}

void GameMediator::onEnd() {
    if (_isEnding) return;
    _isEnding = true;
    Node* root = getReaderUINode();
    if (!root) {
        removeFromParent();
        return;
    }
    root->stopAllActions();
    root->runAction(Sequence::create(ScaleTo::create(kActionTime, 0.f), CallFunc::create([this] {
                                         // The layer may be the last owner of itself here.
                                         RefPtr<GameMediator> keep(this);
                                         removeFromParent();
                                     })));
}

void GameMediator::onStartAction(int mode) {
    if (mode == 1) {
        Node* root = getReaderUINode();
        if (!root) return;
        float s = root->getScale();
        root->setScale(0.f);
        root->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(kStartEndTime, s)),
                                         CallFunc::create([this] { onStartActionCallBack(); })));
        return;
    }
    // Any mode but 1 slides the layer itself: in a window 1024 high it starts at y 512 and settles
    // at 0, passing it slightly on the way because of the back easing. x is unchanged.
    setPositionY(halfWindowHeight());
    runAction(Sequence::create(
        EaseBackOut::create(MoveTo::create(kStartEndTime, Vec2{getPositionX(), 0.f})),
        CallFunc::create([this] { onStartActionCallBack(); })));
}

void GameMediator::onEndAction(int mode) {
    if (_isEnding) return;
    _isEnding = true;
    if (mode == 1) {
        Node* root = getReaderUINode();
        if (!root) {
            // The callback runs even without a root, so code waiting on onVirtualEndAction still
            // gets its turn.
            onEndActionCallBack();
            return;
        }
        root->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(kStartEndTime, 0.f)),
                                         CallFunc::create([this] { onEndActionCallBack(); })));
        return;
    }
    // Mirrors the slide of onStartAction: from the current y up to half the window height, pulling
    // back a little first.
    runAction(Sequence::create(
        EaseBackIn::create(MoveTo::create(kStartEndTime, Vec2{getPositionX(), halfWindowHeight()})),
        CallFunc::create([this] { onEndActionCallBack(); })));
}

void GameMediator::onStartActionCallBack() {}

void GameMediator::onEndActionCallBack() { onVirtualEndAction(); }

void GameMediator::decodeNodeVisibleTrue(Node* node) {
    if (node) node->setVisible(true);
}

void GameMediator::decodeNodeVisibleFalse(Node* node) {
    if (node) node->setVisible(false);
}

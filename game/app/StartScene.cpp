/*
 * Shows the title screen: a looping skeleton animation behind a start button that leads to the
 * street. createScene stores the flag that init reads, init sets up input, the scaled container
 * and the picture cache, and onEnter schedules the opening shortly afterwards. Each clip that ends
 * queues its successor, and the end of the first one also brings in the button. If the opening
 * can't be loaded or played, the button appears without it. The button's top sprite doubles as the
 * ready state: touches do nothing until it exists and has stopped moving.
 */
#include "game/app/StartScene.h"

#include <cstdio>
#include <string>

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "game/app/ADManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/Names.h"
#include "game/mediators/SpineNode.h"

using namespace engine;

bool StartScene::isSound = true;
bool StartScene::_isNoStart = false;

namespace {
// Made before any code can touch the statics above (same file): their initial values.
const std::vector<GameStatic> kTitleStatics = {
    GameStatic::value("StartScene.isSound", StartScene::isSound),
    GameStatic::value("StartScene._isNoStart", StartScene::_isNoStart),
};
}  // namespace

const std::vector<GameStatic>& StartScene::titleStatics() { return kTitleStatics; }

namespace {
// The opening plays as a ring of clips, one track each: when track t ends, the next clip
// goes on the next track (8 wraps to 1).
struct ClipStep {
    const char* clip;
    // The end listener hands this number back to onClipEnded, so it also selects the following
    // entry: a clip on track 2 is followed by kNextClip[1], which plays on track 3.
    int track;
};
constexpr ClipStep kNextClip[8] = {
    {"yifu1_yifu2", 2}, {"yifu2_chixu", 3}, {"yifu2_yifu3", 4}, {"yifu3_chixu", 5},
    {"yifu3_yifu4", 6}, {"yifu4_chixu", 7}, {"yifu4_yifu1", 8}, {"yifu1_chixu", 1},
};
}  // namespace

Scene* StartScene::createScene(bool noStart) {
    // Must be set before StartScene::create(), because init() reads it to decide whether to hide
    // the banner.
    _isNoStart = noStart;
    Scene* scene = Scene::create();
    scene->addChild(StartScene::create());
    return scene;
}

StartScene* StartScene::create() { return createAutoreleased<StartScene>(); }

bool StartScene::init() {
    if (!Layer::init()) return false;
    touchStarted_ = false;
    GameSoundManager::getInstance()->playBgSound("start.mp3");

    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [](Touch*, Event*) {};
    touches->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    auto& dispatcher = Director::getInstance().getEventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(touches, this);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode key, Event*) {
        if (key == KeyCode::Back) ADManager::showAlert();
    };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);

    Size win = Director::getInstance().getWinSize();
    float s = GameOther::getWindowSmallScale();
    // The container sits at the window centre, so the opening placed at (0, 0) inside it is
    // centred and takes its scale. The button is added to the layer instead and applies the scale
    // itself.
    container_ = Node::create();
    container_->setScale(s, s);
    container_->setAnchorPoint({0.5f, 0.5f});
    container_->setPosition(win.width / 2, win.height / 2);
    addChild(container_);

    preload();
    if (_isNoStart) ADManager::hideBanner();
    return true;
}

// Runs from init(), before the scene is entered. Each loop's upper bound must match the numbered
// pictures that exist: the seven patterns of the first loop alone ask for 70 files.
void StartScene::preload() {
    auto& frames = SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("zhuzi.plist");
    frames.addSpriteFramesWithFile("shuzi.plist");

    auto& textures = TextureCache::getInstance();
    const char* perTen[] = {"_hair%d.png",           "hair%d_makeup.png",   "eye_box%d.png",
                            "_hair%d_dressup.png",   "_waitao%d_dress.png", "_shuzi%d_necklace.png",
                            "_lianzi%d_necklace.png"};
    for (int i = 1; i <= 10; ++i)
        for (const char* pattern : perTen) textures.addImage(numbered(pattern, i));
    for (int i = 1; i <= 12; ++i) textures.addImage(numbered("_dress%d_dressup.png", i));
    for (int i = 1; i <= 26; ++i) textures.addImage(numbered("_zimu%d_zhuzi_necklace.png", i));
    for (int i = 1; i <= 8; ++i) textures.addImage(numbered("_zhuizi%d_necklace.png", i));
    for (const char* name : {"renwu.png", "renwu2.png", "renwu3.png", "renwu4.png"})
        textures.addImage(name);
}

void StartScene::onEnter() {
    Layer::onEnter();
    scheduleOnce([this](float) { buildOpening(); }, 0.1f, "buildOpening");
}

void StartScene::buildOpening() {
    opening_ = SpineNode::createWithFile("kaichang.json", "kaichang.atlas", 1.f);
    if (!opening_) {
        // Without the opening the start button still has to appear.
        logMissing("GAME", "opening skeleton kaichang.json missing; start button shown at once");
        showStartButton();
        return;
    }
    opening_->setPosition(0, 0);
    container_->addChild(opening_);
    // An opening that cannot play never ends, so the button must not wait for it.
    if (!opening_->setAnimation(1, "kaichang", false)) {
        logMissing("GAME",
                   "opening animation kaichang missing in kaichang.json; start button "
                   "shown at once");
        showStartButton();
        return;
    }
    log("go kaichang animation");
    opening_->setStartListener([](int) { log("start kaichang animation"); });
    // Speeds up only the first clip; onClipEnded sets the scale back to 1 when track 1 ends for
    // the first time.
    opening_->setTimeScale(1.5f);
    opening_->setEndListener([this](int track) { onClipEnded(track); });
}

// The range check keeps track - 1 inside the table. When the opening on track 1 ends, entry 0
// queues yifu1_yifu2 on track 2; when track 8 ends, entry 7 goes back to track 1. That later end
// of track 1 finds buttonBase_ set, so it just continues the ring.
void StartScene::onClipEnded(int track) {
    log("end kaichang animation");
    if (track < 1 || track > 8) return;
    if (track == 1 && !buttonBase_) {
        opening_->setTimeScale(1.f);
        showStartButton();
    }
    const ClipStep& next = kNextClip[track - 1];
    // Queued without looping, since the ring advances only when a clip ends.
    opening_->addAnimation(next.track, next.clip, false, 0.f);
}

// Reached from the failure paths and from the first clip's end; the guard on buttonBase_ keeps a
// second call from adding another button.
void StartScene::showStartButton() {
    if (buttonBase_) return;
    float s = GameOther::getWindowSmallScale();
    buttonBase_ = Sprite::create("button1_1_start.png");
    buttonBase_->setPosition(424 * s, 261 * s);
    buttonBase_->setScale(0.f);
    addChild(buttonBase_);
    // The base waits 1.5 s at scale 0 and then springs to full size in 1 s. The top follows with a
    // 1 s spin, so the button accepts a press about 3.5 s after this call.
    buttonBase_->runAction(Sequence::create(DelayTime::create(1.5f),
                                            EaseElasticOut::create(ScaleTo::create(1.f, s)),
                                            CallFunc::create([this, s] {
                                                buttonTop_ = Sprite::create("button1_2_start.png");
                                                buttonTop_->setPosition(423 * s, 252.5f * s);
                                                buttonTop_->setScale(s);
                                                addChild(buttonTop_);
                                                buttonTop_->runAction(RotateBy::create(1.f, 360.f));
                                            })));
}

// Returning true claims the touch, which is what makes the dispatcher deliver its end to
// onTouchEnded.
bool StartScene::onTouchBegan(Touch*, Event*) {
    touchStarted_ = true;
    return true;
}

void StartScene::onTouchEnded(Touch* touch, Event*) {
    if (!touchStarted_ || !buttonTop_) return;
    if (!GameOther::getIsClickNode(buttonTop_, touch->getLocation())) return;
    // Covers both the entry spin and the 0.6 s press sequence below, so repeated taps can't start
    // a second scene change.
    if (buttonTop_->getNumberOfRunningActions() > 0) return;
    GameSoundManager::getInstance()->playEffect("buttonup.mp3");
    buttonTop_->runAction(Sequence::create(
        RotateBy::create(0.4f, 360.f), DelayTime::create(0.2f), CallFunc::create([this] {
            // Cleared before the scene is replaced, so a release with no new touch behind it is
            // ignored.
            touchStarted_ = false;
            Director::getInstance().replaceScene(GameScene::createScene(HOUSE_STREET));
        })));
}

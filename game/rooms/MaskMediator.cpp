/*
 * Sets up and tears down the spa room, decides which touches count, and sends each drag or tap to
 * the matching tool row. onEnter builds the tool bar, overlay and touch listener through onRun,
 * and onExit undoes the touch mode and washes the mask. Single-finger drags go by the node's name
 * through toolNamed to a begin, move or end step; the two-finger squeeze has its own listener,
 * which answers only while _gloveSqueezeReady and _pinchReady are both set. _stepCount and
 * _allMudWiped hold the progress that unlocks tools, and the painted mask is shared state between
 * this room and DrawImageManager.
 */
#include "game/rooms/MaskMediator.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "game/app/GameMain.h"
#include "game/app/GameSoundManager.h"
#include "game/app/HostClasses.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/Names.h"
#include "game/mediators/RoomHost.h"
#include "game/state/GameStatic.h"

using namespace engine;

// Does not own the page. onRun sets it, and leaving or destroying the room clears it, so code that
// reads it has to allow for null.
Node* MaskMediator::_node = nullptr;
// Gives StaticReset a way to null the pointer, since a static does not go away together with the
// nodes it points to.
const StaticReset kReset{[] { MaskMediator::_node = nullptr; }};

namespace {
// Taken off the tray's x in onRun and added back in update, so the tray ends exactly where the
// layout placed it.
constexpr float kTrayWidth = 300.f;
constexpr float kTrayDelay = 1.5f;
constexpr float kTraySlideIn = 0.6f;
const char* const kStartKey = "maskDelayedStart";

// Searching backwards from position 0 can match only at the very start, so "tuopan_mask" passes
// for "tuopan_mask2" but not for "a_tuopan_mask".
bool beginsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }
}  // namespace

MaskMediator* MaskMediator::create() { return createAutoreleased<MaskMediator>(); }

MaskMediator::~MaskMediator() {
    // The parent test keeps this room from clearing a page that a newer room has already stored in
    // the static.
    if (_node && _toolBarNode && _node->getParent() == _toolBarNode) _node = nullptr;
}

// --- Entering and leaving ---------------------------------------------------------------

void MaskMediator::onEnter() {
    // The tool bar, overlay and listener are in place before the base class does its own work for
    // entering.
    onRun();
    ButtonMediator::onEnter();
}

// Undoes what onRun switched on: multi-touch goes back to single, the mask is washed and the
// shared page pointer is dropped.
void MaskMediator::onExit() {
    setPointSingle();
    refresh();
    if (_node && _node->getParent() == _toolBarNode) _node = nullptr;
    // The dispatcher lets go of the listener before the reference is given up. The null then makes
    // onRun register a fresh one if the room is entered again.
    if (multiTouch_) {
        Director::getInstance().getEventDispatcher().removeEventListener(multiTouch_.get());
        multiTouch_ = nullptr;
    }
    ButtonMediator::onExit();
}

void MaskMediator::onRun() {
    setPointMuti();
    _pinchReady = false;

    // The tool bar: the room's reader UI, the girl layer's room panel.
    if (!_toolBarNode) {
        // Loaded once per room object; entering again finds the member set and keeps the same tool
        // bar.
        _toolBarNode = GameReaderManager::getNodeReaderFile("mask_ui.csb", "bottom", 2);
        if (_toolBarNode)
            addChild(_toolBarNode);
        else
            logMissing("SPA", "no \"mask_ui.csb\": the spa room has no tools");
    }
    setReaderUINode(_toolBarNode);
    // page() looks up its tray pages under this node, so it has to be set before setColorGray
    // below.
    _node = GameReaderManager::getNodeFromParent(_toolBarNode, "page");
    if (GameMain* girl = GameMain::gameMainInstance) girl->uiNode1 = _toolBarNode;

    // Drops only the room's reference to an earlier steam effect; endJewelBrush creates the next
    // one.
    _steamParticle = nullptr;

    // The clip tray waits off to the left and slides in 1.5 s after the room opens.
    if (Node* tray = faceChild("tuopanneifaka"))
        tray->setPositionX(tray->getPositionX() - kTrayWidth);
    scheduleOnce([this](float dt) { update(dt); }, kTrayDelay, kStartKey);

    // Carries the pieces the tweezers hold, in the face's scale.
    if (!_overlayNode) {
        // Takes the face's scale because toolsFuncNiezi sets the held copy's position in this
        // node's coordinates, not in the tool bar's.
        _overlayNode = Node::create();
        _overlayNode->setPosition(getPosition());
        if (Node* player = getPlayerNode()) _overlayNode->setScale(player->getScale());
        addChild(_overlayNode, 3);
    }

    // All the listed first-page tools start gray. placeClip lights the wipe box after both clips,
    // and toolsFuncZhijin lights the others after the last mud spot.
    setColorGray(true);

    // The guard keeps a second onRun from adding a second listener, which would handle each
    // squeeze twice.
    if (!multiTouch_) {
        multiTouch_ = EventListenerTouchAllAtOnce::create();
        multiTouch_->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesMoved(touches, event);
        };
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
            multiTouch_.get(), this);
    }
}

void MaskMediator::update(float) {
    unschedule(kStartKey);
    // Moves by a distance and not to a fixed x, so it cancels the shift made in onRun whatever the
    // layout's x is.
    if (Node* tray = faceChild("tuopanneifaka"))
        tray->runAction(EaseBackOut::create(MoveBy::create(kTraySlideIn, Vec2{kTrayWidth, 0.f})));
}

// --- Touches ----------------------------------------------------------------------------

std::optional<bool> MaskMediator::roomTouchBegan(Touch* touch, Event*) {
    const Vec2& location = touch->getLocation();

    // The clip tray first. Only the clips are taken: the pieces the tweezers leave on the
    // tray are souvenirs, not tools. The clips go in the order 1, 2.
    if (Node* tray = faceChild("tuopanneifaka")) {
        const std::vector<Node*> children = tray->getChildren();
        for (Node* child : children) {
            // Skips the tray while another icon is already being dragged, so one drag cannot start
            // on top of another.
            if (getDropIcon() || !GameOther::getIsClickNode(child, location)) continue;
            const std::string& name = child->getName();
            if (beginsWith(name, "_") || beginsWith(name, "tuopan_mask")) continue;
            if (!contains(name, "kazi")) continue;
            Node* target = child;
            // A touch on the second clip while the first is still visible picks up the first. Once
            // "kazi1_mask" is hidden, the second is taken itself.
            Node* first = tray->getChildByName("kazi1_mask");
            if (contains(name, "kazi2_mask") && first && first->isVisible()) target = first;
            setClickTargetNode(target);
            decodeTouch();
            return true;
        }
    }
    // Until both clips are in, only the tray answers; then the tools of the tray.
    if (_stepCount > 0) return std::nullopt;
    return false;
}

void MaskMediator::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    // Set only after the glove's first press in the magnifier, about 1.8 s after it starts to
    // open, so earlier pinches are ignored.
    if (!_gloveSqueezeReady) return;
    engine::log("%d", static_cast<int>(touches.size()));
    if (!_pinchReady || touches.size() < 2) return;
    Node* lens = magnifierChild("fangdajing_mask");
    // Both of the first two fingers must be on the lens; further fingers are not looked at.
    if (!lens || !GameOther::getIsClickNode(lens, touches[0]->getLocation()) ||
        !GameOther::getIsClickNode(lens, touches[1]->getLocation()))
        return;

    GameSoundManager::getInstance()->playEffect("tiedongxi.mp3");
    // Cleared at once, because more move events arrive during the same pinch and would start the
    // squeeze again.
    _pinchReady = false;
    Node* enlarged = magnifierChild("acne2_mask");
    Node* squeeze1 = magnifierChild("yetidonghua1_mask");
    Node* squeeze2 = magnifierChild("yetidonghua2_mask");
    auto* glove = dynamic_cast<Sprite*>(magnifierChild("shoutao1_1mask"));
    if (enlarged) enlarged->setVisible(false);
    if (squeeze1) squeeze1->setVisible(true);
    if (glove) glove->setTexture("shoutao1_2mask.png");
    // _acneIndex was stored when the magnifier opened, so with 2 the spot "acne2" on the real face
    // goes, matching the enlarged one.
    Node* acneGroup = GameReaderManager::getNodeFromParent(zangwuChild("brow"), "acne");
    if (Node* spot =
            GameReaderManager::getNodeFromParent(acneGroup, "acne" + std::to_string(_acneIndex))) {
        spot->setVisible(false);
        spot->setOpacity(254);  // the mark of a squeezed spot
    }
    // The timed part runs on the enlarged spot, so without that node the magnifier closes straight
    // away.
    if (!enlarged) {
        closeMagnifier();
        return;
    }
    // The first squeeze picture shows for 0.8 s and the second for another 0.8 s. The second then
    // fades over 0.6 s before closeMagnifier starts, about 2.2 s after the pinch.
    enlarged->runAction(Sequence::create(
        DelayTime::create(0.8f), CallFunc::create([squeeze1, squeeze2] {
            if (squeeze1) squeeze1->setVisible(false);
            if (squeeze2) squeeze2->setVisible(true);
        }),
        DelayTime::create(0.8f), CallFunc::create([this, squeeze2, glove] {
            GameOther::toolsFadeOut(glove, 0.4f, nullptr);
            if (squeeze2)
                GameOther::toolsFadeOut(squeeze2, 0.6f, [this] { closeMagnifier(); });
            else
                closeMagnifier();
        })));
}

// Reverses the opening done in toolsFuncShoutao: backdrop out, lens shrunk, then tools and menu
// brought back.
void MaskMediator::closeMagnifier() {
    GameOther::toolsFadeOut(magnifierChild("heidi_mask"), 0.3f, nullptr);
    // Runs after the lens has shrunk for 1 s, or immediately if there is no lens, so the room
    // cannot stay without its tool bar.
    auto finish = [this] {
        if (_toolBarNode) {
            _toolBarNode->stopAllActions();
            // Must match the downward move made on opening: at a vertical scale of 0.8 the bar
            // went down 240 and comes up 240.
            _toolBarNode->runAction(
                MoveBy::create(0.2f, Vec2{0.f, 300.f * _toolBarNode->getScaleY()}));
        }
        if (RoomHost* host = RoomHost::current()) host->showMenuButtons(true);
        if (_pageFlagLayer) _pageFlagLayer->setVisible(true);
        if (auto* glove = dynamic_cast<Sprite*>(magnifierChild("shoutao1_1mask")))
            glove->setTexture("shoutao1_1_mask.png");
        // Last lock to open: from here on toolsFuncShoutao accepts another spot.
        _gloveSqueezeReady = false;
    };
    if (Node* lens = magnifierChild("fangdajing_mask"))
        lens->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(1.f, 0.f)),
                                         CallFunc::create(finish)));
    else
        finish();
}

// --- Drag dispatch ----------------------------------------------------------------------

void MaskMediator::onVirtualDropBegin(Touch* touch) {
    Node* target = getDropTargetNode();
    const Tool* tool = target ? toolNamed(target->getName()) : nullptr;
    // A row with no step for this moment, or a name with no row, simply does nothing.
    if (tool && tool->dropBegin) (this->*tool->dropBegin)(touch);
}

void MaskMediator::onVirtualDropMove(Touch* touch) { decodeGameEffect(touch); }

void MaskMediator::onVirtualDropEnd(Touch* touch) {
    Node* target = getDropTargetNode();
    const Tool* tool = target ? toolNamed(target->getName()) : nullptr;
    // The tool's own end step comes first, then the girl's look, and the paint stroke is closed
    // last for every tool, painting or not.
    if (tool && tool->dropEnd) (this->*tool->dropEnd)(touch);
    if (tool && tool->facesAhead)
        if (GameMain* girl = GameMain::gameMainInstance) girl->Renwuzhengyan();
    DrawImageManager::getInstance()->onEndTouch();
}

void MaskMediator::decodeGameEffect(Touch* touch) {
    Node* target = getDropTargetNode();
    // The effect steps rely on this check: toolsFuncMianmo, for one, reads the target's name
    // without testing it.
    if (!target || !touch) return;
    const Tool* tool = toolNamed(target->getName());
    if (tool && tool->effect) (this->*tool->effect)(touch);
}

void MaskMediator::onVirtualEnd(Touch* touch, const std::string& name) {
    touchEndFunc(touch, name, -1);
}

void MaskMediator::touchEndFunc(Touch* touch, const std::string& name, int) {
    const Tool* tool = toolNamed(name);
    if (tool && tool->tapped) (this->*tool->tapped)(touch);
}

void MaskMediator::onVirtualPage() { clearMainMo(); }

void MaskMediator::refresh() { clearMainMo(); }

// --- The face-mask surface --------------------------------------------------------------

void MaskMediator::initMianmo(const std::string& spriteName, const std::string& initImage,
                              const std::string& drawImage, DRAWTYPE type, int radius, bool isAuto,
                              const std::string& loopSound, Touch* touch) {
    // Without the sprite it returns before the loop sound starts, so no stroke begins on a surface
    // that is not there.
    Sprite* sprite = GameReaderManager::getSpriteFromParent(faceChild("zangwu"), spriteName);
    if (!sprite) {
        logMissing("SPA", "no paintable \"%s\" on the face", spriteName.c_str());
        return;
    }
    DrawImageManager* paint = DrawImageManager::getInstance();
    paint->addDrawImage(sprite, initImage, drawImage, "", type, radius, isAuto);
    // The paint engine gets the point in the sprite's own coordinates, so the touch is converted
    // first.
    if (touch) paint->onBeganTouch(sprite->convertToNodeSpace(touch->getLocation()));
    if (!loopSound.empty()) GameSoundManager::getInstance()->playLoopEffect(loopSound.c_str());
}

void MaskMediator::clearMainMo() {
    // Stops new steam only; puffs already in the air live out their time.
    if (_steamParticle) _steamParticle->stopSystem();
    // Pieces still queued would paint part of the old mask back onto the fresh canvas.
    flushPaint();
    // Both the visible sprite and the paint engine's canvas go back to blank; resetting just one
    // would leave the two out of step.
    if (auto* sprite =
            GameReaderManager::getSpriteFromParent(faceChild("zangwu"), "mianmo_kongbai"))
        sprite->setTexture("mianmo_kongbai.png");
    if (DrawImageManager* paint = DrawImageManager::peekInstance())
        paint->clearDrawImage("mianmo_kongbai.png");
}

void MaskMediator::flushPaint() {
    if (DrawImageManager* paint = DrawImageManager::peekInstance()) paint->flushDrawImage();
}

// --- Graying ----------------------------------------------------------------------------

void MaskMediator::setColorGray(bool gray) {
    Node* first = page("page1");
    if (!first) return;
    auto tint = [first](const char* name, const Color3B& color) {
        if (Node* tool = GameReaderManager::getNodeFromParent(first, name)) tool->setColor(color);
    };
    if (gray) {
        for (const char* name :
             {"shijinbox1_mask", "spone1_mask", "_spone1_mask", "sponebox1_mask", "shower1_mask"})
            tint(name, Color3B::gray());
    } else {
        // The wipe box is left out because placeClip has already turned it white by the time the
        // mud is gone.
        for (const char* name : {"spone1_mask", "_spone1_mask", "sponebox1_mask", "shower1_mask"})
            tint(name, Color3B::white());
    }
}

// --- Host calls -------------------------------------------------------------------------

void MaskMediator::setPointMuti() {
    HostBridge::getInstance().callVoid(hostclasses::kActivity, "setPointMuti", "()V");
}

void MaskMediator::setPointSingle() {
    HostBridge::getInstance().callVoid(hostclasses::kActivity, "setPointSingle", "()V");
}

// --- Lookups ----------------------------------------------------------------------------

Node* MaskMediator::face() const { return const_cast<MaskMediator*>(this)->getPlayerNode(); }

// The lookups build on one another: face, then a child, then a child of "zangwu" or "fangdajing".
// The result can be null and callers test it.
Node* MaskMediator::faceChild(const std::string& name) const {
    return GameReaderManager::getNodeFromParent(face(), name);
}

Node* MaskMediator::zangwuChild(const std::string& name) const {
    return GameReaderManager::getNodeFromParent(faceChild("zangwu"), name);
}

Node* MaskMediator::magnifierChild(const std::string& name) const {
    return GameReaderManager::getNodeFromParent(faceChild("fangdajing"), name);
}

// Depends on the static page pointer, so it works only between onRun and onExit.
Node* MaskMediator::page(const std::string& name) const {
    return GameReaderManager::getNodeFromParent(_node, name);
}

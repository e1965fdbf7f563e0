/*
 * Builds the princess's carriage from mache61.csb, with part pictures chosen by the levels in
 * GameOther::machedata, drives it and flies new parts onto it. Each entry into the scene runs
 * onRun, which rebuilds the carriage from the levels and registers the layer in macheLayer until
 * it exits or is destroyed. For a delivery, changeThing picks the target by the stage in
 * GameOther::_isShowGirl, flyToTargets sends one copy to each matching mount, and replacePicture
 * swaps the mount's picture when its copy lands. macheRun relies on the home position that onRun
 * records.
 */
#include "game/mission/MacheLayer.h"

#include <string>
#include <vector>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/state/GameStatic.h"

using namespace engine;

MacheLayer* MacheLayer::macheLayer = nullptr;
std::function<void()> MacheLayer::onLastGiftDelivered;
const StaticReset kReset{[] {
    MacheLayer::macheLayer = nullptr;
    MacheLayer::onLastGiftDelivered = nullptr;
}};

namespace {
// Part indices, valid for both macheStrs and machedata; gift 0 raises these same four parts.
constexpr int kWheels[4] = {1, 3, 9, 10};
constexpr int kBobTag = 15;
// The part index is added, giving tags 21, 23, 29 and 30. The last equals kSwingTag, but one is
// looked up on a wheel and the other on a balloon, so they do not meet.
constexpr int kWheelTagBase = 20;
constexpr int kSwingTag = 30;
constexpr int kFlightZ = 100;

// The part levels each gift raises (gift index = giftStrs index).
const std::vector<int> kGiftParts[7] = {{1, 3, 9, 10}, {5}, {6}, {7}, {11, 12}, {13}, {14}};

// The patterns come from the progress tables, so they are expanded by hand rather than
// handed to printf as a format.
std::string withLevel(const std::string& pattern, int level) {
    std::string name = pattern;
    // Only the first %d is filled, and a pattern without one comes back unchanged: "lun%d.png" at
    // level 2 becomes "lun2.png".
    size_t at = name.find("%d");
    if (at != std::string::npos) name.replace(at, 2, std::to_string(level));
    return name;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty, since an empty string is found at every position.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A sprite of the picture, or null (the picture module has logged the missing file).
Sprite* pictureOrNull(const std::string& name) {
    Sprite* sprite = Sprite::create(name);
    return sprite && sprite->getTexture() ? sprite : nullptr;
}
}  // namespace

MacheLayer* MacheLayer::create() { return createAutoreleased<MacheLayer>(); }

bool MacheLayer::init() {
    if (!Layer::init()) return false;
    // Scaled about the middle of the window, so the carriage shrinks in place.
    Size win = Director::getInstance().getWinSize();
    setAnchorPoint({0.5f, 0.5f});
    setPosition(win.width / 2, win.height / 2);
    return true;
}

MacheLayer::~MacheLayer() {
    // Compared first, so that an old carriage going away does not clear the pointer of a newer one
    // that has registered since.
    if (macheLayer == this) macheLayer = nullptr;
}

void MacheLayer::onEnter() {
    Layer::onEnter();
    onRun();
}

void MacheLayer::onExit() {
    if (macheLayer == this) macheLayer = nullptr;
    Layer::onExit();
}

bool MacheLayer::onTouchBegan(Touch*) { return false; }
void MacheLayer::onTouchMoved(Touch*) {}
void MacheLayer::onTouchEnded(Touch*) {}

// Set-up ------------------------------------------------------------------------------

void MacheLayer::onRun() {
    _isRunning = false;
    // A second entry rebuilds from the levels instead of stacking a second carriage.
    if (_carriageNode) _carriageNode->removeFromParent();
    _carriageNode = GameReaderManager::getNodeReaderFile("mache61.csb", "center", 1);
    if (_carriageNode) addChild(_carriageNode);

    // Part pictures by level; a level with no picture (0) leaves its mount empty.
    if (Node* mache = getMacheNode()) {
        for (int i = 0; i < 14; ++i) {
            Node* mount = mache->getChildByName(GameOther::macheStrs[i]);
            if (!mount) {
                logMissing("CARRIAGE", "mache61.csb has no mount %s",
                           GameOther::macheStrs[i].c_str());
                continue;
            }
            // The level drawn can be one above the stored level, because some parts change their
            // look with another part (see drawLevel).
            int level = drawLevel(i);
            if (level <= 0) continue;
            if (Sprite* part = pictureOrNull(withLevel(GameOther::macheSpriteStrs[i], level)))
                mount->addChild(part);
        }
        // Part 14 is outside the loop above: it has no picture to mount, and its level 2 sets the
        // balloons swinging instead.
        if (GameOther::machedata[14] == 2) swingBalloons();
    }

    schedule([this](float dt) { updateBiyan(dt); }, 3.f, "updateBiyan");
    schedule([this](float dt) { updateMouth(dt); }, 6.f, "updateMouth");

    if (Node* hand = findNode("shou_mache")) {
        hand->setRotation(2.5f);
        // The targets are absolute angles, so the hand swings between 5 and -5 degrees, one second
        // each way; the 2.5 set above only shortens the first leg.
        hand->runAction(RepeatForever::create(
            Sequence::create(RotateTo::create(1.f, 5.f), RotateTo::create(1.f, -5.f))));
    }

    _wheelSpeed = 0;
    macheLayer = this;
    // The shrink multiplies the current scale, so it may happen once per layer: a second entry
    // would otherwise take 0.6 down to 0.36.
    if (!scaledDown_) {
        scaledDown_ = true;
        setScale(getScale() * 0.6f);
    }
    // Taken before any bobbing starts, as macheRun brings the carriage back to this point when it
    // stops.
    if (_carriageNode) _homePos = _carriageNode->getPosition();
}

void MacheLayer::swingBalloons() {
    for (int i = 1; i <= 3; ++i) {
        Node* balloon = findNode("qiqiu" + std::to_string(i) + "_mache");
        if (!balloon) continue;
        // Each balloon draws its own pace and reach, so they do not swing in step. A draw of 0.5
        // gives 3.5 seconds per leg, and 22.5 degrees to either side.
        float t = 3.f * random01() + 2.f;
        float a = 15.f * random01() + 15.f;
        // A balloon may already swing from an earlier call; without this stop, two swings would
        // fight over its rotation.
        balloon->stopActionByTag(kSwingTag);
        balloon->setVisible(true);
        balloon->setRotation(a);
        Action* swing = RepeatForever::create(
            Sequence::create(RotateTo::create(t, -a), RotateTo::create(t, a)));
        swing->setTag(kSwingTag);
        balloon->runAction(swing);
    }
}

// Drive ---------------------------------------------------------------------------------

void MacheLayer::macheRun(bool run, int speed) {
    _isRunning = run;
    Node* mache = getMacheNode();
    for (int index : kWheels) {
        Node* wheel = mache ? mache->getChildByName(GameOther::macheStrs[index]) : nullptr;
        if (!wheel) continue;
        if (!run) {
            wheel->stopAllActions();
        } else if (_wheelSpeed != speed) {
            // A new speed replaces the old turn rather than adding to it.
            wheel->stopActionByTag(kWheelTagBase + index);
            // Each 0.2 second step turns the wheel by 7 degrees times the speed: speed 3 gives 21
            // degrees a step, or 105 a second.
            Action* turn =
                RepeatForever::create(RotateBy::create(0.2f, 7.f * static_cast<float>(speed)));
            turn->setTag(kWheelTagBase + index);
            wheel->runAction(turn);
        }
    }
    // Stored only after the loop, because every wheel has to be compared with the old speed; set
    // earlier, it would let only the first wheel change.
    if (run) _wheelSpeed = speed;

    if (!_carriageNode) return;
    if (run) {
        // A bob already under way goes on through a change of speed. Restarting it halfway would
        // make its relative moves start from a raised position and shift the carriage off its
        // home.
        if (_carriageNode->getActionByTag(kBobTag)) return;
        Action* bob = RepeatForever::create(
            Sequence::create(MoveBy::create(1.f, {0.f, 10.f}), MoveBy::create(1.f, {0.f, -10.f})));
        bob->setTag(kBobTag);
        _carriageNode->runAction(bob);
    } else {
        // Forgetting the speed lets the next run at the same speed start the wheels again.
        _wheelSpeed = 0;
        // The stop can catch the carriage up to 10 above home, so it glides back to the recorded
        // place.
        _carriageNode->stopAllActions();
        _carriageNode->runAction(MoveTo::create(0.4f, _homePos));
    }
}

// Delivery ------------------------------------------------------------------------------

void MacheLayer::changeThing(Sprite* sprite, const Vec2& position, int type) {
    std::string target;
    if (GameOther::_isShowGirl != 0) {
        if (type < 0 || type >= 7) {
            logMissing("CARRIAGE", "no gift of type %d", type);
            return;
        }
        target = GameOther::giftStrs[type];
        // Levels stop at 2. They rise before the flight begins, so a rebuild in onRun shows the
        // gift even if the flight was cut short.
        for (int part : kGiftParts[type])
            if (GameOther::machedata[part] < 2) ++GameOther::machedata[part];
    } else if (type == 5) {
        target = "piaosha";
    } else if (type == 11) {
        target = "deng";
    } else if (type == 13) {
        target = "cheding";
    } else {
        logMissing("CARRIAGE", "no carriage part of type %d", type);
        return;
    }

    if (sprite) {
        flyToTargets(sprite, position, target, type);
    } else {
        logWarning("CARRIAGE", "nothing to fly onto the carriage for type %d", type);
    }
    float s = GameOther::getWindowBigScale();
    // After two seconds the layer sinks by the same 110 * s that flyToTargets raised it and
    // shrinks back to 0.6, the scale set in onRun. The call for the last gift goes off alongside
    // this descent.
    runAction(Sequence::create(
        DelayTime::create(2.f),
        Spawn::create(MoveBy::create(1.f, {0.f, -110.f * s}), ScaleTo::create(1.f, 0.6f),
                      CallFunc::create([type] {
                          if (type != 6) return;
                          if (onLastGiftDelivered) {
                              onLastGiftDelivered();
                          } else {
                              logWarning("CARRIAGE", "no street to scroll after the last gift");
                          }
                      }))));

    // The stage moves on only after the target was chosen under the old one. Type 13 is accepted
    // only in stage 0 and type 6 only in a later stage, so neither line can fire out of turn.
    if (type == 13) GameOther::_isShowGirl = 1;
    if (type == 6) GameOther::_isShowGirl = 2;
}

// `position` is in the carriage node's space, since the copies become its children. The sprite
// passed in is only copied, never moved or removed here.
void MacheLayer::flyToTargets(Sprite* sprite, const Vec2& position, const std::string& text,
                              int type) {
    Node* mache = getMacheNode();
    if (!mache || !_carriageNode) return;
    std::vector<Node*> targets;
    // A part of the name is enough, so one delivery can reach several mounts, each with its own
    // copy.
    for (Node* child : mache->getChildren())
        if (child->getName().find(text) != std::string::npos) targets.push_back(child);
    if (targets.empty()) logMissing("CARRIAGE", "no mount named like %s", text.c_str());

    float s = GameOther::getWindowBigScale();
    bool first = true;
    for (Node* target : targets) {
        Sprite* copy = GameOther::cloneSprite(sprite);
        if (!copy) continue;
        copy->setPosition(position);
        _carriageNode->addChild(copy, kFlightZ);
        // Only the first copy lifts the layer; with two targets it would otherwise rise by 220 *
        // s, while changeThing lowers it by 110 * s once.
        if (first) {
            first = false;
            // The carriage rises and comes close while the parts fly in.
            runAction(
                Spawn::create(MoveBy::create(1.f, {0.f, 110.f * s}), ScaleTo::create(1.f, 1.f)));
        }
        // The mount may sit deeper than the copy, so its place is taken through the world.
        Vec2 end =
            _carriageNode->convertToNodeSpace(mache->convertToWorldSpace(target->getPosition()));
        float x = position.x;
        float y = position.y;
        BezierConfig path;
        // Both control points lie above the start, the second higher, so the copy arcs upward
        // first. From (100, 50) with every draw at 0.5 they are (100, 350) and (100, 550).
        path.controlPoint1 = {x + 400.f * random01() - 200.f, y + 200.f * random01() + 200.f};
        path.controlPoint2 = {x + 300.f * random01() - 150.f, y + 200.f * random01() + 400.f};
        path.endPosition = end;
        // Holds the mount for the second of flight, so the landing callback has a live node even
        // if the carriage tree let go of it.
        RefPtr<Node> keepTarget(target);
        copy->runAction(Sequence::create(BezierTo::create(1.f, path),
                                         CallFuncN::create([this, keepTarget, type](Node* flown) {
                                             replacePicture(keepTarget.get(), flown, type);
                                         }),
                                         RemoveSelf::create()));
    }
}

// Runs as the copy lands and before RemoveSelf, because the new picture's name is read from the
// copy.
void MacheLayer::replacePicture(Node* target, Node* copy, int type) {
    target->removeAllChildren();
    std::string name = copy->getName().empty() ? copy->getPictureName() : copy->getName();
    // The flying picture and the mounted one differ in this word: "deng_renwu.png" is mounted as
    // "deng_mache.png".
    name = replaceAll(name, "renwu", "mache");
    if (type != 6) {
        if (Sprite* part = pictureOrNull(name)) target->addChild(part);
    }
    // Gifts 0, 2 and 3 also change a neighbouring part. They raise parts 1, 6 and 7, the ones
    // drawLevel checks, so keep both places in step or a rebuilt carriage will look different from
    // the one just decorated.
    switch (type) {
        case 2:
            putPicture("houceng_mache", "houceng2_mache.png");
            break;
        case 3:
            putPicture("cheden_mache", "chedeng2_mache.png");
            break;
        case 0:
            putPicture("chelun_2mache", "chelun2_2mache.png");
            putPicture("chelun_2mache2", "chelun2_2mache.png");
            break;
        case 6:
            swingBalloons();
            break;
        default:
            break;
    }
}

// The mount is emptied before the picture is loaded, so a missing file leaves it bare.
void MacheLayer::putPicture(const std::string& mountName, const std::string& picture) {
    Node* mache = getMacheNode();
    Node* mount = mache ? mache->getChildByName(mountName) : nullptr;
    if (!mount) return;
    mount->removeAllChildren();
    if (Sprite* part = pictureOrNull(picture)) mount->addChild(part);
}

// Princess ------------------------------------------------------------------------------

void MacheLayer::updateBiyan(float) {
    // Skips the blink for draws below one third, so the eyes do not close on every three-second
    // tick.
    if (static_cast<int>(3.f * random01()) <= 0) return;
    if (Node* eyes = findNode("biyan_mache")) eyes->runAction(Blink::create(0.3f, 1));
}

void MacheLayer::updateMouth(float) {
    if (static_cast<int>(2.f * random01()) <= 0) return;
    Node* princess = findNode("gongzhu");
    if (!princess) return;
    // Looked up again at every frame change: nothing is held across the wait.
    auto frame = [this](const char* hide, const char* show) {
        // Only the pointers are captured, so the names must outlive the sequence; string literals
        // do. The whole sequence takes 0.9 seconds, well within the six-second timer.
        return CallFunc::create([this, hide, show] {
            if (Node* n = hide ? findNode(hide) : nullptr) n->setVisible(false);
            if (Node* n = show ? findNode(show) : nullptr) n->setVisible(true);
        });
    };
    princess->runAction(Sequence::create(frame(nullptr, "mouth1_mache"), DelayTime::create(0.2f),
                                         frame("mouth1_mache", "mouth2_mache"),
                                         DelayTime::create(0.2f),
                                         frame("mouth2_mache", "mouth3_mache"),
                                         DelayTime::create(0.5f), frame("mouth3_mache", nullptr)));
}

// Helpers -------------------------------------------------------------------------------

int MacheLayer::drawLevel(int index) {
    if (index < 0 || index >= 15) return 0;
    const int* levels = GameOther::machedata;
    int level = levels[index];
    // Adds one for a finished companion part: part 0 stored at 1 is drawn at 2 once part 6 reaches
    // 2. The stored levels stay as they are.
    if (index == 0 && levels[6] == 2) ++level;
    if ((index == 2 || index == 4) && levels[1] == 2) ++level;
    if (index == 8 && levels[7] == 2) ++level;
    return level;
}

// Null without a log line when no carriage is loaded; a loaded carriage lacking the node is logged
// once, as this is called again and again.
Node* MacheLayer::getMacheNode() const {
    Node* mache = _carriageNode ? _carriageNode->getChildByName("mache") : nullptr;
    if (_carriageNode && !mache)
        logMissingOnce("CARRIAGE", "mache61.csb/mache", "mache61.csb has no node mache");
    return mache;
}

Node* MacheLayer::findNode(const std::string& name) const {
    Node* node = _carriageNode ? GameOther::seekNodeByName(_carriageNode, name) : nullptr;
    if (_carriageNode && !node)
        logMissingOnce("CARRIAGE", "mache61.csb/" + name, "mache61.csb has no node %s",
                       name.c_str());
    return node;
}

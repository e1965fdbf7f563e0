// The spa room's tools: what each one does when its drag begins, on every move and when it
// ends. The dispatch from tool names lives in MaskMediator.cpp.
#include <cmath>
#include <cstdlib>

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameMain.h"
#include "game/app/GameSoundManager.h"
#include "game/draw/DrawImageManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/Names.h"
#include "game/mediators/RoomHost.h"
#include "game/rooms/MaskMediator.h"

using namespace engine;

namespace {
// The sine and cosine of 45 degrees: a length of 100 along a diagonal is about 70.7 across and
// 70.7 up.
constexpr float kDiagonal = 0.70710677f;
constexpr int kArrowTag = 9988;
// Tags of the hair-clip layer "faka": worn clips, target outlines, pinned-back hair.
constexpr int kClipLeft = 65, kClipRight = 66, kOutlineRight = 67, kOutlineLeft = 68,
              kHairLeft = 69, kHairRight = 70;

// A node with an action still running is taken as busy. The wipe and the shower use this to avoid
// starting a second fade on something already fading; null is never idle.
bool idle(Node* node) { return node && node->getNumberOfRunningActions() == 0; }
// Null counts as hidden, so callers can pass a lookup result straight in.
bool shown(Node* node) { return node && node->isVisible(); }
void closeEyes() {
    if (GameMain* girl = GameMain::gameMainInstance) girl->RenwuBiyan();
}
void openEyes() {
    if (GameMain* girl = GameMain::gameMainInstance) girl->Renwuzhengyan();
}
GameSoundManager& sound() { return *GameSoundManager::getInstance(); }
GameEffectLayer& effects() { return *GameEffectLayer::getInstance(); }
// A node's position is in its parent's coordinates, so the parent does the conversion. Without a
// parent the position is returned as it is, and a null node gives a default point.
Vec2 worldOf(Node* node) {
    if (!node) return {};
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}
// Uniform in [0, 1) from the C library's 31-bit generator.
double random31() { return static_cast<double>(lrand48()) / 2147483648.0; }
}  // namespace

// --- Tips -------------------------------------------------------------------------------

Vec2 MaskMediator::tipOf(Tip tool, const Vec2& p) const {
    // With no icon there is nothing to offset, so the finger itself serves as the tip.
    Sprite* icon = const_cast<MaskMediator*>(this)->getDropIcon();
    if (!icon) return p;
    const float w = icon->getContentSize().width, h = icon->getContentSize().height;
    // Sizes are multiplied by the icon's scale through its parents, while the small pixel
    // corrections below use only its own scale.
    const Vec2 scale = GameOther::getNodeToParentScale(icon);
    const float sx = scale.x, sy = scale.y, s = icon->getScale(), ay = icon->getAnchorPoint().y;
    switch (tool) {
        case Tip::Sponge:
            // Half the icon along the diagonal, up and to the left: a 100 by 100 icon at scale 1
            // puts the tip about 35.4 left and 35.4 above the finger.
            return {p.x - 0.5f * w * kDiagonal * sx, p.y + 0.5f * h * kDiagonal * sy};
        case Tip::Brush:
            // Uses the full height on both axes because the brush is drawn tilted by 45 degrees. A
            // height of 200 gives about 141.4 left and 141.4 up.
            return {p.x - h * kDiagonal * sx, p.y + h * kDiagonal * sy};
        case Tip::JewelBrush:
            // Starts from the top left corner as seen from the anchor, then moves in by 5 and 17.
            // For 100 by 200, anchor 0.5 and scale 1, the tip is 45 left and 83 up.
            return {p.x - (0.5f * w * sx - 5.f * s), p.y + (h * (1.f - ay) * sy - 17.f * s)};
        case Tip::Spray:
            // The nozzle sits near the top: for an icon of 100 by 200 at scale 1 that is 20 left
            // and 140 up.
            return {p.x - 0.2f * w * sx, p.y + 0.7f * h * sy};
        case Tip::Tweezers: {
            // Worked out in double and rounded once at the end. An icon of 100 by 100 at scale 1
            // gives 65 left and 60 up.
            const double x = static_cast<double>(p.x) - 0.5 * w * 1.3 * sx;
            const double y = static_cast<double>(p.y) + 0.5 * h * 1.2 * sy;
            return {static_cast<float>(x), static_cast<float>(y)};
        }
        case Tip::BrowTweezer:
            // The width is used on both axes here, unlike the brush, which uses the height: 100
            // wide gives about 70.7 left and up.
            return {p.x - kDiagonal * w * sx, p.y + kDiagonal * w * sy};
        case Tip::SettingSpray:
            // For 100 by 200, anchor 0.5 and scale 1 this is 35 left and 93 up. The begin variant
            // below differs only in height, at 98.
            return {p.x - (0.5f * w * sx - 15.f * s), p.y + (h * (1.f - ay) * sy - 7.f * s)};
        case Tip::SettingSprayBegin:
            return {p.x - (0.5f * w * sx - 15.f * s), p.y + (h * (1.f - ay) * sy - 2.f * s)};
    }
    return p;
}

// --- The tool table ------------------------------------------------------------------------

const std::vector<MaskMediator::Tool>& MaskMediator::tools() {
    using M = MaskMediator;
    // Grab offsets as fractions of the icon: of its width across and its height down, unless
    // a flag takes the other side.
    constexpr TrayRole kBottle{.press = TrayRole::Press::Bottle, .staysInTray = true};
    // For boxes that only hold a tool: their rows have no drag or tap steps, just this refusal in
    // the tray.
    constexpr TrayRole kRefused{.press = TrayRole::Press::Refused};
    // Built on the first call and kept for the whole run, so the row pointers that toolNamed hands
    // out stay valid. Rows that match part of a name need care with their place: a short part put
    // early would catch longer names meant for a later row.
    static const std::vector<Tool> kTools = {
        {.name = "kazi",
         .whole = false,
         .dropBegin = &M::beginClips,
         .effect = &M::toolsFuncXifu,
         .dropEnd = &M::endClips,
         .tray = {.holdsTray = true}},
        {.name = "shijinbox1_mask",
         .whole = true,
         .look = {.picture = "shijin1_mask.png", .itemStays = true},
         .effect = &M::toolsFuncZhijin},
        {.name = "spone1_mask",
         .whole = true,
         .look = {.tilt = 30.f},
         .dropBegin = &M::beginSponge,
         .effect = &M::toolsFuncMianmo,
         .dropEnd = &M::endMaskBrush,
         .facesAhead = true},
        {.name = "brush3_mask",
         .whole = true,
         .look = {.grab = {0.45f, -0.45f}, .grabXOfHeight = true, .tilt = -45.f},
         .dropBegin = &M::beginBrush,
         .effect = &M::toolsFuncMianmo,
         .dropEnd = &M::endMaskBrush,
         .facesAhead = true,
         .tapped = &M::tapMaskBrush},
        {.name = "baoshi4_mask",
         .whole = true,
         .look = {.grab = {0.f, 0.f}},
         .dropBegin = &M::beginJewelBrush,
         .effect = &M::toolsFuncMianmo,
         .dropEnd = &M::endJewelBrush,
         .tapped = &M::tapMaskBrush},
        {.name = "shower1_mask",
         .whole = true,
         .look = {.picture = "_shower1_mask.png", .grab = {0.1f, -0.35f}},
         .dropBegin = &M::beginShower,
         .effect = &M::toolsFuncMianmopentou,
         .dropEnd = &M::endShower,
         .facesAhead = true},
        {.name = "niezi2_mask",
         .whole = true,
         .look = {.grab = {0.35f, -0.35f}, .grabYOfWidth = true, .tilt = 45.f},
         .dropBegin = &M::beginTweezers,
         .effect = &M::toolsFuncNiezi,
         .dropEnd = &M::endTweezers},
        {.name = "shoutao2_mask", .whole = true, .effect = &M::toolsFuncShoutao},
        // The repair serum is held by its neck.
        {.name = "xiufuye_spa", .whole = false, .look = {.grab = {0.5f, -0.2f}}},
        {.name = "pouch4_mask",
         .whole = true,
         .look = {.picture = "pouch_4_mask.png"},
         .effect = &M::toolsFuncYanmo},
        {.name = "pouch_4_mask",
         .whole = true,
         .look = {.picture = "pouch4_mask.png"},
         .effect = &M::toolsFuncYanmo},
        {.name = "browclipper4_mask",
         .whole = true,
         .look = {.grab = {0.35f, -0.35f}, .grabYOfWidth = true, .tilt = 45.f},
         .effect = &M::toolsFuncZamei},
        {.name = "bitie2_pan_mask",
         .whole = true,
         .look = {.picture = "_bitie_mask.png", .itemStays = true, .shadowStays = true},
         .dropBegin = &M::beginStrip,
         .effect = &M::toolsFuncBitie,
         .dropEnd = &M::endStrip,
         .tray = {.shadowShows = true}},
        {.name = "brush5_mask",
         .whole = true,
         .dropBegin = &M::beginPowder,
         .effect = &M::toolsFuncQuebanFenpu,
         .dropEnd = &M::endPowder},
        {.name = "puff5_mask", .whole = true, .dropEnd = &M::endPowder},
        {.name = "puffbox5_1mask",
         .whole = true,
         .look = {.grab = {0.f, 0.f}},
         .dropBegin = &M::beginSettingSpray,
         .effect = &M::toolsFuncDingxing,
         .dropEnd = &M::endSettingSpray,
         .tray = {.hopsWith = "puffbox5_mask"}},
        // The brush of the first mask only ends its stroke and lets the girl look ahead.
        {.name = "brush1_mask", .whole = true, .facesAhead = true, .tapped = &M::tapMaskBrush},
        // Tapped, not dragged: the bottles hop their neighbour; the boxes of the sponges,
        // the eye mask and the puff stay where they are; the desk takes what no tool does.
        {.name = "bottle1_mask", .whole = false, .tray = kBottle},
        {.name = "qiedougao3_mask", .whole = false, .tray = kBottle},
        {.name = "bottle3_mask", .whole = false, .tray = kBottle},
        {.name = "bottle5_mask", .whole = false, .tray = kBottle},
        {.name = "jingyou_spa", .whole = false, .tray = kBottle},
        {.name = "sponebox1_mask", .whole = false, .tray = kRefused},
        {.name = "pouch_pan4_mask", .whole = false, .tray = kRefused},
        {.name = "puffbox5_mask", .whole = false, .tray = kRefused},
        {.name = "zhuomian_mask", .whole = true, .tray = {.staysInTray = true, .noShadow = true}},
        {.name = "eyeliner_pencil", .whole = false, .tapped = &M::tapPencil},
        {.name = "eyebrow_pencil", .whole = false, .tapped = &M::tapPencil},
    };
    return kTools;
}

// Every lookup of look, tray role and steps comes through here, so a dragged node's name is the
// only link between the scene and its behaviour.
const MaskMediator::Tool* MaskMediator::toolNamed(const std::string& name) {
    return firstMatch(tools(), name);
}

ButtonMediator::TrayRole MaskMediator::trayRole(const std::string& name) {
    // A name with no row gets the default role, and toolLook below likewise gives the default
    // look.
    const Tool* tool = toolNamed(name);
    return tool ? tool->tray : TrayRole{};
}

DropMediator::DragLook MaskMediator::toolLook(const std::string& name) {
    const Tool* tool = toolNamed(name);
    return tool ? tool->look : DragLook{};
}

// --- Drag begins and ends, and taps -----------------------------------------------------
void MaskMediator::beginClips(Touch*) {
    Node* faka = faceChild("faka");
    if (!faka) return;
    // An outline appears only on a side whose hair is still loose. toolsFuncXifu accepts a clip
    // only on a visible outline, so after the left side is pinned only the right one shows and can
    // take the second clip.
    if (Node* outline = faka->getChildByTag(kOutlineLeft))
        if (!shown(faka->getChildByTag(kHairLeft))) outline->setVisible(true);
    if (Node* outline = faka->getChildByTag(kOutlineRight))
        if (!shown(faka->getChildByTag(kHairRight))) outline->setVisible(true);
}

void MaskMediator::beginSponge(Touch* touch) {
    // Copies "mask1.png" onto the blank mask with a radius of 30. The loop sound and the closed
    // eyes last until endMaskBrush.
    initMianmo("mianmo_kongbai", "mianmo_kongbai.png", "mask1.png", DRAW_COPY, 30, true,
               "mianmo.mp3", touch);
    closeEyes();
}

void MaskMediator::beginShower(Touch* touch) {
    Sprite* icon = getDropIcon();
    // Works on the same surface as the masks but in clear mode and with a wider radius of 45, so
    // the shower removes what the sponge or brushes put on.
    initMianmo("mianmo_kongbai", "mianmo_kongbai.png", "mianmo_kongbai.png", DRAW_CLEAR, 45, false,
               "shower.mp3", touch);
    // The icon is passed along with the effect, and the later move and remove calls name the spray
    // by that same icon.
    effects().addParticleSystemQuad(GameOther::getPlatformPlist("penshui"), icon,
                                    tipOf(Tip::Spray, touch->getLocation()), nullptr, false, 0.f);
    closeEyes();
}

void MaskMediator::beginTweezers(Touch*) {
    Node* pieces = zangwuChild("shuzhi");
    // The guide arrow points at the fifth piece, so the group needs at least five children before
    // index 4 is read. toolsFuncNiezi removes the arrow when that piece is picked.
    if (pieces && pieces->getChildrenCount() >= 5 && pieces->getChildren()[4]->isVisible())
        GameOther::arrowGuide1(pieces->getChildren()[4], Vec2{0.f, 15.f}, kArrowTag);
}

void MaskMediator::beginBrush(Touch* touch) {
    // Differs from the sponge only in the picture it copies, "mask2.png"; the end step is shared.
    initMianmo("mianmo_kongbai", "mianmo_kongbai.png", "mask2.png", DRAW_COPY, 30, true,
               "mianmo.mp3", touch);
    closeEyes();
}

void MaskMediator::beginJewelBrush(Touch* touch) {
    Sprite* icon = getDropIcon();
    initMianmo("mianmo_kongbai", "mianmo_kongbai.png", "mask3.png", DRAW_COPY, 30, true,
               "mianmo.mp3", touch);
    closeEyes();
    if (icon) {
        // The tip is turned into world coordinates through the icon's parent, which is why the
        // whole block needs an icon.
        Vec2 tip = tipOf(Tip::JewelBrush, touch->getLocation());
        effects().addParticleSystemQuad(GameOther::getPlatformPlist("shachong"), icon,
                                        icon->getParent()->convertToWorldSpace(tip), nullptr, false,
                                        0.f);
    }
}

void MaskMediator::beginStrip(Touch*) {
    if (Node* outline = zangwuChild("bitie_kuang_mask")) {
        outline->setVisible(true);
        // Three blinks of 0.8 s, 2.4 s in all, each ending faded in. A drag that ends sooner
        // leaves the outline part faded, which endStrip puts right.
        outline->runAction(
            Repeat::create(Sequence::create(FadeOut::create(0.4f), FadeIn::create(0.4f)), 3));
    }
}

void MaskMediator::beginPowder(Touch*) {
    Sprite* icon = getDropIcon();
    // The loop runs until endPowder, which must stop it under the same file name.
    sound().playLoopEffect("fenpu.wav");
    effects().addParticleSystemQuad(GameOther::getPlatformPlist("fenshua"), icon, worldOf(icon),
                                    nullptr, false, 0.f);
}

void MaskMediator::beginSettingSpray(Touch* touch) {
    Sprite* icon = getDropIcon();
    sound().playLoopEffect("shower.mp3");
    if (icon) {
        // Uses the begin variant of the tip, 5 units times the icon's scale higher than the one
        // used while moving.
        Vec2 tip = tipOf(Tip::SettingSprayBegin, touch->getLocation());
        effects().addParticleSystemQuad(GameOther::getPlatformPlist("shachong"), icon,
                                        icon->getParent()->convertToWorldSpace(tip), nullptr, false,
                                        0.f);
    }
    // The box stands beside the dragged tool under the same parent. It moves aside and turns over
    // while the spray is in use, and endSettingSpray takes it back.
    Node* tool = getDropTargetNode();
    if (Node* box = GameReaderManager::getNodeFromParent(tool ? tool->getParent() : nullptr,
                                                         "puffbox5_mask")) {
        // Stops a return still under way, so a quick second drag does not leave two moves pulling
        // the box in different directions.
        box->stopAllActions();
        box->runAction(
            Spawn::create(MoveTo::create(0.4f, Vec2{670.f, 100.f}), RotateTo::create(0.4f, 180.f)));
    }
}

void MaskMediator::endClips(Touch*) {
    // Hides both outlines whether or not a clip was placed, so a drag that missed leaves no target
    // showing.
    if (Node* faka = faceChild("faka")) {
        if (Node* outline = faka->getChildByTag(kOutlineRight)) outline->setVisible(false);
        if (Node* outline = faka->getChildByTag(kOutlineLeft)) outline->setVisible(false);
    }
}

// Leaves the painted mask on the face: it stays until the shower clears it or a page change washes
// it.
void MaskMediator::endMaskBrush(Touch*) {
    sound().stopLoopEffect("mianmo.mp3");
    openEyes();
}

void MaskMediator::endShower(Touch*) {
    Sprite* icon = getDropIcon();
    sound().stopLoopEffect("shower.mp3");
    // Takes away the spray that beginShower attached to this icon.
    effects().removeParticleSystemQuad(icon);
    openEyes();
}

void MaskMediator::endTweezers(Touch*) {
    // Sends the tray off even when nothing is held, since picking a piece is what brought it in.
    slideTray(-300.f, 0.6f, true);
    if (_isHolding) {
        // Cleared before the flight home starts, so the next drag can pick again at once instead
        // of waiting 0.6 s.
        _isHolding = false;
        // The piece flies back; a new pick may take _heldItem's place meanwhile.
        Node* item = _heldItem;
        _heldItem = nullptr;
        if (item) {
            // Ends the pick-up turn if it is still running, so only the flight home moves the
            // copy.
            item->stopAllActions();
            item->runAction(Sequence::create(
                Spawn::create(MoveTo::create(0.6f, _heldHomePos), RotateTo::create(0.6f, 0.f)),
                CallFunc::create([this, item] {
                    // The hidden original is found by the copy's name, so the two must share it;
                    // it reappears just as the copy is removed.
                    if (Node* pieces = zangwuChild("shuzhi"))
                        if (Node* piece = pieces->getChildByName(item->getName()))
                            piece->setVisible(true);
                    item->removeFromParent();
                })));
        }
    }
}

void MaskMediator::endJewelBrush(Touch*) {
    Sprite* icon = getDropIcon();
    openEyes();
    effects().removeParticleSystemQuad(icon);
    sound().stopLoopEffect("mianmo.mp3");
    // The jewel mask steams off as soon as the brush is lifted.
    Sprite* mask = GameReaderManager::getSpriteFromParent(faceChild("zangwu"), "mianmo_kongbai");
    // Stopping the sprite's actions also cancels an earlier fade whose callback would otherwise
    // wash the new state.
    if (mask) {
        mask->stopAllActions();
        // Ends the steam of an earlier stroke before the member is overwritten and the old effect
        // can no longer be reached.
        if (_steamParticle) _steamParticle->stopSystem();
        _steamParticle = ParticleSystem::create(GameOther::getPlatformPlist("zhenglianqi"));
        if (_steamParticle) {
            _steamParticle->setScale(GameOther::getWindwoWidthScale());
            addChild(_steamParticle.get(), 4);
            _steamParticle->resetSystem();
            _steamParticle->setPosition(worldOf(mask));
        }
        // The canvas is cleared while the sprite is invisible, and only then is its opacity
        // restored. In the other order the old mask could flash up; without the restore the next
        // mask would be painted on an invisible sprite.
        mask->runAction(Sequence::create(FadeOut::create(1.f), CallFunc::create([this, mask] {
                                             clearMainMo();
                                             mask->setOpacity(255);
                                         })));
    }
}

void MaskMediator::endStrip(Touch*) {
    if (Node* outline = zangwuChild("bitie_kuang_mask")) {
        // Stops the blink and restores full opacity before hiding, so the outline starts its next
        // blink from a clean state.
        outline->stopAllActions();
        outline->setOpacity(255);
        outline->setVisible(false);
    }
}

// Shared by the powder brush and the puff. The puff's row has no begin step, so for it these calls
// end nothing that this room's table started.
void MaskMediator::endPowder(Touch*) {
    Sprite* icon = getDropIcon();
    effects().removeParticleSystemQuad(icon);
    sound().stopLoopEffect("fenpu.wav");
}

void MaskMediator::endSettingSpray(Touch*) {
    Sprite* icon = getDropIcon();
    sound().stopLoopEffect("shower.mp3");
    openEyes();
    effects().removeParticleSystemQuad(icon);
    Node* tool = getDropTargetNode();
    if (Node* box = GameReaderManager::getNodeFromParent(tool ? tool->getParent() : nullptr,
                                                         "puffbox5_mask")) {
        box->stopAllActions();
        // The resting place and angle are fixed numbers, the counterpart of those in
        // beginSettingSpray. If the layout moves the box, this target has to move with it.
        box->runAction(
            Spawn::create(MoveTo::create(0.4f, Vec2{567.f, 237.f}), RotateTo::create(0.4f, 0.f)));
    }
}

void MaskMediator::tapMaskBrush(Touch*) {
    // Does for a tap what the end of a drag does: closes the stroke, opens the eyes and silences
    // the loop.
    DrawImageManager::getInstance()->onEndTouch();
    if (GameMain* girl = GameMain::gameMainInstance) girl->Renwuzhengyan();
    sound().stopLoopEffect("mianmo.mp3");
}

void MaskMediator::tapPencil(Touch*) { DrawImageManager::getInstance()->onEndTouch(); }

// Turns the finger into the tweezer's tip, then leaves the search for a hair to decodeZaMei.
void MaskMediator::toolsFuncZamei(Touch* touch) {
    decodeZaMei(tipOf(Tip::BrowTweezer, touch->getLocation()), getDropIcon());
}

// --- 1. Hair clips ----------------------------------------------------------------------

void MaskMediator::toolsFuncXifu(Touch*) {
    Node* faka = faceChild("faka");
    Sprite* icon = getDropIcon();
    if (!faka || !icon) return;
    // Only an outline still shown takes a clip: a side already pinned would swallow the
    // second clip and leave the other side for ever loose.
    for (int tag : {kOutlineLeft, kOutlineRight}) {
        // The left side is tried first, so if the clip touches both outlines it goes to the left.
        Node* outline = faka->getChildByTag(tag);
        if (!shown(outline) || !GameOther::getIsClickNodes(icon, outline, 1.f, true)) continue;
        // The clip snaps to the outline, and placeClip runs as the callback with the tag of the
        // side that was hit.
        adsorbDropIcon(
            outline, [this, tag] { placeClip(tag); }, true);
        // One move event settles at most one side; going on could place the same clip twice.
        return;
    }
}

// Shows the chosen side's result in three fades: pinned-back hair in, loose hair out, worn clip
// in. The outline tag alone decides the side.
void MaskMediator::placeClip(int outlineTag) {
    Node* faka = faceChild("faka");
    if (!faka) return;
    if (Node* outline = faka->getChildByTag(kOutlineLeft)) outline->setVisible(false);
    if (Node* outline = faka->getChildByTag(kOutlineRight)) outline->setVisible(false);
    sound().playEffect("tiedongxi.mp3");
    const bool left = outlineTag == kOutlineLeft;
    // The test for both sides below runs right after this call, so it counts on the hair being
    // visible from the start of its fade.
    GameOther::toolsFadeIn(faka->getChildByTag(left ? kHairLeft : kHairRight), 1.f, nullptr);
    GameOther::toolsFadeOut(zangwuChild(left ? "luanfa1_mask" : "luanfa2_mask"), 1.f, nullptr);
    GameOther::toolsFadeIn(faka->getChildByTag(left ? kClipLeft : kClipRight), 1.f, nullptr);

    // Both sides pinned: the tray goes and the wet wipe wakes up, once.
    if (_stepCount == 0 && shown(faka->getChildByTag(kHairLeft)) &&
        shown(faka->getChildByTag(kHairRight))) {
        slideTray(-300.f, 0.8f, true);
        // Going from 0 to 1 is what makes roomTouchBegan let touches through to the tools. The
        // test for 0 above keeps it from happening twice.
        _stepCount += 1;
        if (Node* box = GameReaderManager::getNodeFromParent(page("page1"), "shijinbox1_mask"))
            box->setColor(Color3B::white());
    }
}

void MaskMediator::slideTray(float x, float duration, bool easeIn) {
    Node* tray = faceChild("tuopanneifaka");
    if (!tray) return;
    // The newest request wins: a slide in that is still running is dropped when the tray is told
    // to leave.
    tray->stopAllActions();
    // Goes to a fixed x, with 0 for in view and -300 for away, so repeated calls cannot push the
    // tray further off.
    ActionInterval* move = MoveTo::create(duration, Vec2{x, tray->getPositionY()});
    // The two easings are different types, so both are cast to the common base to fit one
    // conditional expression.
    tray->runAction(easeIn ? static_cast<Action*>(EaseBackIn::create(move))
                           : static_cast<Action*>(EaseBackOut::create(move)));
}

// --- 2. Wet wipe ------------------------------------------------------------------------

void MaskMediator::toolsFuncZhijin(Touch*) {
    Node* mud = zangwuChild("niba");
    Sprite* icon = getDropIcon();
    if (!mud || !icon) return;
    for (Node* spot : mud->getChildren()) {
        // A spot already fading is skipped, so rubbing it again does not start its fade over.
        if (!idle(spot) || !GameOther::getIsClickNodes(icon, spot, 1.f, true)) continue;
        // The step is done when the fade has hidden the last spot, not when it starts.
        GameOther::toolsFadeOut(spot, 1.f, [this] {
            Node* spots = zangwuChild("niba");
            if (!spots || _allMudWiped) return;
            for (Node* other : spots->getChildren())
                if (other->isVisible()) return;
            // Lets the tray pages scroll through allowsTrayScroll, and the line after gives the
            // sponge and shower their normal colour.
            _allMudWiped = true;
            setColorGray(false);
        });
        circleParticleEffect(this, worldOf(spot), GameOther::getWindowSmallScale());
        // At most one new spot per move event; the next move picks up the next.
        return;
    }
}

// --- 3. Face masks ----------------------------------------------------------------------

void MaskMediator::toolsFuncMianmo(Touch* touch) {
    // Serves the sponge and both brushes. The name picks the tip, and the stroke goes on where
    // that tip is, not under the finger.
    Node* target = getDropTargetNode();
    const std::string& name = target->getName();
    Tip tool = contains(name, "spone1_mask")   ? Tip::Sponge
               : contains(name, "brush3_mask") ? Tip::Brush
                                               : Tip::JewelBrush;
    const Vec2 tip = tipOf(tool, touch->getLocation());
    // Opens the mud prints to the shower, which washes them only when the count is above 1. The
    // two brushes do not change it.
    if (tool == Tip::Sponge) _stepCount = 2;
    // Only the jewel brush carries particles, added in beginJewelBrush.
    if (tool == Tip::JewelBrush) effects().moveParticleSystemQuad(getDropIcon(), tip);
    if (Sprite* mask =
            GameReaderManager::getSpriteFromParent(faceChild("zangwu"), "mianmo_kongbai"))
        DrawImageManager::getInstance()->onMovedTouch(mask->convertToNodeSpace(tip), true);
}

// --- 4. Spray ---------------------------------------------------------------------------

void MaskMediator::toolsFuncMianmopentou(Touch* touch) {
    // One tip does three jobs: it moves the water, clears the mask and finds the mud print to
    // wash.
    const Vec2 tip = tipOf(Tip::Spray, touch->getLocation());
    effects().moveParticleSystemQuad(getDropIcon(), tip);
    if (Sprite* mask =
            GameReaderManager::getSpriteFromParent(faceChild("zangwu"), "mianmo_kongbai"))
        DrawImageManager::getInstance()->onMovedTouch(mask->convertToNodeSpace(tip), true);
    // Before the sponge has been used the count is at most 1, and the shower clears only the mask.
    if (_stepCount <= 1) return;
    if (Node* prints = zangwuChild("nibayin"))
        for (Node* print : prints->getChildren())
            if (idle(print) && GameOther::getIsClickNode(print, tip)) {
                // Fades one print and stops looking; a print already fading is not idle and is
                // passed over.
                GameOther::toolsFadeOut(print, 1.f, nullptr);
                break;
            }
}

// --- 5. Tweezers ------------------------------------------------------------------------

void MaskMediator::toolsFuncNiezi(Touch* touch) {
    // Two phases, told apart by _isHolding: with empty tweezers it looks for a piece to pick, and
    // with a full one it carries the copy until it reaches the plate.
    Node* pieces = zangwuChild("shuzhi");
    Node* tray = faceChild("tuopanneifaka");
    Sprite* icon = getDropIcon();
    if (!pieces || !tray || !icon || !_overlayNode) return;
    const Vec2 tip = tipOf(Tip::Tweezers, touch->getLocation());
    // Dividing by this turns a screen point into the overlay's coordinates: with a scale of 1.25,
    // the tip (500, 250) becomes (400, 200).
    const float big = GameOther::getWindowBigScale();

    if (!_isHolding) {
        const std::vector<Node*>& children = pieces->getChildren();
        for (size_t i = 0; i < children.size(); ++i) {
            Node* piece = children[i];
            if (!GameOther::getIsClickRectNode(piece, tip, 100, false)) continue;
            auto* sprite = dynamic_cast<Sprite*>(piece);
            // Only sprites can be copied, so a child of another kind is passed over.
            if (!sprite) continue;
            if (i == 4) GameOther::removeArrowGuide(piece);
            // Where the piece was picked, in overlay coordinates. endTweezers flies the copy back
            // here if it is let go.
            _heldHomePos = tip / big;
            Sprite* copy = GameOther::cloneSprite(sprite);
            // Tested before the original is hidden, so a failed copy leaves the piece in place and
            // the tweezers empty.
            if (!copy) return;
            _heldItem = copy;
            piece->setVisible(false);
            _overlayNode->addChild(copy);
            copy->setPosition(_heldHomePos);
            // The move goes to where the copy already is; the visible part is the turn to 30
            // degrees over 0.2 s.
            copy->runAction(
                Spawn::create(MoveTo::create(0.2f, _heldHomePos), RotateTo::create(0.2f, 30.f)));
            _isHolding = true;
            icon->setTexture("niezi_2_mask.png");
            // Brings the tray in only once there is something to put on it.
            slideTray(0.f, 0.6f, false);
            return;
        }
        return;
    }

    if (!_heldItem) return;
    // Waits for the pick-up turn to end, then follows the tip on every move.
    if (idle(_heldItem)) _heldItem->setPosition(tip / big);
    Node* plate = GameReaderManager::getNodeFromParent(tray, "tuopan_mask");
    if (!plate || !GameOther::getIsClickNode(plate, tip)) return;

    // Laid on the tray: a copy stays there, at a random spot near the plate's middle.
    auto* held = dynamic_cast<Sprite*>(_heldItem);
    // Copied before the held node is removed, because removal may free it. Its world position is
    // read first for the same reason.
    Sprite* copy = held ? GameOther::cloneSprite(held) : nullptr;
    const Vec2 shownAt = _overlayNode->convertToWorldSpace(_heldItem->getPosition());
    _heldItem->removeFromParent();
    _heldItem = nullptr;
    icon->setTexture("niezi2_mask.png");
    // The tweezers are empty again, so the next move can pick another piece within the same drag.
    // The original stays hidden, since this one was delivered.
    _isHolding = false;
    if (!copy) return;
    tray->addChild(copy);
    // Converted from the world point, so the copy appears on the tray exactly where it was last
    // seen in the tweezers.
    copy->setPosition(tray->convertToNodeSpace(shownAt));
    // Up to 20 to either side: a random value of 0.25 gives 20 - 10 = 10. The height works the
    // same way with up to 5, so pieces do not land in one heap.
    const float dx = static_cast<float>(20.0 - 40.0 * random31());
    const float dy = static_cast<float>(5.0 - 10.0 * random31());
    copy->runAction(
        Sequence::create(Spawn::create(MoveTo::create(1.f, plate->getPosition() + Vec2{dx, dy}),
                                       RotateTo::create(1.f, 0.f)),
                         CallFunc::create([this] {
                             // Checked a second later: if another piece has been picked meanwhile,
                             // the tray stays to receive it.
                             if (!_isHolding) slideTray(-300.f, 0.6f, true);
                         })));
}

// --- 6. Gloves and magnifier ------------------------------------------------------------

void MaskMediator::toolsFuncShoutao(Touch* touch) {
    // A magnifier already open (or still closing) takes no second spot.
    if (_pinchReady || _gloveSqueezeReady) return;
    Node* acneGroup = GameReaderManager::getNodeFromParent(zangwuChild("brow"), "acne");
    Node* target = getDropTargetNode();
    Sprite* icon = getDropIcon();
    if (!acneGroup || !target || !icon) return;
    for (int i = 1; i <= 3; ++i) {
        Node* spot = acneGroup->getChildByName("acne" + std::to_string(i));
        // The hit test uses the spot's second child, so a spot with fewer than two is skipped, as
        // are squeezed ones, which are hidden. The following flag is cleared on a hit, so the
        // gloves cannot trigger again on their way home.
        if (!shown(spot) || !_isIconFollowing || spot->getChildrenCount() < 2) continue;
        // The hit area takes its size from the glove tool's height, cut to a whole number.
        const int size = static_cast<int>(target->getContentSize().height);
        if (!GameOther::getIsClickRectNode(spot->getChildren()[1], touch->getLocation(), size,
                                           false))
            continue;

        // The gloves fly home; the finger's drag is over.
        _isIconFollowing = false;
        icon->stopAllActions();
        // The icon flies to its tray place, taking on the tool's angle and size, for 0.3 s. Only
        // then is the drag formally ended and the following flag set again for the next one.
        icon->runAction(Sequence::create(
            Spawn::create(
                MoveTo::create(0.3f, worldOf(target)),
                RotateTo::create(0.3f, target->getRotation()),
                ScaleTo::create(0.3f, target->getScale() * GameOther::getWindowSmallScale())),
            CallFunc::create([this] {
                onDropEndCallBack();
                _isIconFollowing = true;
                setClickTargetNode(nullptr);
            })));

        // The magnifier opens over the face; the tools and the menu make way.
        if (Node* magnifier = faceChild("fangdajing")) magnifier->setVisible(true);
        sound().playEffect("buttonup.mp3");
        if (_toolBarNode) {
            _toolBarNode->stopAllActions();
            // closeMagnifier moves the bar back by the same amount, so the distance must be
            // changed in both places.
            _toolBarNode->runAction(
                MoveBy::create(0.2f, Vec2{0.f, -300.f * _toolBarNode->getScaleY()}));
        }
        if (RoomHost* host = RoomHost::current()) host->showMenuButtons(false);
        if (_pageFlagLayer) _pageFlagLayer->setVisible(false);

        // Remembers which spot on the face the squeeze has to hide; onTouchesMoved builds the name
        // from it.
        _acneIndex = i;
        // Locks out a second spot at once, well before _gloveSqueezeReady is set by the glove's
        // first press.
        _pinchReady = true;

        GameOther::toolsFadeIn(magnifierChild("heidi_mask"), 0.3f, nullptr);
        Node* lens = magnifierChild("fangdajing_mask");
        Node* enlarged = magnifierChild("acne2_mask");
        auto* glove = dynamic_cast<Sprite*>(magnifierChild("shoutao1_1mask"));
        if (!lens) return;
        lens->setVisible(true);
        // Starts from nothing so that the growth to full size shows; closeMagnifier shrinks it
        // back to 0.
        lens->setScale(0.f);
        // Makes one step of the glove's demonstration. Only a step given true unlocks the pinch,
        // and setting the flag again in later rounds changes nothing.
        auto press = [glove](const char* picture, bool ready, MaskMediator* room) {
            return CallFunc::create([glove, picture, ready, room] {
                if (glove) glove->setTexture(picture);
                if (ready) room->_gloveSqueezeReady = true;
            });
        };
        // The lens grows for 1 s, with the enlarged spot appearing at 0.7 s, and the glove fades
        // in for 0.4 s. It then presses three times, 0.4 s each. The first round ends at 1.8 s, so
        // the pinch is accepted before the show is over at 2.6 s.
        lens->runAction(Sequence::create(
            Spawn::create(EaseBackOut::create(ScaleTo::create(1.f, 1.f)),
                          Sequence::create(DelayTime::create(0.7f), CallFunc::create([enlarged] {
                                               if (enlarged) enlarged->setVisible(true);
                                           }))),
            CallFunc::create([glove] { GameOther::toolsFadeIn(glove, 0.4f, nullptr); }),
            DelayTime::create(0.4f),
            Repeat::create(
                Sequence::create(DelayTime::create(0.2f), press("shoutao1_2mask.png", false, this),
                                 DelayTime::create(0.2f), press("shoutao1_1mask.png", true, this)),
                3)));
        return;
    }
}

// --- 7. Nose strip ----------------------------------------------------------------------

void MaskMediator::toolsFuncBitie(Touch*) {
    Node* strip = zangwuChild("_bitie_mask");
    Sprite* icon = getDropIcon();
    // A strip that is visible is already on the nose, so another cannot be laid over it.
    if (!strip || !icon || strip->isVisible()) return;
    if (!GameOther::getIsClickNodes(icon, strip, 1.f, true)) return;
    sound().playEffect("tiedongxi.mp3");
    adsorbDropIcon(
        strip,
        [this, strip] {
            // The beginning blink may still be running when the strip lands, so it is stopped and
            // the outline reset here as well as in endStrip.
            if (Node* outline = zangwuChild("bitie_kuang_mask")) {
                outline->stopAllActions();
                outline->setOpacity(255);
                outline->setVisible(false);
            }
            Node* blackheads = zangwuChild("heitou_mask");
            // Fades in for 0.4 s, stays for 2 s, then fades out for 0.6 s, so the strip is gone
            // after about 3 s.
            GameOther::toolsFadeIn(strip, 0.4f, [strip, blackheads] {
                // Peeled off two seconds later, taking the blackheads with it.
                strip->runAction(
                    Sequence::create(DelayTime::create(2.f), CallFunc::create([strip, blackheads] {
                                         if (blackheads)
                                             GameOther::toolsFadeOut(blackheads, 0.6f, nullptr);
                                         // The strip fades whether or not the blackheads were
                                         // found, so it cannot stay stuck on the face.
                                         GameOther::toolsFadeOut(strip, 0.6f, nullptr);
                                     })));
            });
        },
        true);
}

// --- 8. Eye masks -----------------------------------------------------------------------

void MaskMediator::toolsFuncYanmo(Touch*) {
    Sprite* icon = getDropIcon();
    if (!icon) return;
    // Either dragged mask fits either eye: the places on the face are tried in turn, and the first
    // free one that is touched takes it.
    for (const char* name : {"pouch4_mask", "pouch_4_mask"}) {
        Node* worn = zangwuChild(name);
        if (!worn || worn->isVisible() || !GameOther::getIsClickNodes(icon, worn, 1.f, true))
            continue;
        sound().playEffect("tiedongxi.mp3");
        // Ends the drag by hand before the worn mask is shown, so the dragged icon and the mask on
        // the face are not both in play.
        onEndCallBackManural();
        setClickTargetNode(nullptr);
        closeEyes();
        // The last cycle faded this node to nothing, so without full opacity a mask put on a
        // second time would be worn but unseen.
        worn->setOpacity(255);
        worn->setVisible(true);
        // The cycle waits until both eyes are covered. With one mask on, the eyes just stay
        // closed.
        if (shown(zangwuChild("pouch4_mask")) && shown(zangwuChild("pouch_4_mask")))
            startEyeMaskCycle();
        return;
    }
}

void MaskMediator::startEyeMaskCycle() {
    Node* left = zangwuChild("pouch4_mask");
    Node* right = zangwuChild("pouch_4_mask");
    Node* bags = zangwuChild("pouch_mask");
    // Runs on the room rather than on a mask: 2 s of wear, then a fade of 2.5 s for both masks and
    // the bags, 4.5 s in all.
    runAction(Sequence::create(DelayTime::create(2.f), CallFunc::create([left, right, bags] {
                                   for (Node* node : {left, right, bags})
                                       if (node) node->runAction(FadeOut::create(2.5f));
                               }),
                               DelayTime::create(2.5f), CallFunc::create([this, left, right] {
                                   // Hiding them frees both places, since toolsFuncYanmo refuses a
                                   // mask that is still visible.
                                   if (left) left->setVisible(false);
                                   if (right) right->setVisible(false);
                                   for (const char* name : {"pouch4_mask", "pouch_4_mask"})
                                       if (Node* tool = GameReaderManager::getNodeFromParent(
                                               page("page4"), name)) {
                                           // Puts the two icons back on the fourth page, growing
                                           // from nothing, so the eye masks can be used again.
                                           tool->setVisible(true);
                                           tool->setScale(0.f);
                                           tool->runAction(ScaleTo::create(1.f, 1.f));
                                       }
                                   // The jewel brush keeps the eyes shut while it paints, so if it
                                   // is being dragged at this moment the eyes are left as they
                                   // are.
                                   Node* dragged = getDropTargetNode();
                                   if (!dragged || !contains(dragged->getName(), "baoshi4_mask"))
                                       openEyes();
                               })));
}

// --- 9. Brow tweezer --------------------------------------------------------------------

void MaskMediator::decodeZaMei(const Vec2& tip, Sprite* icon) {
    Node* zangwu = faceChild("zangwu");
    if (!zangwu) return;
    for (Node* group : zangwu->getChildren()) {
        // Hairs are looked for only in groups with "brow" in their name, and the same test on each
        // child leaves out others, such as the acne spots.
        if (!contains(group->getName(), "brow")) continue;
        for (Node* hair : group->getChildren()) {
            if (hair->getOpacity() != 255 || !contains(hair->getName(), "brow") ||
                !GameOther::getIsClickRectNode(hair, tip, 30, false))
                continue;
            hair->setOpacity(254);  // taken: no second pluck while it fades
            // Hidden when the fade ends; until then the lowered opacity alone keeps the hair from
            // being picked again.
            hair->runAction(Sequence::create(FadeOut::create(1.f), Hide::create()));
            if (ParticleSystem* puff =
                    ParticleSystem::create(GameOther::getPlatformPlist("eyebrow"))) {
                // Nothing keeps a pointer to this effect, so it has to remove itself when its
                // particles are done.
                puff->setAutoRemoveOnFinish(true);
                zangwu->addChild(puff, 10);
                puff->setPosition(hair->getPosition());
            }
            engine::log("123");
            sound().playEffect("jianzi.mp3");
            // Shows the closed tweezers for 0.2 s as a snap, then the open ones again.
            if (icon)
                icon->runAction(Sequence::create(
                    CallFunc::create(
                        [icon] { icon->setTexture(std::string("browclipper_4_mask") + ".png"); }),
                    DelayTime::create(0.2f), CallFunc::create([icon] {
                        icon->setTexture(std::string("browclipper4_mask") + ".png");
                    })));
            // One hair per move event, even where several lie within reach of the tip.
            return;
        }
    }
}

// --- 10. Freckle powder -----------------------------------------------------------------

void MaskMediator::toolsFuncQuebanFenpu(Touch* touch) { decodeQueBan(touch); }

void MaskMediator::decodeQueBan(Touch* touch) {
    Node* freckles = zangwuChild("freckles_mask");
    // Full opacity means the fade has not begun, so only the first touch starts the 2 s fade and
    // later moves leave it alone.
    if (freckles && freckles->getOpacity() == 255 &&
        GameOther::getIsClickNode(freckles, touch->getLocation()))
        freckles->runAction(FadeTo::create(2.f, 0));
    // The powder follows the icon on every move, whether or not the freckles were touched.
    effects().moveParticleSystemQuad(getDropIcon(), worldOf(getDropIcon()));
}

// --- 11. Setting spray ------------------------------------------------------------------

void MaskMediator::toolsFuncDingxing(Touch* touch) {
    // The setting spray changes nothing on the face; each move only keeps its particles at the
    // nozzle.
    effects().moveParticleSystemQuad(getDropIcon(), tipOf(Tip::SettingSpray, touch->getLocation()));
}

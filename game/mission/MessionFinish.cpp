/*
 * Runs one reward as a chain of timed actions. Entering the scene fades the dimmer in and grows
 * the panel; once the panel has its full size, showGift picks the piece, marks it as given in the
 * GameOther arrays and shows it. After kShowTime the sprite goes to the live MacheLayer and the
 * card removes itself. The next card reads the same arrays, so they decide what it gives.
 */
#include "game/mission/MessionFinish.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "game/app/GameSoundManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mission/MacheLayer.h"
#include "game/mission/MessionCard.h"
#include "game/state/GameStatic.h"

using namespace engine;

MessionFinish* MessionFinish::messionFinishLayer = nullptr;
const StaticReset kReset{[] { MessionFinish::messionFinishLayer = nullptr; }};

namespace {

// The entry is an index into machedata for the carriage table and into giftdata for the gift
// table. The same number is passed to changeThing as the type.
struct Piece {
    int entry;
    const char* picture;
    const char* cardNode;
};

// The carriage pieces still missing at the start, in the order they are given.
constexpr Piece kCarriagePieces[] = {{5, "piaosha1_renwu.png", "piaosha_renwu"},
                                     {11, "deng1_renwu.png", "deng_renwu"},
                                     {13, "cheding1_renwu.png", "cheding_renwu"}};
// Table order is the order of giving: showGift takes the first gift whose giftdata is 1.
constexpr Piece kGifts[] = {
    {0, "lunzi2_1renwu.png", "lunzi_renwu"},    {1, "piaosha2_renwu.png", "piaosha_renwu"},
    {2, "cheshen2_renwu.png", "cheshen_renwu"}, {3, "cheban2_renwu.png", "cheban_renwu"},
    {4, "deng2_renwu.png", "deng_renwu"},       {5, "cheding2_renwu.png", "cheding_renwu"},
    {6, "qiqiu_renwu.png", "qiqiu_renwu"}};
// Comparing an entry with 6 is enough in both modes, because the carriage entries are 5, 11 and 13
// and so can't be mistaken for the last gift.
constexpr int kLastGift = 6;

const Piece* carriagePiece(int entry) {
    for (const Piece& piece : kCarriagePieces)
        if (piece.entry == entry) return &piece;
    return nullptr;
}

}  // namespace

MessionFinish::~MessionFinish() {
    // A newer card may already have taken the pointer, so it is cleared only while it still names
    // this one.
    if (messionFinishLayer == this) messionFinishLayer = nullptr;
}

bool MessionFinish::init() {
    if (!Layer::init()) return false;
    const MessionCardLayers layers = addMessionCardLayers(this, "the reward card");
    _background = layers.dimmer;
    _panel = layers.panel;
    // The panel starts at nothing because setAnimationShow grows it from here to the window's
    // scale.
    _panel->setScale(0.f);
    messionFinishLayer = this;
    if (Node* box = GameReaderManager::getNodeFromParent(_panel, "renwukuang"))
        box->setVisible(false);
    if (Node* parts = GameReaderManager::getNodeFromParent(_panel, "lingjian"))
        parts->setVisible(true);
    return true;
}

void MessionFinish::onEnter() {
    Layer::onEnter();
    // Every touch is taken and ignored while the card is up.
    if (!_touchListener)
        _touchListener =
            swallowMessionTouches(this, [this](Touch* t, Event* e) { return onTouchBegan(t, e); });
    setAnimationShow();
}

bool MessionFinish::onTouchBegan(Touch*, Event*) { return true; }

// Runs on each entry into the scene and leads to showGift, which changes the saved progress.
// Entering twice would therefore hand out two pieces.
void MessionFinish::setAnimationShow() {
    _background->runAction(FadeIn::create(0.4f));
    Node* box = inLingjian("gift_renwu");
    Node* badge = inLingjian("renwuwancheng_renwu");
    // Both start hidden by scale and just one grows back: the badge for the last gift, the box in
    // every other case, including the -1 of an empty hand-out.
    if (box) box->setScale(0.f);
    if (badge) badge->setScale(0.f);
    const float big = GameOther::getWindowBigScale();
    _panel->runAction(Sequence::create(
        EaseBackOut::create(ScaleTo::create(0.4f, big)), CallFunc::create([this, box, badge] {
            const int entry = showGift();
            if (entry == kLastGift) GameOther::isMessionAllOver = true;
            if (Node* grows = entry == kLastGift ? badge : box)
                grows->runAction(EaseBackOut::create(ScaleTo::create(1.f, 1.f)));
            if (Node* rays = inLingjian("guang_renwu"))
                rays->runAction(RepeatForever::create(RotateBy::create(0.2f, 12.f)));
        })));
}

int MessionFinish::showGift() {
    const Piece* piece = nullptr;
    if (GameOther::_isShowGirl == 0) {
        // Stops at the first missing part that is a reward. With parts 0 to 10 present and 11
        // missing, the lamp picture is given and parts 11 and 12 are both marked; the next card
        // then finds 13. A missing part without a table row, such as 3, is logged and passed over,
        // so it can't hold up the later ones.
        for (int i = 0; i <= 13 && !piece; ++i) {
            if (GameOther::machedata[i] != 0) continue;
            piece = carriagePiece(i);
            if (!piece) {
                logWarning("MISSION", "carriage part %d is missing but is no reward; skipped", i);
                continue;
            }
            GameOther::machedata[i] = 1;
            // Part 12 has no row of its own, so it comes with 11. Left at 0, it would be logged as
            // skipped by later cards.
            if (i == 11) GameOther::machedata[12] = 1;
        }
    } else {
        for (const Piece& gift : kGifts) {
            if (GameOther::giftdata[gift.entry] != 1) continue;
            // Moving from 1 to 2 is what keeps a gift from being given again. Entries at 0 are
            // passed over just like those already at 2.
            GameOther::giftdata[gift.entry] = 2;
            piece = &gift;
            break;
        }
    }
    if (!piece) {
        // Nothing left to give: the card still goes, so it never blocks the street.
        log("reward: nothing left to give");
        runAction(
            Sequence::create(DelayTime::create(kShowTime), CallFunc::create([this] { close(); })));
        return -1;
    }

    Node* spot = inLingjian(piece->cardNode);
    if (!spot) {
        logMissing("MISSION", "renwu.csb has no %s; the reward flies from the card centre",
                   piece->cardNode);
        // The sprite falls back from its own spot to the gift box, and from there to the panel
        // itself, so it always has a parent.
        spot = inLingjian("gift_renwu");
    }
    Sprite* sprite = Sprite::create(piece->picture);
    sprite->setName(piece->picture);
    sprite->setScale(0.f);
    sprite->runAction(EaseBackOut::create(ScaleTo::create(1.f, 1.f)));
    Node* holder = spot ? spot : _panel;
    holder->addChild(sprite);

    ParticleSystem* stars = ParticleSystem::create("cloth_stars.plist");
    stars->setPosition(Vec2{0.f, 0.f});
    stars->setScale(GameOther::getWindowSmallScale());
    // Order 100 draws the stars over the piece, which is added at the default order.
    holder->addChild(stars, 100);
    GameSoundManager::getInstance()->playEffect("buttonclothes.mp3");

    const int entry = piece->entry;
    // The callback holds its own reference, since removeFromParent drops the parent's one and the
    // sprite must still exist when changeThing receives it.
    RefPtr<Sprite> held(sprite);
    runAction(Sequence::create(
        DelayTime::create(kShowTime), CallFunc::create([this, held, holder, entry] {
            const Vec2 from = holder->getPosition();
            held->removeFromParent();
            held->setScale(1.f);
            // The piece was already marked as given when it appeared, so without a carriage only
            // the flight is lost and the card still closes.
            if (MacheLayer::macheLayer)
                MacheLayer::macheLayer->changeThing(held.get(), from, entry);
            else
                logWarning("MISSION", "no carriage to take reward %d", entry);
            close();
        })));
    return entry;
}

void MessionFinish::close() {
    showMenuButtons(true);
    // Removal can destroy the card, so it comes last, and callers do nothing with the card after
    // close.
    removeFromParent();
}

Node* MessionFinish::inLingjian(const char* name) const {
    return GameReaderManager::getNodeFromParent(
        GameReaderManager::getNodeFromParent(_panel, "lingjian"), name);
}

/*
 * Plays a five-page picture story in a book that drops in from above the window and leaves the
 * same way. passAction fades one page out and the next in and raises pageIndex; passPage then
 * shows the page's line, allows taps and sets the timer for the next turn. Page 4 runs by itself:
 * castSpell, growHouse and playNext hand control round until the third house is done, then turn to
 * the last page. The end of an action or animation starts the next step, so a missing fairy, house
 * or spell clip needs its own way onward.
 */
#include "game/street/ChahuaLayer.h"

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
#include "engine/input/Touch.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/Sprite.h"
#include "game/app/GameSoundManager.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/Names.h"
#include "game/mediators/SpineNode.h"
#include "game/mission/MacheLayer.h"
#include "game/street/SelectScene.h"

using namespace engine;

namespace {
constexpr float kPageFade = 0.75f;
constexpr float kSlide = 0.4f;
constexpr float kFastFairy = 3.5f;
constexpr float kHouseShift = 617.f;

// The name serves for the .json file, the .atlas file and the animation inside them.
struct HousePlace {
    const char* name;
    Vec2 position;
};
// Places in townNode, which playNext slides left by 617 between houses. Seen from the page they
// come up at x 113, then 815 - 617 = 198, then 1415 - 1234 = 181.
constexpr HousePlace kHouses[3] = {
    {"fangzi1", {113.f, 457.f}}, {"fangzi2", {815.f, 454.f}}, {"fangzi3", {1415.f, 459.f}}};

void playEffect(const std::string& name) {
    GameSoundManager::getInstance()->playEffect(name.c_str());
}

}  // namespace

ChahuaLayer* ChahuaLayer::create() { return createAutoreleased<ChahuaLayer>(); }

// Construction and layout ---------------------------------------------------------------

bool ChahuaLayer::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance().getWinSize();
    setContentSize(win);

    // The dimming behind the book.
    dimSprite = Sprite::create("background.png");
    dimSprite->setAnchorPoint({0.5f, 0.5f});
    dimSprite->setPosition(win.width / 2, win.height / 2);
    // The scale factors are the window's width and height themselves, so even a picture of one by
    // one pixel covers the window.
    dimSprite->setScale(win.width, win.height);
    dimSprite->setOpacity(0);
    addChild(dimSprite);

    // The book waits above the window until the layer enters.
    panelNode = GameReaderManager::getNodeReaderFile("chahua.csb", "center", 0);
    // Still returns true, so the layer is created and entered; onEnter sees the null panelNode and
    // ends the story from there.
    if (!panelNode) {
        logMissing("STORY", "chahua.csb has no book; the story ends at once");
        return true;
    }
    addChild(panelNode);
    // Raised by exactly the distance that onEnter brings it down and close takes it up again.
    panelNode->setPositionY(panelNode->getPositionY() + panelHeight());

    frameNode = GameReaderManager::getNodeFromParent(panelNode, "jianzhuweizhi1");
    // The page clip is added at the default order 0, so 1 keeps the pages in front of the town and
    // 2 keeps the spoken lines in front of the pages.
    if (frameNode)
        frameNode->setLocalZOrder(1);
    else
        logMissing("STORY", "chahua.csb: no jianzhuweizhi1; the book has no pages");
    dialogNode = GameReaderManager::getNodeFromParent(panelNode, "duihua");
    if (dialogNode)
        dialogNode->setLocalZOrder(2);
    else
        logMissing("STORY", "chahua.csb: no duihua; the pages speak no lines");

    buildPageClip();

    // The first turn comes by itself unless a tap came first.
    runAction(Sequence::create(DelayTime::create(7.f), CallFunc::create([this] {
                                   if (autoStart) passAction();
                               })));
    return true;
}

void ChahuaLayer::buildPageClip() {
    // The panorama shows through the first page's rectangle.
    Rect region;
    if (Node* first = page(1)) {
        const Vec2 at = first->getPosition();
        const Size size = first->getContentSize();
        const float sx = GameOther::getNodeToParentScale(first).x;
        region = Rect(sx != 0.f ? (at.x - size.width / 2) / sx : 0.f, at.y - size.height / 2,
                      size.width, size.height);
    }
    pageClip = ClippingRectangleNode::create(region);
    panelNode->addChild(pageClip);

    townNode = Node::create();
    // Hidden until passAction leaves page 2 and fades it in together with page 3.
    townNode->setVisible(false);
    pageClip->addChild(townNode);
    Sprite* panorama = Sprite::create("bg_chahua.jpg");
    panorama->setPosition(1010.5f, 613.5f);
    townNode->addChild(panorama);
}

void ChahuaLayer::onEnter() {
    Layer::onEnter();
    auto* touches = EventListenerTouchOneByOne::create();
    // onTouchBegan returns true on every path, so with swallowing on, no touch gets through to the
    // listeners behind the book.
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [](Touch*, Event*) {};
    touches->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touches->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches,
                                                                                        this);

    // finishClose removes this layer from its parent, which must not happen while the layer is
    // still being entered.
    if (!panelNode) {
        // Nothing to show: end as the close button would, on the next frame.
        scheduleOnce([this](float) { finishClose(); }, 0.f, "noBook");
        return;
    }
    dimSprite->runAction(FadeIn::create(kSlide));
    panelNode->runAction(
        Sequence::create(EaseBackOut::create(MoveBy::create(kSlide, {0.f, -panelHeight()})),
                         CallFunc::create([] { playEffect("mansound.mp3"); })));
}

void ChahuaLayer::onExit() {
    // A finger may still be down on the fairy's page.
    Director::getInstance().setTimeScale(1.f);
    Layer::onExit();
}

// Touch handlers --------------------------------------------------------------------------

bool ChahuaLayer::onTouchBegan(Touch* touch, Event*) {
    if (closing) return true;
    const Vec2 p = touch->getLocation();
    Node* skip = button("skip");
    // A button with running actions is still bouncing from an earlier press, so it is not pressed
    // again. Skip is tested before the page rules and so works on page 4 and during fades.
    if (skip && skip->getNumberOfRunningActions() == 0 && GameOther::getIsClickNode(skip, p)) {
        bounceThenClose(skip);
        return true;
    }
    if (pageIndex == 4) {
        // This speeds up the whole Director, not just the fairy: her flight of 3 seconds takes
        // about 0.86 while the finger is down. onTouchEnded and onExit set it back to 1.
        Director::getInstance().setTimeScale(kFastFairy);
        return true;
    }
    // False from the start of a page turn until the new page's line stands, so quick taps cannot
    // skip pages.
    if (!tapTurnsPage) return true;
    Node* quit = button("quxiao_chahua");
    if (quit && quit->getNumberOfRunningActions() == 0 && GameOther::getIsClickNode(quit, p)) {
        bounceThenClose(quit);
        return true;
    }
    // Going on from here is harmless on the last page, as passAction returns at once when
    // pageIndex is 5.
    if (pageIndex == 5) close();
    autoStart = false;
    // Without this the waiting timer would turn one more page soon after the tap.
    stopActionByTag(kAutoTurnTag);
    passAction();
    GameSoundManager::getInstance()->stopAllEffect();
    return true;
}

void ChahuaLayer::onTouchEnded(Touch*, Event*) {
    Director::getInstance().setTimeScale(1.f);
    GameSoundManager::getInstance()->stopAllEffect();
}

// Pages -------------------------------------------------------------------------------------

void ChahuaLayer::passAction() {
    // The timer started on page 5 ends here too, so the last page stays until the player closes
    // the book.
    if (pageIndex >= 5) return;
    tapTurnsPage = false;
    if (Node* leaving = page(pageIndex)) GameOther::toolsFadeOut(leaving, kPageFade, nullptr);
    if (Node* coming = page(pageIndex + 1)) {
        GameOther::toolsFadeIn(coming, kPageFade, [this] { passPage(); });
    } else {
        logMissing("STORY", "chahua.csb: no page %d; the story goes on without it", pageIndex + 1);
        // Waits as long as the fade would have taken, so passPage still comes and the story does
        // not stop at the gap.
        scheduleOnce([this](float) { passPage(); }, kPageFade, "passPage");
    }

    if (pageIndex == 2 && townNode) GameOther::toolsFadeIn(townNode, kPageFade, nullptr);
    if (pageIndex >= 2 && pageIndex <= 4) {
        if (Node* said = speech(pageIndex)) GameOther::toolsFadeOut(said, kPageFade, nullptr);
    }
    // Raised last, since the lines above need the page being left. The delayed passPage reads the
    // new value: leaving page 2 it finds 3.
    pageIndex += 1;
}

void ChahuaLayer::passPage() {
    const int p = pageIndex;
    if (p == 4) {
        startFairy();
        return;
    }
    Node* said = speech(p);
    // Runs once the line has grown to full size, or at once when the page has none. It copies p,
    // because it can run after passPage has returned.
    auto afterSpeech = [this, p] {
        tapTurnsPage = true;
        playEffect(numbered("girlsound%d.mp3", p));
        startAutoTurn();
    };
    if (said) {
        said->setVisible(true);
        said->setScale(0.f);
        said->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.6f, 1.f)),
                                         CallFunc::create(afterSpeech)));
    } else {
        afterSpeech();
    }

    if (p == 5) {
        if (Node* quit = button("quxiao_chahua")) {
            quit->setVisible(true);
            quit->setScale(0.f);
            quit->runAction(EaseElasticOut::create(ScaleTo::create(0.4f, 1.f)));
        }
    }
}

void ChahuaLayer::startAutoTurn() {
    // Keeps at most one turn waiting; two would turn two pages.
    stopActionByTag(kAutoTurnTag);
    Action* turn =
        Sequence::create(DelayTime::create(2.5f), CallFunc::create([this] { passAction(); }));
    turn->setTag(kAutoTurnTag);
    runAction(turn);
}

// The fairy's part (page 4) ---------------------------------------------------------------

void ChahuaLayer::startFairy() {
    fairy = SpineNode::createWithFile("xiaoxiannv.json", "xiaoxiannv.atlas", 1.f);
    if (!fairy) {
        // Without her no house can come: the story goes on to its last page.
        logMissing("STORY", "fairy skeleton xiaoxiannv.json missing; page 4 has no spells");
        // pageIndex is 4 at this point, so passAction goes straight on to page 5.
        if (dialogNode) dialogNode->setVisible(true);
        passAction();
        return;
    }
    pageClip->addChild(fairy);
    fairy->setAnimation(0, "chixu", true);
    log("go kaichang animation");
    fairy->setStartListener([](int) { log("start kaichang animation"); });
    // Track 1 carries the spell and track 0 her looping idle, so only the end of a spell brings a
    // house.
    fairy->setEndListener([this](int track) {
        log("end kaichang animation");
        if (track == 1) growHouse();
    });
    fairy->setMix("chixu", "shifa", 0.2f);
    fairy->setMix("shifa", "chixu", 0.4f);
    fairy->setPosition(900.f, 520.f);

    auto afterFlight = [this] {
        // With a line, the first spell comes 3.6 seconds after the flight: 0.6 to grow and 3 to be
        // read. The line fades while she casts.
        Node* said = speech(4);
        if (!said) {
            castSpell();
            return;
        }
        said->setVisible(true);
        said->setScale(0.f);
        said->runAction(Sequence::create(
            EaseBackOut::create(ScaleTo::create(0.6f, 1.f)),
            CallFunc::create([] { playEffect("xiannvsound1.mp3"); }), DelayTime::create(3.f),
            CallFunc::create([this] { castSpell(); }), FadeOut::create(1.f)));
    };
    fairy->runAction(Sequence::create(
        BezierTo::create(3.f, BezierConfig{{220.f, 730.f}, {420.f, 425.f}, {550.f, 550.f}}),
        CallFunc::create(afterFlight)));
}

void ChahuaLayer::castSpell() {
    if (!fairy) return;
    spellEffect();
    // The house grows when the spell's clip ends; without the clip it grows at once.
    if (!fairy->setAnimation(1, "shifa", false)) {
        logMissing("STORY", "fairy animation shifa missing; the house grows at once");
        scheduleOnce([this](float) { growHouse(); }, 0.f, "growHouse");
    }
}

void ChahuaLayer::spellEffect() {
    ParticleSystem* spell = ParticleSystem::create("xiannv_ios.plist");
    // The sparks are decoration: the houses wait for the fairy's clip, so the story goes on
    // without them.
    if (!spell) return;
    spellParticle = spell;
    spell->setVisible(false);
    // Fairy and spell are both children of pageClip, so her position can be used directly.
    spell->setPosition(fairy->getPositionX() - 20.f, fairy->getPositionY() + 180.f);
    pageClip->addChild(spell);
    // The spell stays hidden for 2 seconds, flies for 3, lingers for 1 and then removes itself.
    spell->runAction(Sequence::create(
        DelayTime::create(2.f), CallFunc::create([spell] {
            playEffect("mofabang.mp3");
            spell->setVisible(true);
        }),
        BezierTo::create(3.f, BezierConfig{{250.f, 820.f}, {360.f, 650.f}, {450.f, 560.f}}),
        DelayTime::create(1.f), CallFunc::create([this, spell] {
            // A later spell may be flying already; forget only this one.
            if (spellParticle == spell) spellParticle = nullptr;
        }),
        RemoveSelf::create()));
}

void ChahuaLayer::growHouse() {
    // castCount counts from 1 and picks kHouses[0] to kHouses[2]; the check keeps the index inside
    // the array.
    if (castCount < 1 || castCount > 3) return;
    const HousePlace& place = kHouses[castCount - 1];
    SpineNode* house = SpineNode::createWithFile(std::string(place.name) + ".json",
                                                 std::string(place.name) + ".atlas", 1.f);
    if (!house) {
        logMissing("STORY", "house skeleton %s.json missing; the fairy goes on", place.name);
        scheduleOnce([this](float) { playNext(); }, 0.f, "playNext");
        return;
    }
    house->setMix("chixu", "shifa", 2.2f);
    house->setMix("shifa", "chixu", 2.4f);
    house->setPosition(place.position);
    townNode->addChild(house);
    // A clip that does not start sends no end event either, so playNext is scheduled here to keep
    // the story moving.
    if (!house->setAnimation(0, place.name, false)) {
        logMissing("STORY", "house animation %s missing in %s.json; the page turns", place.name,
                   place.name);
        scheduleOnce([this](float) { playNext(); }, 0.f, "playNext");
        return;
    }
    log("go kaichang animation");
    house->setStartListener([](int) { log("start kaichang animation"); });
    house->setEndListener([this](int track) {
        log("end kaichang animation");
        if (track == 0) playNext();
    });
}

void ChahuaLayer::playNext() {
    // With castCount 1 or 2 another house follows, after a slide of 1.5 seconds and a pause of 1.
    // With 3 the town is complete and the page turns.
    if (castCount <= 2) {
        townNode->runAction(Sequence::create(MoveBy::create(1.5f, {-kHouseShift, 0.f}),
                                             DelayTime::create(1.f), CallFunc::create([this] {
                                                 // castSpell leads to growHouse only later, by the
                                                 // clip's end or the scheduler, so growHouse already
                                                 // sees the raised count: after house 1 it finds 2
                                                 // and builds kHouses[1].
                                                 castSpell();
                                                 castCount += 1;
                                             })));
        return;
    }
    if (dialogNode) dialogNode->setVisible(true);
    passAction();
}

// Closing ------------------------------------------------------------------------------------

void ChahuaLayer::bounceThenClose(Node* target) {
    playEffect("buttonup.mp3");
    // The bounce lasts 0.4 seconds, during which the running-actions test in onTouchBegan ignores
    // the same button.
    target->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.2f, 1.2f)),
                                       EaseBackOut::create(ScaleTo::create(0.2f, 1.f)),
                                       CallFunc::create([this] { close(); })));
}

void ChahuaLayer::close() {
    if (closing) return;
    // Set before the book moves: from now on touches are swallowed without effect, and a second
    // call, such as a tap during a button's bounce, returns above.
    closing = true;
    dimSprite->runAction(FadeOut::create(kSlide));
    if (!panelNode) {
        finishClose();
        return;
    }
    panelNode->runAction(
        Sequence::create(EaseBackIn::create(MoveBy::create(kSlide, {0.f, panelHeight()})),
                         CallFunc::create([this] { finishClose(); })));
}

void ChahuaLayer::finishClose() {
    // Set here as well because onEnter can come straight to this point without close.
    closing = true;
    GameOther::isplayChahua = false;
    // The street comes to life: the carriage drives and the street scrolls by itself.
    if (MacheLayer::macheLayer) MacheLayer::macheLayer->macheRun(true, 1);
    if (SelectScene::selectScene) SelectScene::selectScene->scrollOnorOff(true);
    // Must stay last, as leaving the parent may release the layer's last reference.
    removeFromParent();
}

// Helpers -------------------------------------------------------------------------------------

Node* ChahuaLayer::page(int index) const {
    // Index 3 looks up "chahua3_chahua" in the frame; its spoken line is found apart from it, in
    // dialogNode.
    return GameReaderManager::getNodeFromParent(frameNode, numbered("chahua%d_chahua", index));
}

Node* ChahuaLayer::speech(int index) const {
    return GameReaderManager::getNodeFromParent(dialogNode, numbered("chahua%d_1_1chahua", index));
}

Node* ChahuaLayer::button(const char* name) const {
    return GameReaderManager::getNodeFromParent(frameNode, name);
}

float ChahuaLayer::panelHeight() const {
    // The height as drawn, in the parent's units: 600 at a scale of 1.5 gives 900. Using the bare
    // content height would misplace a scaled book.
    return panelNode ? panelNode->getContentSize().height * panelNode->getScaleY() : 0.f;
}

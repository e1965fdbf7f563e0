// The street: taps against drags, overlapping houses, entering every house and coming back,
// the idle timer, the fairy's visit with the request button, and the return from a mission.
#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/ScrollView.h"
#include "game/app/MenuLayer.h"
#include "game/mediators/GameOther.h"
#include "game/mission/MacheLayer.h"
#include "game/mission/MessionFinish.h"
#include "game/state/GameData.h"
#include "game/street/Mession.h"
#include "game/street/SelectScene.h"
#include "support/GameAppTest.h"

using engine::Node;
using engine::Vec2;

namespace {

// Gives the place in the world where the node's anchor point lies, which is its centre for a node
// anchored in the middle. The result holds only until the node or the street moves.
Vec2 centreOf(Node* node) { return node->convertToWorldSpace(node->getAnchorPointInPoints()); }

}  // namespace

// Reaches the street through the title as a player would, then reads and moves it directly. The
// fixture keeps no street pointer: street() looks it up by tag at each call, because entering a
// house removes the street and coming back builds another. A null result therefore also tells a
// test that the street has been left.
class SelectSceneTest : public game::testing::GameAppTest {
protected:
    // From the title into a street without the story, that gets a visit only when asked
    // and whose own scrolling is turned off again, so that positions stay put.
    void toStreet(bool princessComes = false) {
        launchToTitle();
        waitForStartButton();
        // The flags go in after the title is up and before the tap, since the street is built in
        // the frames that follow the tap and takes its story and visit from them.
        GameOther::isplayChahua = false;
        if (princessComes) {
            GameOther::islastMakeup = true;
            GameOther::isMustShow = true;
        } else {
            GameOther::_isShowGirl = 2;
        }
        app().tap(startButtonCentre());
        // Waits for the street frame by frame, 60 at most, so the test goes on as soon as it
        // exists and a street that fails to appear ends in the assertion below, not in an endless
        // loop.
        for (int i = 0; i < 60 && !street(); ++i) app().frame();
        ASSERT_NE(street(), nullptr);
        app().frame();
        ASSERT_NE(street()->pageNode, nullptr);
        street()->scrollOnorOff(false);
    }
    SelectScene* street() {
        return GameScene::gameScene
                   ? dynamic_cast<SelectScene*>(GameScene::gameScene->getChildByTag(1111))
                   : nullptr;
    }
    Node* house(int tag) { return street()->pageNode->getChildByTag(tag); }
    // Scrolls the street so that the house stands in the middle of the window.
    Vec2 bringIntoView(int tag) {
        Node* h = house(tag);
        // A house at x 1000 gives the offset -616, which brings it to 1000 - 616 = 384. The offset
        // must be set before centreOf is asked, because the world position depends on the scroll.
        street()->scrollView->setContentOffset(Vec2{384.f - h->getPositionX(), 0.f});
        return centreOf(h);
    }
    void drag(const Vec2& from, const Vec2& to) {
        app().touchDown(0, from);
        app().frame();
        // Moves in six equal steps with a frame after each, so the street sees a travelling finger
        // and not a jump: a 30 pixel drag arrives as 5 pixels a frame. The last step already
        // reaches the end point, so lifting the finger adds no movement.
        for (int step = 1; step <= 6; ++step) {
            app().touchMove(0, from + (to - from) * (step / 6.f));
            app().frame();
        }
        app().touchUp(0, to);
        app().frame();
    }
    bool entered() {
        // The logged number is the house's tag less one, so houses 1 to 5 write 0 to 4.
        return app().logged("333: 0") || app().logged("333: 1") || app().logged("333: 2") ||
               app().logged("333: 3") || app().logged("333: 4");
    }
};

TEST_F(SelectSceneTest, OnlyASidewaysMoveOfUnderThirtyPixelsEntersAHouse) {
    struct Case {
        Vec2 move;
        bool enters;
    };
    // The limit is strict and counts both directions: 29 pixels sideways still enters, 30 to
    // either side does not. Height plays no part, so 120 pixels straight up enters as well.
    const Case cases[] = {{{30.f, 0.f}, false}, {{-30.f, 0.f}, false}, {{80.f, 0.f}, false},
                          {{29.f, 0.f}, true},  {{0.f, 120.f}, true},  {{-12.f, -60.f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.move.x << ", " << c.move.y);
        toStreet();
        const Vec2 start = bringIntoView(3);
        drag(start, start + c.move);
        app().advance(0.3f);
        EXPECT_EQ(entered(), c.enters);
        EXPECT_EQ(GameScene::_houseIndex, c.enters ? HOUSE_PURSE : HOUSE_STREET);
        // Each case needs a game whose log and house index are untouched by the last one. The old
        // session is dropped first, because assigning the new one in SetUp would build it while
        // the old one still lived. The session started after the last case is dropped by TearDown.
        app_.reset();
        SetUp();
    }
}

TEST_F(SelectSceneTest, ADragThatEndsOnAnotherHouseEntersNone) {
    toStreet();
    const Vec2 from = bringIntoView(1);
    // The finger ends 300 pixels to the left, ten times the sideways limit, so no house may open.
    // The street must still accept touches afterwards.
    drag(from, centreOf(house(1)) + Vec2{0.f, 0.f} + Vec2{-300.f, 0.f});
    app().advance(0.3f);
    EXPECT_FALSE(entered());
    EXPECT_TRUE(street()->streetTouchOn);
}

TEST_F(SelectSceneTest, OverlappingHousesGoToTheHigherTag) {
    toStreet();
    const Vec2 p = bringIntoView(2);
    // Houses 4 and 1 are moved onto house 2, which itself stays put, so the point worked out
    // before the move still hits all three. Tag 4 must win, which shows as log number 3 and the
    // dress-up room.
    house(4)->setPosition(house(2)->getPosition());
    house(1)->setPosition(house(2)->getPosition());
    app().tap(p);
    app().frame();
    EXPECT_TRUE(app().logged("333: 3"));
    EXPECT_FALSE(app().logged("333: 1"));
    EXPECT_FALSE(app().logged("333: 0"));
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_DRESSUP);
}

TEST_F(SelectSceneTest, EveryHouseEntersItsRoomAndTheBackKeyReturnsToTheSameSpot) {
    const houseType rooms[5] = {HOUSE_SPA, HOUSE_MAKEUP, HOUSE_PURSE, HOUSE_DRESSUP, HOUSE_SHOW};
    toStreet();
    for (int tag = 1; tag <= 5; ++tag) {
        SCOPED_TRACE(testing::Message() << "house " << tag);
        const Vec2 p = bringIntoView(tag);
        // Read before the tap, because the street is gone once the room has opened. The same value
        // must turn up in jiejingPosx, from which the next street takes its place.
        const float scrollX = street()->getScrollX();
        app().tap(p);
        app().advance(0.3f);
        EXPECT_EQ(GameScene::_houseIndex, rooms[tag - 1]);
        EXPECT_EQ(GameScene::gameScene->streetHouseSlot, tag - 1);
        EXPECT_TRUE(GameScene::backIsEnterStreet);
        EXPECT_FLOAT_EQ(GameOther::jiejingPosx, scrollX);
        EXPECT_EQ(street(), nullptr);

        app().backKey();
        app().advance(0.3f);
        ASSERT_NE(street(), nullptr);
        EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);
        // Back where it was left, give or take the few points it has scrolled by itself since.
        EXPECT_LE(street()->getScrollX(), scrollX);
        EXPECT_GT(street()->getScrollX(), scrollX - 12.f)
            << "the street comes back where it was left";
        // The street built on return scrolls by itself again. It is stopped here so that the point
        // found for the next house is still right when it is tapped.
        street()->scrollOnorOff(false);
        EXPECT_TRUE(street()->streetTouchOn);
    }
}

// Half the scroll, on whole pixels, so the backdrop is copied rather than resampled.
TEST_F(SelectSceneTest, BackdropFollowsAtHalfTheScrollOnWholePixels) {
    toStreet();
    struct Case {
        float scrollX, backdropX;
    };
    // The backdrop stands at half the scroll plus 204, brought to a whole number. A scroll of -600
    // gives -300 + 204 = -96, -601 gives -96.5 and lands on -97, and -603.4 gives -97.7 and lands
    // on -98.
    for (const Case& c : {Case{-600.f, -96.f}, Case{-601.f, -97.f}, Case{-603.4f, -98.f},
                          Case{-599.8f, -96.f}, Case{0.f, 204.f}}) {
        street()->scrollView->setContentOffset(Vec2{c.scrollX, 0.f});
        app().frame();
        EXPECT_FLOAT_EQ(street()->streetBgNode->getPositionX(), c.backdropX) << c.scrollX;
    }
}

TEST_F(SelectSceneTest, IdleTimerDrivesAgainSevenSecondsAfterTheLastTouch) {
    toStreet();
    MacheLayer* carriage = street()->carriageLayer;
    ASSERT_NE(carriage, nullptr);
    const Vec2 p{384.f, 960.f};  // sky: no house
    app().tap(p);
    app().advance(5.f);
    app().tap(p);  // a new touch starts the 7 s again
    // By now 11.8 s have passed since the first tap but only 6.8 s since the second, so a timer
    // that was not restarted would already have set the street moving. The next 0.4 s carry it
    // past 7 s.
    app().advance(6.8f);
    EXPECT_FALSE(street()->autoScrollOn);
    EXPECT_FALSE(carriage->_isRunning);
    app().advance(0.4f);
    EXPECT_TRUE(street()->autoScrollOn);
    EXPECT_TRUE(carriage->_isRunning);
    const float x = street()->getScrollX();
    app().advance(1.f);
    EXPECT_LT(street()->getScrollX(), x) << "the street scrolls by itself again";
}

TEST_F(SelectSceneTest, NothingAnswersOnceTheLastGiftIsDelivered) {
    toStreet();
    // Set after the street is built, so the flag has to count at the moment of the tap. The 7.5 s
    // that follow outlast the 7 s idle timer, which must stay quiet too.
    GameOther::isMessionAllOver = true;
    const Vec2 p = bringIntoView(1);
    app().tap(p);
    app().advance(7.5f);
    EXPECT_FALSE(entered());
    EXPECT_FALSE(street()->autoScrollOn);
}

TEST_F(SelectSceneTest, TheFinalScrollEndsOnTheShowStage) {
    toStreet();
    street()->startMessionMove();
    app().frame();
    EXPECT_FALSE(street()->scrollView->isTouchEnabled());
    // The loop ends in the very frame the house index changes, while the street is still there to
    // be asked for its scroll. With an inner width of 3000 the end would be -1800, and the stop
    // would lie above -1815 and not beyond -1800.
    for (int i = 0; i < 60 * 10 && GameScene::_houseIndex == HOUSE_STREET; ++i) app().frame();
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_SHOW);
    // It stops at the first 15-unit step that shows the street's end within 1200 units.
    const float end = 1200.f - street()->getInnerWidth();
    EXPECT_LE(street()->getScrollX(), end);
    EXPECT_GT(street()->getScrollX(), end - 15.f);
}

// Left alone, the street scrolls one unit a frame until its end is within 1000 units, and
// there it stops the carriage.
TEST_F(SelectSceneTest, TheIdleScrollStopsAtTheStreetsEnd) {
    toStreet();
    // Starts 30 units short of the stopping point, so at one unit a frame the street arrives well
    // within the second. With a width of 3000 it would run from -1970 to -2000 and stay there
    // exactly.
    street()->scrollView->setContentOffset(Vec2{1000.f - street()->getInnerWidth() + 30.f, 0.f});
    street()->autoScrollOn = true;
    app().advance(1.f);
    EXPECT_FLOAT_EQ(street()->getScrollX(), 1000.f - street()->getInnerWidth());
    EXPECT_FALSE(street()->carriageLayer->_isRunning);
}

// Two draws in five bring the fairy: the draw's fifths 0 and 1, never 2 to 4.
TEST(SelectSceneVisit, TwoFifthsOfTheDrawsBringTheFairy) {
    // The values sit on both sides of the limit: 0.3999 is still in fifth 1, while 0.4 opens fifth
    // 2. The function is static, so no game has to be launched.
    for (float r : {0.f, 0.2f, 0.3999f}) EXPECT_TRUE(SelectScene::fairyComes(r)) << r;
    for (float r : {0.4f, 0.6f, 0.8f, 0.9999f}) EXPECT_FALSE(SelectScene::fairyComes(r)) << r;
}

TEST_F(SelectSceneTest, TheRequestButtonComesWithTheSpellAndATapHidesTheFairy) {
    toStreet(true);
    SelectScene* s = street();
    EXPECT_FALSE(s->streetTouchOn);
    EXPECT_FALSE(s->scrollView->isTouchEnabled());
    // The street was built two frames ago; the button is due 9.5 s after that.
    app().advance(9.3f);
    EXPECT_FALSE(GameOther::hasMession);
    // Setting the offset directly works although the scroll view refuses touches, so the tap
    // really lands on a house and only the visit can be what stops it.
    const Vec2 onHouse = bringIntoView(1);
    app().tap(onHouse);
    app().frame();
    EXPECT_FALSE(entered()) << "the street refuses touches while the fairy is on her way";

    app().advance(0.3f);
    ASSERT_TRUE(GameOther::hasMession);
    ASSERT_NE(MenuLayer::leftMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::leftMenuSprite->getPictureName(), "anniu15.png");
    app().advance(0.5f);  // still within the 1.4 s before she leaves
    ASSERT_NE(s->fairy, nullptr);
    EXPECT_TRUE(s->fairy->isVisible());

    const float scrollX = s->getScrollX();
    app().tap(centreOf(MenuLayer::leftMenuSprite));
    EXPECT_FALSE(GameOther::hasMession);
    EXPECT_FLOAT_EQ(GameOther::jiejingPosx, scrollX);
    EXPECT_FALSE(s->fairy->isVisible()) << "the fairy is hidden at once";
    EXPECT_FALSE(MenuLayer::leftMenuSprite->isVisible());
    EXPECT_NE(dynamic_cast<Mession*>(s->getChildByTag(200)), nullptr);

    // The button came roughly 0.15 s before it was checked, and 0.5 s and now 0.8 s follow, about
    // 1.45 s in all. Hiding her does not cut the visit short: the street takes touches again only
    // once her flight has ended.
    app().advance(0.8f);  // the 1.4 s are over: she turns and flies off in 1.5 s
    app().advance(1.6f);
    EXPECT_EQ(s->fairy, nullptr) << "she has left";
    EXPECT_TRUE(s->streetTouchOn);
    EXPECT_TRUE(s->scrollView->isTouchEnabled());
}

TEST_F(SelectSceneTest, AWaitingRequestIsShownAtOnceAndNoFairyComes) {
    launchToTitle();
    waitForStartButton();
    GameOther::isplayChahua = false;
    // The waiting request has to be set between the title and the tap, which toStreet leaves no
    // room for, so its steps are written out. The flags that force a visit are set as well, and
    // isMustShow staying true shows that the request came first.
    GameOther::hasMession = true;
    GameOther::islastMakeup = GameOther::isMustShow = true;
    app().tap(startButtonCentre());
    app().advance(0.7f);
    ASSERT_NE(street(), nullptr);
    EXPECT_TRUE(street()->streetTouchOn);
    ASSERT_NE(MenuLayer::leftMenuSprite, nullptr);
    EXPECT_TRUE(GameOther::isMustShow) << "no visit was drawn";
}

TEST_F(SelectSceneTest, BackFromAMissionClearsItAndRewardsOnlyAFulfilledRequest) {
    for (bool matches : {true, false}) {
        SCOPED_TRACE(matches ? "matching outfit" : "mismatch");
        launchToTitle();
        waitForStartButton();
        // Hair 3 answers the request 4 and dress 6 answers 7, one less each, while earring 5 and
        // neck 6 equal theirs. The second round changes only the neck to 2, so one wrong piece is
        // enough to lose the reward. The mission flag is cleared either way.
        GameOther::messions[0] = 4;
        GameOther::messions[1] = 5;
        GameOther::messions[2] = 6;
        GameOther::messions[3] = 7;
        GameData* data = GameData::getInstance();
        data->setMessionHairIndex(3);
        data->setMessionEarringIndex(5);
        data->setMessionNeckIndex(matches ? 6 : 2);
        data->setMessionDressIndex(6);
        GameOther::isMession = true;
        app().tap(startButtonCentre());
        app().advance(0.7f);
        ASSERT_NE(street(), nullptr);
        EXPECT_FALSE(GameOther::isMession);
        EXPECT_EQ(dynamic_cast<MessionFinish*>(street()->getChildByTag(200)) != nullptr, matches);
        EXPECT_EQ(MenuLayer::XMenuSprite->isVisible(), !matches) << "the card hides the menu";
        app_.reset();
        SetUp();
    }
}

TEST_F(SelectSceneTest, WhileTheStoryShowsNeitherTheCarriageDrivesNorThePrincessComes) {
    launchToTitle();
    waitForStartButton();
    GameOther::isplayChahua = true;
    GameOther::islastMakeup = GameOther::isMustShow = true;
    app().tap(startButtonCentre());
    app().advance(0.7f);
    ASSERT_NE(street(), nullptr);
    const float x = street()->getScrollX();
    // Twelve seconds outlast both the 7 s idle timer and the 9.5 s until a fairy's request button,
    // so either would have shown itself if the story did not hold it back.
    app().advance(12.f);
    EXPECT_FALSE(street()->autoScrollOn);
    EXPECT_FALSE(street()->carriageLayer->_isRunning);
    EXPECT_FLOAT_EQ(street()->getScrollX(), x);
    EXPECT_FALSE(GameOther::hasMession);
    EXPECT_TRUE(GameOther::isMustShow);
    // The story's end starts both.
    street()->scrollOnorOff(true);
    app().frame();
    EXPECT_LT(street()->getScrollX(), x);
}

TEST_F(SelectSceneTest, EveryShopFrontAndCloudTheContentNamesIsAnimated) {
    toStreet();
    app().frame();
    // With position 0, rfind looks only at the start of the line, so a line that has STREET
    // further on does not count.
    for (const std::string& line : app().logLines()) EXPECT_NE(line.rfind("STREET", 0), 0u) << line;
    Node* page = street()->pageNode;
    const char* animated[][2] = {
        {"spa", "spa1_jiejing"},
        {"spa", "spa_guang1_jiejing"},
        {"spa", "spa_door1_2_jiejing"},
        {"makeup", "makeup1_jiejing"},
        {"makeup", "makeup_deng3_jiejing"},
        {"makeup", "makeup_zuotiao1_jiejing"},
        {"purse", "purse_deng2_jiejing"},
        {"purse", "purse_hengtiao2_1_jiejing"},
        {"dressup", "dressup_deng2_jiejing"},
        {"dressup", "dressup_xingxing1_jiejing"},
        {"show", "show_louti_jiejing"},
        {"show", "show_xingguang2_1_jiejing"},
    };
    for (const auto& [group, name] : animated) {
        Node* node = page->getChildByName(group)->getChildByName(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_GT(node->getNumberOfRunningActions(), 0u) << name;
    }
    for (int tag : {127, 128, 129, 130, 131, 133})
        EXPECT_GT(page->getChildByName("dressup")->getChildByTag(tag)->getNumberOfRunningActions(),
                  0u)
            << tag;
    // The poles themselves are not checked for movement: each must hold exactly one child, and
    // that child is what has to be running an action.
    for (int tag = 111; tag <= 116; ++tag) {
        Node* pole = page->getChildByName("purse")->getChildByTag(tag);
        ASSERT_EQ(pole->getChildrenCount(), 1u) << "one flag on pole " << tag;
        EXPECT_GT(pole->getChildren()[0]->getNumberOfRunningActions(), 0u);
    }
    Node* sky = street()->streetBgNode->getChildByName("houjingdonghua");
    for (int tag : {10, 11, 12, 14, 15, 16, 17})
        EXPECT_GT(sky->getChildByTag(tag)->getNumberOfRunningActions(), 0u) << tag;
    EXPECT_GT(page->getChildByName("button3")->getNumberOfRunningActions(), 0u);
}

TEST_F(SelectSceneTest, AFingerMovingRightDrivesTheCarriageBackwards) {
    struct Case {
        float dx;
        int speed;
    };
    for (const Case& c : {Case{120.f, -1}, Case{-120.f, 1}}) {
        SCOPED_TRACE(testing::Message() << "move " << c.dx);
        toStreet();
        MacheLayer* carriage = street()->carriageLayer;
        const Vec2 from{384.f, 960.f};
        app().touchDown(0, from);
        app().frame();
        EXPECT_FALSE(carriage->_isRunning) << "a touch stops the carriage";
        app().touchMove(0, from + Vec2{c.dx, 0.f});
        app().frame();
        EXPECT_TRUE(carriage->_isRunning);
        EXPECT_EQ(carriage->_wheelSpeed, c.speed);
        app().touchUp(0, from + Vec2{c.dx, 0.f});
        // The street glides on after the finger lifts and the carriage runs with it, so the test
        // waits for it to stop, for at most 180 frames.
        for (int i = 0; i < 60 * 3 && carriage->_isRunning; ++i) app().frame();
        EXPECT_FALSE(carriage->_isRunning) << "it stops once the street has stopped gliding";
        app_.reset();
        SetUp();
    }
}

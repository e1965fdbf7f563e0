// The tool room's touch rules on the test room: which press picks what, hold versus tap,
// pull-out, scrolling, hops and shadows.
#include <gtest/gtest.h>

#include "MediatorRoomTest.h"
#include "engine/base/Color.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "game/app/GameScene.h"

using engine::Color3B;
using engine::Node;
using engine::Vec2;

namespace {

// What a press at `p` picks: whether the room claims it, the pressed item, the hold timer.
struct PressCase {
    Vec2 p;
    bool claimed;
    const char* clickTarget;  // null: none
    bool holdTimer;
};

// Cases either ask for a single claim through began() or drive a whole gesture with touchDown,
// touchMove and touchUp, letting time pass with advance(). The claim and the picked item are
// checked apart, since a press can be claimed and still pick nothing.
class ButtonMediatorTest : public game::testing::MediatorRoomTest {
protected:
    // Presses, checks and forgets the press, so the next case starts clean.
    void expectPress(const PressCase& c) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(began(c.p), c.claimed);
        Node* target = room_->getClickTargetNode();
        EXPECT_EQ(target ? target->getName() : std::string("none"),
                  c.clickTarget ? c.clickTarget : "none");
        EXPECT_EQ(room_->isHoldTimerArmed(), c.holdTimer);
        // The target and the timer must both go: a target left here would be read as the next
        // case's pick, and a timer left armed would show up even after a refused press.
        room_->setClickTargetNode(nullptr);
        room_->unschedule("decodeTouchTimer");
    }
};

// The middle of the tray's "brush1" on the first page, where most presses of these tests land.
const Vec2 kBrush{150, 100};

TEST_F(ButtonMediatorTest, PageSearchClaimsByName) {
    openRoom();
    const PressCase cases[] = {
        {kBrush, true, "brush1", true},              // an ordinary item: picked and timed
        {{300, 100}, true, nullptr, false},          // "pingzi" only flashes
        {{450, 100}, false, nullptr, false},         // "_" items are never picked
        {{384, 600}, true, "zhuomian_mask", false},  // the desk, when no tray item is hit
        {{384, 400}, false, nullptr, false},         // nothing there
    };
    for (const PressCase& c : cases) expectPress(c);
}

TEST_F(ButtonMediatorTest, PingziFlashesGrayThenWhiteAndItsReleaseDoesNothing) {
    openRoom();
    Node* pingzi = item("pingzi");
    app().touchDown(1, {300, 100});
    // Only an upper bound is checked, because the color may already have begun to move back
    // towards white.
    EXPECT_LT(pingzi->getColor().r, 170) << "gray, on its way back to white";
    EXPECT_EQ(room_->getClickTargetNode(), nullptr);
    app().touchUp(1, {300, 100});
    app().advance(1.1f);
    EXPECT_EQ(pingzi->getColor(), Color3B::white());
    EXPECT_TRUE(room_->taps.empty());
    EXPECT_EQ(pingzi->getNumberOfRunningActions(), 0u) << "no hop";
}

TEST_F(ButtonMediatorTest, AutoDropRefusedSendsAnItemDownTheFlashPath) {
    openRoom();
    // The same point picks "brush1" in the page search test, so the missing target below comes
    // from this switch alone.
    room_->autoDrop = false;
    EXPECT_TRUE(began(kBrush));
    EXPECT_EQ(room_->getClickTargetNode(), nullptr);
    // An exact gray can be expected here, as no time has been advanced since the press.
    EXPECT_EQ(item("brush1")->getColor(), Color3B::gray());
}

TEST_F(ButtonMediatorTest, HoldingStartsTheDragAndAnEarlyReleaseIsATap) {
    struct Case {
        float heldFor;
        bool drags;
    };
    // The two times bracket the hold delay: after 0.32 seconds the drag has begun, at 0.25 it has
    // not.
    for (const Case& c : {Case{0.32f, true}, Case{0.25f, false}}) {
        SCOPED_TRACE(c.heldFor);
        // gtest sets the fixture up once per test, so each case rebuilds it by hand; otherwise the
        // second case would start with the first one's drag still running. The last SetUp is
        // matched by gtest's own TearDown.
        TearDown();
        SetUp();
        openRoom();
        Node* brush = item("brush1");
        app().touchDown(1, kBrush);
        app().advance(c.heldFor);
        if (c.drags) {
            EXPECT_EQ(room_->getDropTargetNode(), brush);
            EXPECT_NE(room_->getDropIcon(), nullptr);
            EXPECT_FALSE(brush->isVisible());
            EXPECT_FALSE(item("_brush1")->isVisible());
            // The logged number tells which way the drag began: 66 is the hold timer, 223 the
            // upward pull.
            EXPECT_TRUE(app().logged("66 onDropBegin"));
            EXPECT_EQ(room_->dropBegins, 1);
            EXPECT_FALSE(room_->canPlayJumpSound());
        } else {
            app().touchUp(1, kBrush);
            // The release came at 0.25 seconds and this brings the total to 0.45, well past the
            // hold delay, so a timer that outlived the release would have started a drag by now.
            app().advance(0.2f);
            EXPECT_EQ(room_->getDropTargetNode(), nullptr);
            EXPECT_EQ(room_->dropBegins, 0);
            ASSERT_EQ(room_->taps.size(), 1u);
            EXPECT_EQ(room_->taps[0], "brush1");
            EXPECT_GT(brush->getNumberOfRunningActions(), 0u) << "the tapped item hops";
        }
    }
}

TEST_F(ButtonMediatorTest, ASidewaysSlideNeverDragsButScrollsTheTray) {
    openRoom();
    app().touchDown(1, kBrush);
    // The finger goes 60 across and 10 up from (150, 100). The page follows the distance across,
    // which gives its x of 60.
    app().touchMove(1, {210, 110});
    EXPECT_TRUE(room_->isTouchMoved());
    EXPECT_FLOAT_EQ(page()->getPositionX(), 60.f);
    // 0.4 seconds is longer than the 0.32 that starts a drag for a resting finger, so the drag is
    // missing because of the movement and not for want of time.
    app().advance(0.4f);
    EXPECT_EQ(room_->getDropTargetNode(), nullptr) << "the hold timer found the finger moved";
    app().touchUp(1, {210, 110});
    app().advance(0.25f);
    EXPECT_FLOAT_EQ(page()->getPositionX(), 0.f) << "dragged past the first page: back to it";
    EXPECT_EQ(room_->getCurrentPage(), 0);
}

TEST_F(ButtonMediatorTest, AStrictlyHorizontalPressStillDragsOnTheTimer) {
    openRoom();
    app().touchDown(1, kBrush);
    // 20 across and nothing up does not count as a move, so the timer still finds the press fit
    // for a drag. The slide in the test above also rose by 10.
    app().touchMove(1, {170, 100});
    EXPECT_FALSE(room_->isTouchMoved());
    app().advance(0.32f);
    EXPECT_EQ(room_->getDropTargetNode(), item("brush1"));
}

TEST_F(ButtonMediatorTest, PullingUpStartsTheDragOnlyCloseToThePress) {
    struct Case {
        float sideways;
        bool drags;
    };
    // The limit lies between 45 and 50 sideways, and the mirrored case shows that at 45 the
    // direction makes no difference.
    for (const Case& c : {Case{45.f, true}, Case{50.f, false}, Case{-45.f, true}}) {
        SCOPED_TRACE(c.sideways);
        TearDown();
        SetUp();
        openRoom();
        app().touchDown(1, kBrush);
        // The rise is 41 in every case, so the sideways distance alone decides the outcome.
        app().touchMove(1, {kBrush.x + c.sideways, kBrush.y + 41.f});
        EXPECT_EQ(room_->getDropTargetNode() != nullptr, c.drags);
        EXPECT_EQ(app().logged("223 onDropBegin"), c.drags);
        if (c.drags) {
            EXPECT_FALSE(room_->isDropOver()) << "a pulled drag is under way";
        }
    }
}

TEST_F(ButtonMediatorTest, RefusedPullKeepsTheItemInTheTray) {
    openRoom();
    room_->allowDrop = false;
    app().touchDown(1, kBrush);
    // Straight up by 60 is more than the 41 that starts a drag in the pull test, which leaves the
    // room's refusal as the reason that nothing begins.
    app().touchMove(1, {kBrush.x, kBrush.y + 60.f});
    EXPECT_EQ(room_->getDropTargetNode(), nullptr);
}

TEST_F(ButtonMediatorTest, AHopBlocksTheRoomUntilItEnds) {
    openRoom();
    app().tap(kBrush);
    EXPECT_NE(room_->getClickTargetNode(), nullptr) << "kept while the item hops";
    EXPECT_FALSE(item("_brush1")->isVisible()) << "the shadow hides during the hop";
    // Both a tray item and the desk are refused. The same tray point is claimed again at the end
    // of the test, so it is the hop that closes the room and not the place.
    EXPECT_FALSE(began({600, 100}));
    EXPECT_FALSE(began({384, 600}));
    app().advance(0.62f);
    EXPECT_EQ(room_->getClickTargetNode(), nullptr);
    EXPECT_TRUE(item("_brush1")->isVisible());
    EXPECT_TRUE(began({600, 100}));
}

TEST_F(ButtonMediatorTest, ATappedBottleMakesItsNearestNeighbourHop) {
    openRoom();
    // Two pages to the left at 768 each make -1536. decodePage then takes the current page from
    // where the tray stands.
    page()->setPositionX(-1536.f);
    room_->decodePage(false);
    app().advance(0.25f);
    // The tap below only reaches the bottle when its page is the one in view, so the test stops
    // here if it is not.
    ASSERT_EQ(room_->getCurrentPage(), 2);
    Node* bottle = item("bottle3_mask");
    Node* cup = item("cup3");
    app().tap(centre(bottle));
    EXPECT_GT(cup->getNumberOfRunningActions(), 0u) << "the neighbour hops, not the bottle";
    EXPECT_FALSE(item("_cup3")->isVisible());
    EXPECT_LT(bottle->getColor().r, 170);
    EXPECT_TRUE(room_->taps.empty()) << "bottles are not reported as taps";
    // Long enough for both effects to end: the cup's hop, which brings its shadow back, and the
    // bottle's flash.
    app().advance(1.1f);
    EXPECT_TRUE(item("_cup3")->isVisible()) << "the sibling one tag below shows its shadow again";
    EXPECT_EQ(bottle->getColor(), Color3B::white());
    EXPECT_EQ(room_->getClickTargetNode(), nullptr);
}

TEST_F(ButtonMediatorTest, ClickToJumpPicksTheNearestOtherItemOfTheGroup) {
    openRoom();
    // The search starts from the click target, so setting it by hand replaces the press. Without a
    // target there is nothing to measure from and the answer is null.
    room_->setClickTargetNode(item("bottle3_mask"));
    EXPECT_EQ(room_->decodeClickToJump(), item("cup3"));
    room_->setClickTargetNode(item("brush1"));
    // The brush's own shadow "_brush1" is not chosen; the answer is the next real item.
    EXPECT_EQ(room_->decodeClickToJump(), item("pingzi"));
    room_->setClickTargetNode(nullptr);
    EXPECT_EQ(room_->decodeClickToJump(), nullptr);
}

TEST_F(ButtonMediatorTest, ShadowOfNaipingIsItsOwnChild) {
    openRoom();
    Node* naiping = item("naiping");
    // Passing false hides the shadow and still returns it, so the caller can tell whether the item
    // has one.
    Node* shadow = room_->decodeYingZi(naiping, false);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getParent(), naiping);
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_EQ(room_->decodeYingZi(item("zhuomian_mask"), true), nullptr);
    EXPECT_EQ(room_->decodeYingZi(nullptr, true), nullptr);
    EXPECT_EQ(room_->decodeYingZi(item("pingzi"), true), nullptr) << "no shadow in the file";
}

TEST_F(ButtonMediatorTest, ReleaseAfterADragFliesHomeAndShowsTheShadowAgain) {
    openRoom();
    Node* brush = item("brush1");
    app().touchDown(1, kBrush);
    app().advance(0.32f);
    app().touchMove(1, {300, 500});
    app().touchMove(1, {320, 520});
    EXPECT_EQ(room_->dropMoves, 2);
    app().touchUp(1, {320, 520});
    // The room hears the end at the release itself, while the icon still has to fly back. The item
    // and its shadow return only on landing.
    EXPECT_EQ(room_->dropEnds, 1);
    EXPECT_EQ(room_->getClickTargetNode(), nullptr);
    EXPECT_FALSE(item("_brush1")->isVisible());
    // The click target is already null here, unlike during a hop, so the room is closed by the
    // flight and not by a kept target.
    EXPECT_FALSE(began(kBrush)) << "the return flight blocks the room";
    app().advance(0.32f);
    EXPECT_EQ(room_->getDropIcon(), nullptr);
    EXPECT_EQ(room_->getDropTargetNode(), nullptr);
    EXPECT_TRUE(brush->isVisible());
    EXPECT_TRUE(item("_brush1")->isVisible());
}

TEST_F(ButtonMediatorTest, FreeLayoutSearchFollowsItsNameRules) {
    openRoom("free_test_room.csb", 1);
    const PressCase cases[] = {
        {{150, 300}, true, "cup", true},            // under "tuopan_yueqi"'s drum, which is skipped
        {{350, 300}, true, "muchai_dongwu", true},  // stands for the group's "muchai_dongwu"
        {{350, 500}, true, "naifen_dongwu", false},  // flashed, picked, not timed
        {{600, 500}, false, nullptr, false},         // "_" names are refused
    };
    for (const PressCase& c : cases) expectPress(c);
    // expectPress forgets the target and the timer but leaves colors alone, so the gray from the
    // third case can still be seen.
    EXPECT_EQ(item("naifen_dongwu")->getColor(), Color3B::gray());
}

TEST_F(ButtonMediatorTest, ARoomThatAnswersItsOwnTouchBeganSkipsThePageSearch) {
    ASSERT_NE(openRoomInHost(HOUSE_PURSE), nullptr);
    room_->ownTouchBegan = true;
    EXPECT_TRUE(began(kBrush));
    EXPECT_EQ(room_->roomSteps, 1);
    EXPECT_EQ(room_->getClickTargetNode(), nullptr) << "the page search never ran";

    // An emptied value means that the room gives no answer, which hands the press on to the base
    // search.
    room_->ownTouchBegan.reset();
    EXPECT_TRUE(began(kBrush)) << "no answer: the base goes on with its search";
    EXPECT_EQ(room_->getClickTargetNode(), item("brush1"));
}

TEST_F(ButtonMediatorTest, TheRoomsStepsRunOnMoveAndEndAndItsGateHoldsTheTray) {
    ASSERT_NE(openRoomInHost(HOUSE_SPA), nullptr);
    room_->trayScrolls = false;
    app().touchDown(1, kBrush);
    // The same slide moves the page to 60 in the sideways slide test, where the room does not hold
    // its tray.
    app().touchMove(1, {210, 110});
    EXPECT_FLOAT_EQ(page()->getPositionX(), 0.f) << "the room keeps its tray still";
    app().touchUp(1, {210, 110});
    EXPECT_EQ(room_->roomSteps, 3) << "began, moved, ended";
}

TEST_F(ButtonMediatorTest, ARoomOutsideTheHostIsNotAskedForItsSteps) {
    openRoom();
    // The answer is set but must have no effect, because openRoom does not make this room the
    // host's.
    room_->ownTouchBegan = true;
    EXPECT_TRUE(began(kBrush));
    EXPECT_EQ(room_->roomSteps, 0) << "the steps belong to the host's room, the street here";
    EXPECT_EQ(room_->getClickTargetNode(), item("brush1"));
}

}  // namespace

namespace {

TEST_F(ButtonMediatorTest, ATapOnTheDeskIsReportedWithoutAHop) {
    openRoom();
    Node* desk = item("zhuomian_mask");
    app().tap(centre(desk));
    ASSERT_EQ(room_->taps.size(), 1u);
    EXPECT_EQ(room_->taps[0], "zhuomian_mask");
    EXPECT_EQ(desk->getNumberOfRunningActions(), 0u);
    // The target is dropped at the release, as there is no hop to keep it for. A tapped brush
    // keeps it until it has landed.
    EXPECT_EQ(room_->getClickTargetNode(), nullptr);
}

TEST_F(ButtonMediatorTest, EnteringAgainKeepsOneListenerAndOneDotRow) {
    openRoom();
    // Removing the room gives up its parent's reference, so this one keeps it alive until it is
    // added again.
    engine::RefPtr<TrayTestRoom> keep(room_);
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    size_t children = room_->getChildrenCount();
    size_t listeners = dispatcher.getListenerCount();
    room_->removeFromParent();
    app().scene()->addChild(room_, 1000);
    app().advance(3.1f);
    EXPECT_EQ(room_->getChildrenCount(), children);
    EXPECT_EQ(dispatcher.getListenerCount(), listeners);
    // A second listener would report this one tap twice.
    app().tap({150, 100});
    EXPECT_EQ(room_->taps.size(), 1u);
}

}  // namespace

// Tray pages: the intro slide, the snap to a page and the page dots.
#include <gtest/gtest.h>

#include "MediatorRoomTest.h"
#include "engine/base/Color.h"

using engine::Color3B;
using engine::Node;
using engine::Vec2;

namespace {

class TrayPagesTest : public game::testing::MediatorRoomTest {
protected:
    int whiteDot() {
        Node* dots = room_->getPageFlagLayer();
        int found = -1;
        for (size_t i = 0; i < dots->getChildrenCount(); ++i)
            if (dots->getChildren()[i]->getColor() == Color3B::white())
                found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }
};

TEST_F(TrayPagesTest, TheRoomOpensSlidingFromItsLastPage) {
    room_ = TrayTestRoom::create("tray_test_room.csb", 3);
    app().scene()->addChild(room_, 1000);
    app().frame();
    EXPECT_NEAR(page()->getPositionX(), -1536.f, 10.f);
    app().advance(1.5f);
    EXPECT_NEAR(page()->getPositionX(), -768.f, 15.f) << "a linear slide";
    app().advance(1.6f);
    EXPECT_FLOAT_EQ(page()->getPositionX(), 0.f);
    ASSERT_NE(room_->getPageFlagLayer(), nullptr);
    EXPECT_EQ(room_->getPageFlagLayer()->getChildrenCount(), 3u);
    EXPECT_EQ(whiteDot(), 0);
}

TEST_F(TrayPagesTest, SnapsToAWholePage) {
    struct Case {
        float x;
        bool towardsRight;
        int pageBefore;
        float snappedX;
        int pageAfter;
        bool pageHook;
    };
    const Case cases[] = {
        {-800, false, 1, -768, 1, false},  // r = 32: back to the page already shown
        {-800, false, 0, -768, 1, true},
        {-700, false, 0, -768, 1, true},     // r = 700 >= 110: on to the next page
        {-700, true, 0, -768, 1, true},      // r = 700 >= 654
        {-650, true, 1, 0, 0, true},         // r = 650 < 654: back to the first
        {40, true, 1, 0, 1, false},          // past the first page: snap, page kept
        {-1600, false, 1, -1536, 1, false},  // past the last page
    };
    openRoom();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << (c.towardsRight ? " right" : " left"));
        // Reach the starting page the way the room does.
        page()->setPositionX(-768.f * c.pageBefore);
        room_->decodePage(false);
        app().advance(0.25f);
        ASSERT_EQ(room_->getCurrentPage(), c.pageBefore);
        int hooks = room_->pageChanges;

        page()->setPositionX(c.x);
        room_->decodePage(c.towardsRight);
        app().advance(0.25f);
        EXPECT_FLOAT_EQ(page()->getPositionX(), c.snappedX);
        EXPECT_EQ(room_->getCurrentPage(), c.pageAfter);
        EXPECT_EQ(room_->pageChanges - hooks, c.pageHook ? 1 : 0);
        EXPECT_EQ(room_->isPageChanged(), c.pageHook);
        EXPECT_EQ(whiteDot(), c.pageAfter);
    }
}

TEST_F(TrayPagesTest, SwipingTheTrayTurnsThePage) {
    openRoom();
    app().touchDown(1, {600, 100});
    app().touchMove(1, {500, 105});
    app().touchMove(1, {400, 110});
    EXPECT_FLOAT_EQ(page()->getPositionX(), -200.f);
    app().touchUp(1, {400, 110});
    app().advance(0.25f);
    EXPECT_FLOAT_EQ(page()->getPositionX(), -768.f);
    EXPECT_EQ(room_->getCurrentPage(), 1);
}

// A second swipe right after the first: the press stops the snap still under way and the
// finger moves the strip from where the snap had brought it.
TEST_F(TrayPagesTest, APressDuringTheSnapTakesTheStripOver) {
    openRoom();
    app().touchDown(1, {600, 100});
    app().touchMove(1, {500, 105});
    app().touchMove(1, {400, 110});
    app().touchUp(1, {400, 110});  // snapping on to page 1 over 0.2 s
    app().advance(0.05f);
    const float x = page()->getPositionX();
    ASSERT_LT(x, -210.f);
    ASSERT_GT(x, -760.f);

    const Vec2 p = centre(item("comb2"));
    app().touchDown(2, p);
    EXPECT_EQ(page()->getActionByTag(ButtonMediator::kPageSnapTag), nullptr);
    for (int step = 1; step <= 3; ++step) {
        app().touchMove(2, p + Vec2{100.f * step, 5.f * step});
        app().frame();
    }
    EXPECT_NEAR(page()->getPositionX(), x + 300.f, 1e-3f);
    app().touchUp(2, p + Vec2{300.f, 15.f});
    app().advance(0.25f);
    EXPECT_FLOAT_EQ(page()->getPositionX(), 0.f);
    EXPECT_EQ(room_->getCurrentPage(), 0);
}

// A press that takes no item (here the flashing "pingzi") leaves the snap to finish, since
// its release would not snap the strip again.
TEST_F(TrayPagesTest, APressThatTakesNoItemLetsTheSnapFinish) {
    openRoom();
    page()->setPositionX(-300.f);
    room_->decodePage(false);
    app().frame();
    ASSERT_TRUE(began(centre(item("pingzi"))));
    EXPECT_NE(page()->getActionByTag(ButtonMediator::kPageSnapTag), nullptr);
    app().advance(0.25f);
    EXPECT_FLOAT_EQ(page()->getPositionX(), -768.f);
}

TEST_F(TrayPagesTest, ASinglePageRoomHasNoPaging) {
    openRoom("tray_test_room.csb", 1);
    page()->setPositionX(-300.f);
    room_->decodePage(false);
    app().advance(0.25f);
    EXPECT_FLOAT_EQ(page()->getPositionX(), -300.f);
    EXPECT_EQ(room_->getPageFlagLayer(), nullptr);
    app().touchDown(1, {600, 100});
    app().touchMove(1, {500, 110});
    EXPECT_FLOAT_EQ(page()->getPositionX(), -300.f) << "no scrolling either";
}

}  // namespace

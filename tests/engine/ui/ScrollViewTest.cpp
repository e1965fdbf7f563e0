/*
 * Plays touches and frames against a scroll view and checks the offset of its container. Touches
 * come from press, moveTo, drag, lift and cancel, and frames() then advances glides, bounces and
 * timed moves. An offset of 0 shows the container's left or bottom edge; for content larger than
 * the view the lowest offset is view size less container size, so offsets are mostly negative. A
 * touch becomes a drag only past a threshold, a lift after quick movement starts a glide, and a
 * new touch or leaving the tree ends it.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

class ScrollViewTest : public testing::UiTest {
protected:
    // A 100 x 100 view at (50, 50) on a 300 x 200 container.
    ScrollView* makeView(ScrollDirection direction = ScrollDirection::Both) {
        // With these sizes the offset limits are (-200, -100) and (0, 0). The view covers (50, 50)
        // to (150, 150) on screen, so a touch has to start in there to reach it.
        ScrollView* view = ScrollView::create(Size{100, 100});
        view->setPosition(Vec2{50, 50});
        view->setContainerSize(Size{300, 200});
        view->setDirection(direction);
        view->onScroll = [this](ScrollView*) { ++scrolls_; };
        scene()->addChild(view);
        return view;
    }
    int scrolls_ = 0;
};

TEST_F(ScrollViewTest, OffsetLimitsFollowContainerAndViewSizes) {
    struct Case {
        Size container;
        Vec2 min, max;
    } cases[] = {
        {{300, 200}, {-200, -100}, {0, 0}},
        {{100, 100}, {0, 0}, {0, 0}},
        // Smaller than the view: kept left and top aligned, both limits equal.
        {{40, 60}, {0, 40}, {0, 40}},
    };
    // For the 40 x 60 container, y is 100 - 60 = 40, which lifts it to the view's top edge, while
    // x stays 0.
    ScrollView* view = makeView();
    for (const auto& c : cases) {
        view->setContainerSize(c.container);
        EXPECT_EQ(view->getMinContainerOffset(), c.min);
        EXPECT_EQ(view->getMaxContainerOffset(), c.max);
    }
    view->getContainer()->setScale(2.f);
    // The limits use the scaled size: 100 x 2 = 200, so the minimum is 100 - 200 = -100 on both
    // axes.
    view->setContainerSize(Size{100, 100});
    EXPECT_EQ(view->getMinContainerOffset(), (Vec2{-100, -100}));
}

TEST_F(ScrollViewTest, DragFollowsFingerAlongItsDirectionAfterThreshold) {
    ScrollView* view = makeView(ScrollDirection::Horizontal);
    // Both axes start well inside the limits, so a stray vertical move would show and not be
    // hidden by a limit.
    view->setContentOffset(Vec2{-100, -50});
    press({100, 100});
    moveTo({95, 98});  // below the threshold
    EXPECT_EQ(view->getContentOffset(), (Vec2{-100, -50}));
    EXPECT_FALSE(view->isDragging());
    moveTo({80, 60});
    EXPECT_TRUE(view->isDragging());
    // The full 20 from the press point counts, including the 5 moved below the threshold: -100 -
    // 20 = -120.
    EXPECT_EQ(view->getContentOffset(), (Vec2{-120, -50}));  // y locked
    cancel({80, 60});
    EXPECT_FALSE(view->isTouching());
    EXPECT_FALSE(view->isGliding());  // a cancel throws nothing
}

TEST_F(ScrollViewTest, ScaledViewKeepsItsContentUnderTheFinger) {
    ScrollView* view = makeView(ScrollDirection::Horizontal);
    view->setScale(2.f);  // covers (50, 50) to (250, 250) on screen
    view->setContentOffset(Vec2{-100, 0});
    drag({200, 100}, {120, 100}, 4);
    EXPECT_EQ(view->getContentOffset().x, -140.f);  // 80 screen pixels are 40 in the view
}

TEST_F(ScrollViewTest, FlingGlidesAndComesToRestInsideLimits) {
    ScrollView* view = makeView(ScrollDirection::Horizontal);
    drag({140, 100}, {100, 100}, 4);
    float released = view->getContentOffset().x;
    lift({100, 100});
    EXPECT_TRUE(view->isGliding());
    frames(5);
    EXPECT_LT(view->getContentOffset().x, released);
    // Caps the wait at 600 frames, 10 s of virtual time, so a glide that never ends fails the next
    // check and does not hang the test.
    int guard = 0;
    while (view->isGliding() && ++guard < 600) frames(1);
    EXPECT_FALSE(view->isGliding());
    float rest = view->getContentOffset().x;
    EXPECT_LT(rest, released - 20.f);
    EXPECT_GE(rest, view->getMinContainerOffset().x);
    frames(10);
    EXPECT_EQ(view->getContentOffset().x, rest);
}

TEST_F(ScrollViewTest, FingerThatRestsBeforeLiftingThrowsNothing) {
    ScrollView* view = makeView(ScrollDirection::Horizontal);
    drag({140, 100}, {100, 100}, 4);
    frames(12);  // 0.2 s still
    lift({100, 100});
    EXPECT_FALSE(view->isGliding());
}

TEST_F(ScrollViewTest, PullPastTheLimitBouncesBackOrStops) {
    for (bool bounce : {true, false}) {
        SCOPED_TRACE(bounce ? "bounce" : "no bounce");
        ScrollView* view = makeView(ScrollDirection::Horizontal);
        view->setBounceable(bounce);
        drag({60, 100}, {100, 100}, 4);                              // 40 right from the left limit
        EXPECT_EQ(view->getContentOffset().x, bounce ? 20.f : 0.f);  // half of the 40 past
        // Holding still for 0.2 s takes away the fling speed, so the bounce is all that is left;
        // 30 frames then give it 0.5 s to return to 0.
        frames(12);
        lift({100, 100});
        frames(30);
        EXPECT_FALSE(view->isGliding());
        EXPECT_EQ(view->getContentOffset().x, 0.f);
        // Without this the next pass would have two views under the same finger.
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, OffsetOverADurationMovesLinearlyAndReportsGliding) {
    ScrollView* view = makeView();
    view->setContentOffsetInDuration(Vec2{-100, -60}, 0.5f);
    EXPECT_TRUE(view->isGliding());
    // 15 frames are 0.25 s, half of the duration, so x is halfway to -100. The 20 frames after
    // that run past the end at frame 30.
    frames(15);
    EXPECT_NEAR(view->getContentOffset().x, -50.f, 0.5f);
    frames(20);
    EXPECT_FALSE(view->isGliding());
    EXPECT_EQ(view->getContentOffset(), (Vec2{-100, -60}));
    EXPECT_GT(scrolls_, 10);
    // Callers may go past the limits; nothing pulls the content back.
    view->setContentOffset(Vec2{50, 0});
    frames(30);
    EXPECT_EQ(view->getContentOffset(), (Vec2{50, 0}));
}

TEST_F(ScrollViewTest, TouchSwitchesDecideWhoHearsTheTouch) {
    struct Case {
        bool enabled, swallow, inside;
        bool viewClaims, belowHears;
    } cases[] = {
        {true, true, true, true, false},
        {true, false, true, true, true},
        {false, true, true, false, true},
        {true, true, false, false, true},
    };
    for (const auto& c : cases) {
        Node* below = Node::create();
        // At z -1 the node lies under the view, so the view gets the touch first and its switches
        // decide whether it goes further.
        scene()->addChild(below, -1);
        bool heard = false;
        auto* l = EventListenerTouchOneByOne::create();
        // Assigns and returns true, with no hit test of its own: it claims whatever reaches it, so
        // silence means the view swallowed the touch.
        l->onTouchBegan = [&](Touch*, Event*) { return heard = true; };
        Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l,
                                                                                            below);
        ScrollView* view = makeView();
        view->setTouchEnabled(c.enabled);
        view->setSwallowTouches(c.swallow);
        Vec2 p = c.inside ? Vec2{100, 100} : Vec2{10, 10};
        press(p);
        EXPECT_EQ(view->isTouching(), c.viewClaims);
        EXPECT_EQ(heard, c.belowHears);
        lift(p);
        view->removeFromParent();
        below->removeFromParent();
    }
}

TEST_F(ScrollViewTest, NewTouchStopsAGlide) {
    ScrollView* view = makeView(ScrollDirection::Horizontal);
    drag({140, 100}, {100, 100}, 4);
    lift({100, 100});
    frames(3);
    ASSERT_TRUE(view->isGliding());
    press({100, 100});
    EXPECT_FALSE(view->isGliding());
    Vec2 held = view->getContentOffset();
    frames(10);
    EXPECT_EQ(view->getContentOffset(), held);
}

// Sanitizers watch these: nothing may reach a view that left the tree or was destroyed.
TEST_F(ScrollViewTest, LeavingTheTreeStopsGlidesAndOffsetAnimations) {
    ScrollView* view = makeView(ScrollDirection::Horizontal);
    drag({140, 100}, {100, 100}, 4);
    lift({100, 100});
    // Keeps the view alive after its removal, so that isGliding() can still be asked.
    RefPtr<ScrollView> kept(view);
    view->removeFromParent();
    EXPECT_FALSE(view->isGliding());
    frames(30);

    ScrollView* animated = makeView();
    // Here the container is held but the view is not, so an offset animation left on the container
    // would outlive the view it reports to.
    RefPtr<Node> container(animated->getContainer());
    animated->setContentOffsetInDuration(Vec2{-100, 0}, 1.f);
    frames(5);
    animated->removeFromParent();  // the view goes away; the container lives on
    frames(2);
    EXPECT_EQ(container->getNumberOfRunningActions(), 0u);
    frames(60);
}

TEST_F(ScrollViewTest, DelegateMayRemoveTheViewWhileItScrolls) {
    ScrollView* view = makeView(ScrollDirection::Horizontal);
    view->onScroll = [](ScrollView* v) {
        // Guards against a further call once the view has left the tree; the drag still has moves
        // and a lift to deliver.
        if (v->getParent()) v->removeFromParent();
    };
    drag({140, 100}, {100, 100}, 4);
    lift({100, 100});
    frames(30);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace engine

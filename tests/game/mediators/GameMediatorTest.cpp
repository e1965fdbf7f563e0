// The mediator base: the hint hand, the single ending of the exit animations and the
// touch listener.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MediatorRoomTest.h"
#include "engine/director/Director.h"
#include "game/mediators/GameMediator.h"

using engine::Node;
using engine::Vec2;

namespace {

// Drives the mediator base through a room opened by the fixture, or through rooms created on the
// spot and added to the app's scene. Each test triggers an animation or touch call, steps the
// app's clock with advance or frame, then reads back positions, scales and parentage. The cases
// depend on state the mediator keeps between calls: the current hint hand, whether an ending has
// begun, and the swallow setting handed to its touch listener.
class GameMediatorTest : public game::testing::MediatorRoomTest {};

TEST_F(GameMediatorTest, OnlyOneHintHandAtATime) {
    openRoom();
    Node* parent = item("zhuomian_mask");
    room_->addHead(parent, {10, 20});
    engine::Sprite* first = room_->getHead();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getAnchorPoint(), (Vec2{0.f, 0.5f}));
    room_->addHead(parent, {99, 99});
    EXPECT_EQ(room_->getHead(), first);
    EXPECT_EQ(first->getPosition(), (Vec2{10, 20}));
    EXPECT_EQ(parent->getChildrenCount(), 1u);

    room_->removeHead();
    EXPECT_EQ(room_->getHead(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    room_->removeHead();  // nothing to remove
    // A new hand appears only if removeHead cleared the stored pointer as well as detaching the
    // sprite.
    room_->addHead(parent, {5, 5});
    EXPECT_NE(room_->getHead(), nullptr);
}

TEST_F(GameMediatorTest, OneMoveHeadRestartsFromItsStart) {
    openRoom();
    room_->addOneMoveHead(item("zhuomian_mask"), {0, 0}, {100, 0});
    engine::Sprite* hand = room_->getHead();
    app().advance(1.7f);
    EXPECT_GT(hand->getPositionX(), 99.f);
    // At 1.7 s the hand is within 1 of the end; by 2.2 s it must be back near x = 0 and fully
    // opaque.
    app().advance(0.5f);
    EXPECT_EQ(hand->getOpacity(), 255);
    EXPECT_LT(hand->getPositionX(), 10.f);
}

// A mediator whose UI root is a plain node, counting the exit callbacks.
TEST_F(GameMediatorTest, OnlyTheFirstEndAnimationRuns) {
    using Step = std::function<void(GameMediator*)>;
    const Step end = [](GameMediator* m) { m->onEnd(); };
    const Step endScale = [](GameMediator* m) { m->onEndAction(1); };
    const Step endSlide = [](GameMediator* m) { m->onEndAction(0); };
    struct Case {
        const char* label;
        std::vector<Step> steps;
        bool removed;
        int endActions;
    };
    // The first step of each row decides the outcome. onEnd first detaches the room and leaves
    // endActions at 0; onEndAction first counts one callback and leaves the room attached.
    const std::vector<Case> cases = {
        {"end twice", {end, end}, true, 0},
        {"end then scale-out", {end, endScale}, true, 0},
        {"scale-out then end", {endScale, end}, false, 1},
        {"slide-out twice", {endSlide, endSlide}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TrayTestRoom* room = TrayTestRoom::create("tray_test_room.csb", 1);
        app().scene()->addChild(room, 1000);
        // A room that ends by onEnd leaves its parent during advance, so this reference keeps it
        // alive for the checks below.
        engine::RefPtr<TrayTestRoom> keep(room);
        for (const Step& step : c.steps) step(room);
        app().advance(1.f);
        EXPECT_EQ(room->getParent() == nullptr, c.removed);
        EXPECT_EQ(room->endActions, c.endActions);
        EXPECT_TRUE(room->isEnding());
        // Rooms ended through onEndAction are still in the scene and must go before the next row
        // starts.
        room->removeFromParent();
    }
}

TEST_F(GameMediatorTest, ShowAnimationsReturnToTheRestingPlace) {
    openRoom();
    Node* root = room_->getReaderUINode();
    // Read before onAction, which sets the scale to 0 at once.
    float scale = root->getScale();
    room_->onAction();
    EXPECT_FLOAT_EQ(root->getScale(), 0.f);
    app().advance(0.55f);
    EXPECT_FLOAT_EQ(root->getScale(), scale);

    room_->onStartAction(0);
    EXPECT_FLOAT_EQ(room_->getPositionY(), engine::Director::getInstance().getWinSize().height / 2);
    app().advance(0.85f);
    EXPECT_FLOAT_EQ(room_->getPositionY(), 0.f);
}

TEST_F(GameMediatorTest, ABareMediatorClaimsNoTouch) {
    GameMediator* bare = GameMediator::create();
    app().scene()->addChild(bare, 2000);
    app().frame();
    ASSERT_NE(bare->getTouchListener(), nullptr);
    EXPECT_TRUE(bare->getTouchListener()->isSwallowTouches());
    engine::Touch* touch = makeTouch({10, 10});
    EXPECT_FALSE(bare->onTouchBegan(touch, nullptr));
    bare->onTouchCancelled(touch, nullptr);
    EXPECT_TRUE(app().logged("62"));
}

TEST_F(GameMediatorTest, SwallowingIsTakenFromTheAccessorOnEntering) {
    TrayTestRoom* room = TrayTestRoom::create("tray_test_room.csb", 1);
    // Set before addChild, because the listener takes the value when the room enters the scene.
    room->setSwallowTouches(false);
    app().scene()->addChild(room, 1000);
    app().frame();
    EXPECT_FALSE(room->getTouchListener()->isSwallowTouches());
}

}  // namespace

namespace {

TEST_F(GameMediatorTest, AnEndedLayerThatNobodyHoldsGoesAwayCleanly) {
    TrayTestRoom* room = TrayTestRoom::create("tray_test_room.csb", 1);
    app().scene()->addChild(room, 1000);
    app().frame();
    // Proves the page was loaded, so that its absence later means removal. No reference is held
    // here, so room must not be used after the advance.
    ASSERT_NE(app().find("page1"), nullptr);
    room->onEnd();
    app().advance(1.f);
    // "page1" is the test room's own: the street below has a "page" too.
    EXPECT_EQ(app().find("page1"), nullptr);
}

}  // namespace

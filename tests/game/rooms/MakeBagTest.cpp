// The workshop through the real game: its set-up, the buttons and lists, shapes flown in
// layer by layer, the colour arrow, patterns cut to the front, stamped motifs, pendants and
// the menu's panel moves.
#include <gtest/gtest.h>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Color.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TableView.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/MenuLayer.h"
#include "rooms/BagRoomTest.h"

using engine::Color3B;
using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

// Plays the workshop with touches, and calls the room's handlers directly where a test must act in
// the middle of a flight or a drag. List 0 holds shapes, list 1 patterns and motifs, list 2
// pendants; a picked piece flies in, and buttons and picks are ignored until it lands. Patterns,
// pendants and colouring need a shape first, which is why most tests begin by picking one. Results
// are read from the node tree: layers in the shape's holder, patterns in its clip node, pendants
// in one of two shared holders.
class MakeBagTest : public game::testing::BagRoomTest {
protected:
    // Counts over the whole record, so a caller that wants the sounds of one action has to clear
    // the records before it.
    int effectsPlayed(const std::string& file) {
        int n = 0;
        for (const auto& event : app().audioEvents())
            n += event.call == "playEffect" && event.file == file;
        return n;
    }
    // The arrow and the strip share a parent, so their y positions can be compared without
    // conversion.
    Node* arrow() { return girl()->uiNode1->getChildByName("jiantou_tiaoseban_bag"); }
    Node* strip() { return girl()->uiNode1->getChildByName("seban_tiaoseban_bag"); }
    // Drags the colour arrow by dy window pixels.
    void dragArrow(float dy) {
        Vec2 from = centre(arrow());
        app().touchDown(0, from);
        // Ten equal steps, the last at the full distance: for dy -100 the finger passes -10, -20
        // and so on to -100, and is lifted there.
        for (int i = 1; i <= 10; ++i) app().touchMove(0, from + Vec2{0.f, dy * i / 10.f});
        app().touchUp(0, from + Vec2{0.f, dy});
    }
};

TEST_F(MakeBagTest, StartsWithNoShapeNoListAndTheLeftButtonHidden) {
    enterWorkshop(true);
    EXPECT_EQ(room()->getBagIndex(), 0);
    EXPECT_EQ(room()->getGuashiIndex(), 0);
    EXPECT_EQ(room()->currentList(), nullptr);
    EXPECT_EQ(MakeBag::_node, girl()->uiNode2);
    ASSERT_NE(MenuLayer::leftMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::leftMenuSprite->getPictureName(), "anniu1.png");
    EXPECT_FALSE(MenuLayer::leftMenuSprite->isVisible());

    pick(0, 1);
    EXPECT_TRUE(MenuLayer::leftMenuSprite->isVisible()) << "shown once there is a shape";
}

TEST_F(MakeBagTest, FromTheDressUpRoomTheLeftButtonIsACheckMark) {
    enterWorkshop(false);
    EXPECT_EQ(MenuLayer::leftMenuSprite->getPictureName(), "duihao_zhuzi_necklace.png");
}

TEST_F(MakeBagTest, EachButtonOpensItsListOnItsOwnRow) {
    enterWorkshop();
    struct Case {
        int list;
        size_t items;
        bool clickFlag;
    };
    // List 1 has the clear item, ten patterns and ten motifs, 21 in all; list 2 has its clear item
    // and ten pendants.
    const Case cases[] = {{0, 6, true}, {1, 21, true}, {2, 11, false}};
    Node* area = MakeBag::_node->getChildByName("quyu_bag");
    Node* desk = MakeBag::_node->getChildByName("zhuomian_bag");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        app().clearRecords();
        openList(c.list);
        EXPECT_EQ(effectsPlayed("jump.mp3"), 1);
        ListMediator* list = room()->currentList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getListIcons().size(), c.items);
        EXPECT_EQ(list->getTableView()->getUserFlag(), c.clickFlag);
        EXPECT_TRUE(list->getTableView()->isTouchEnabled());
        EXPECT_EQ(area->getChildren().size(), 1u) << "the previous list went";
        Node* marker = MakeBag::_node->getChildByName(MakeBag::markerOf(c.list));
        // The shared area is moved to the marker of the open list while the list stays at 0 inside
        // it, so the row is set by the area alone.
        EXPECT_FLOAT_EQ(area->getPositionY(), marker->getPositionY());
        EXPECT_FLOAT_EQ(list->getPositionY(), 0.f);
        EXPECT_FLOAT_EQ(desk->getPositionY(), desk->getContentSize().height / 2.f);
        // The pressed button is gray, the others white.
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(buttonPanel()->getChildren()[k]->getColor(),
                      k == static_cast<size_t>(2 - c.list) ? Color3B::gray() : Color3B::white());
    }
    // The loop ends with list 2 open, so these icons are the pendant list's clear item and its
    // third pendant.
    EXPECT_EQ(icon(0)->getName(), "qingchu_bag.png");
    EXPECT_EQ(icon(3)->getName(), "_guashi3_bag.png");
}

TEST_F(MakeBagTest, AListTakesTouchesOnlyOnceItsSlideIsOver) {
    enterWorkshop();
    // Tapped by hand, since openList returns only when the list already takes touches. Child 2
    // opens list 0.
    app().tap(centre(buttonPanel()->getChildren()[2]));
    ListMediator* list = room()->currentList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->getTableView()->isTouchEnabled());
    app().advance(0.4f);
    // The slide ends somewhere between 0.4 and 0.6 seconds, and the two checks bracket it.
    EXPECT_FALSE(list->getTableView()->isTouchEnabled());
    app().advance(0.2f);
    EXPECT_TRUE(list->getTableView()->isTouchEnabled());
}

TEST_F(MakeBagTest, AShapeFliesInLayerByLayerAndShapeFiveHasFour) {
    enterWorkshop();
    for (int shape = 1; shape <= 6; ++shape) {
        SCOPED_TRACE(shape);
        app().clearRecords();
        pick(0, shape - 1);
        EXPECT_EQ(room()->getBagIndex(), shape);
        EXPECT_EQ(effectsPlayed("liftbutton.mp3"), 1);
        Node* bag = room()->bagHolder(shape);
        std::string n = std::to_string(shape);
        // The empty entry is the clip node, which has no picture of its own.
        std::vector<std::string> layers = {"bag" + n + "_1_1bag.png", "bag" + n + "_1_2bag.png",
                                           "bag" + n + "_2_1bag.png", "",
                                           "bag" + n + "_2_2bag.png"};
        if (shape != 5) layers.push_back("bag" + n + "_3bag.png");
        EXPECT_EQ(pictures(bag), layers) << "the clip sits right above the front";
        // The coloured layers carry their picture's name and the shape's colour.
        const Color3B colour = MakeBag::kDefaultColors[shape - 1];
        // Only children 0 and 2 are tinted. Child 1 has no name, and that is what keeps it out of
        // later colouring as well.
        EXPECT_EQ(bag->getChildren()[0]->getColor(), colour);
        EXPECT_EQ(bag->getChildren()[2]->getColor(), colour);
        EXPECT_EQ(bag->getChildren()[1]->getName(), "");
        EXPECT_EQ(bag->getChildByTag(MakeBag::kClipTag), room()->getClipNode());
        // The front layer itself is the stencil, so whatever is put into the clip shows only
        // within the front's outline.
        EXPECT_EQ(room()->getClipNode()->getStencil(), bag->getChildren()[2]);
        // Every other holder is empty: a new shape clears the stage.
        for (int other = 1; other <= 6; ++other) {
            if (other != shape) {
                EXPECT_TRUE(room()->bagHolder(other)->getChildren().empty());
            }
        }
        EXPECT_EQ(room()->flightsInAir(), 0u);
    }
}

TEST_F(MakeBagTest, WhileAPieceFliesButtonsAndPicksAreIgnored) {
    enterWorkshop();
    openList(0);
    // A direct call starts the flight without letting any time pass, so everything up to the
    // advance happens while the piece is in the air.
    room()->onListClick(icon(0), 0);
    EXPECT_FALSE(room()->isButtonEnabled());
    EXPECT_FALSE(room()->isListClickEnabled());
    room()->onListClick(icon(3), 3);
    // Child 0 would open list 2; the list type staying at 0 shows that the tap had no effect.
    app().tap(centre(buttonPanel()->getChildren()[0]));
    EXPECT_EQ(DropMediator::_curListType, 0) << "the button was ignored";
    app().advance(0.6f);
    EXPECT_EQ(room()->getBagIndex(), 1);
    EXPECT_TRUE(room()->bagHolder(4)->getChildren().empty());
    EXPECT_TRUE(room()->isButtonEnabled());
}

TEST_F(MakeBagTest, PatternsAndPendantsNeedAShape) {
    enterWorkshop();
    openList(1);
    room()->onListClick(icon(3), 3);
    openList(2);
    room()->onListClick(icon(2), 2);
    // Long enough for a piece to land if one had been sent off by mistake.
    app().advance(0.6f);
    EXPECT_EQ(room()->getGuashiIndex(), 0);
    EXPECT_TRUE(room()->holder("guashi_bag_weizhi1")->getChildren().empty());
    EXPECT_EQ(room()->flightsInAir(), 0u);
}

TEST_F(MakeBagTest, PendantsHangOnTheHolderOfTheShapeAndTheClearItemTakesThemOff) {
    enterWorkshop();
    for (int shape = 1; shape <= 6; ++shape) {
        SCOPED_TRACE(shape);
        pick(0, shape - 1);
        pick(2, 4);
        // Shapes 1 to 3 share the first holder and shapes 4 to 6 the second.
        const char* used = shape > 3 ? "guashi_bag_weizhi2" : "guashi_bag_weizhi1";
        const char* unused = shape > 3 ? "guashi_bag_weizhi1" : "guashi_bag_weizhi2";
        EXPECT_EQ(pictures(room()->holder(used)), std::vector<std::string>{"guashi4_bag.png"});
        EXPECT_TRUE(room()->holder(unused)->getChildren().empty());
        // The stored value is the item index plus one, so item 4 shows guashi4_bag.png but stores
        // 5. Zero is left to mean no pendant.
        EXPECT_EQ(room()->getGuashiIndex(), 5);
    }
    pick(2, 7);
    EXPECT_EQ(pictures(room()->holder("guashi_bag_weizhi2")),
              std::vector<std::string>{"guashi7_bag.png"})
        << "one pendant at a time";
    pick(2, 1);
    EXPECT_EQ(pictures(room()->holder("guashi_bag_weizhi2")),
              std::vector<std::string>{"guashi1_bag.png"})
        << "the first pendant is a pendant; only item 0 clears";
    EXPECT_EQ(room()->getGuashiIndex(), 2);
    pick(2, 0);
    EXPECT_TRUE(room()->holder("guashi_bag_weizhi2")->getChildren().empty());
    EXPECT_EQ(room()->getGuashiIndex(), 0);
}

TEST_F(MakeBagTest, ANewShapeClearsPatternAndPendantButKeepsThePendantValue) {
    enterWorkshop();
    pick(0, 0);
    pick(1, 2);
    pick(2, 3);
    pick(0, 1);
    EXPECT_TRUE(room()->holder("guashi_bag_weizhi1")->getChildren().empty());
    EXPECT_TRUE(room()->getClipNode()->getChildren().empty());
    // Item 3 stored 4, and the value survives the removal of the picture. It therefore does not
    // tell whether a pendant is hanging; the holder's children do.
    EXPECT_EQ(room()->getGuashiIndex(), 4);
}

TEST_F(MakeBagTest, PatternsSitLowerOnTheHandbagsAndMotifsComeAfterThePatterns) {
    enterWorkshop();
    struct Case {
        int shape, item;
        const char* picture;
        float y;
    };
    // Items 1 to 10 are the huawen pictures and 11 to 20 the tuan pictures, numbered from 1 again:
    // item 11 is tuan1, item 20 is tuan10. Shapes 1 to 3 put them at -130, shapes 4 to 6 at 0.
    const Case cases[] = {{1, 1, "huawen1_bag.png", -130.f}, {3, 10, "huawen10_bag.png", -130.f},
                          {2, 11, "tuan1_bag.png", -130.f},  {4, 1, "huawen1_bag.png", 0.f},
                          {5, 20, "tuan10_bag.png", 0.f},    {6, 7, "huawen7_bag.png", 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        pick(0, c.shape - 1);
        pick(1, c.item);
        // Fetched again for each case, because every new shape brings its own clip.
        engine::ClippingNode* clip = room()->getClipNode();
        ASSERT_EQ(clip->getChildren().size(), 1u);
        Node* pattern = clip->getChildren()[0];
        EXPECT_EQ(pattern->getPictureName(), c.picture);
        EXPECT_FLOAT_EQ(pattern->getPositionY(), c.y);
        EXPECT_FLOAT_EQ(pattern->getScaleX(), 1.f);
        EXPECT_FALSE(room()->holder("huawen_bag")->isVisible());
    }
}

TEST_F(MakeBagTest, TheClearItemLeavesAnEmptyClip) {
    enterWorkshop();
    pick(0, 3);
    pick(1, 5);
    pick(1, 0);
    engine::ClippingNode* clip = room()->getClipNode();
    // Clearing replaces the pattern with one touming.png sprite, so a cleared clip still has a
    // child. Only a clip that has had no pick since its shape arrived is childless.
    ASSERT_EQ(clip->getChildren().size(), 1u);
    EXPECT_EQ(clip->getChildren()[0]->getPictureName(), "touming.png");
}

TEST_F(MakeBagTest, TheArrowStaysFiveInsideTheStripAndColoursTheNamedLayers) {
    enterWorkshop();
    pick(0, 1);
    // The strip's position is its middle, so half its height leads to either end.
    const float half = strip()->getContentSize().height / 2.f;
    const float top = strip()->getPositionY() + half;
    const float bottom = strip()->getPositionY() - half;

    // Far beyond the strip, so that the limit and not the finger decides where the arrow stops.
    dragArrow(2000.f);
    EXPECT_FLOAT_EQ(arrow()->getPositionY(), top - 5.f);
    Node* bag = room()->bagHolder(2);
    const Color3B nearTop = bag->getChildren()[0]->getColor();
    EXPECT_GT(nearTop.r, 240) << "the strip is white at the top";
    EXPECT_GT(nearTop.b, 200);

    dragArrow(-2000.f);
    EXPECT_FLOAT_EQ(arrow()->getPositionY(), bottom + 5.f);
    const Color3B nearBottom = bag->getChildren()[0]->getColor();
    EXPECT_LT(nearBottom.r, 80) << "and nearly black at the bottom";
    EXPECT_EQ(bag->getChildren()[2]->getColor(), nearBottom) << "the front too";
    EXPECT_EQ(bag->getChildren()[1]->getColor(), Color3B::white()) << "unnamed layers keep theirs";
    EXPECT_EQ(bag->getChildren()[0]->getOpacity(), 255);
    EXPECT_FALSE(room()->isColorMoving());

    // A new shape starts from its own colour again.
    pick(0, 2);
    EXPECT_EQ(room()->bagHolder(3)->getChildren()[0]->getColor(), MakeBag::kDefaultColors[2]);
}

TEST_F(MakeBagTest, AShapeSwipedAlongTheListIsWhiteAgain) {
    enterWorkshop();
    openList(0);
    engine::Sprite* shape = icon(1);
    ASSERT_NE(shape, nullptr);
    const Vec2 from = centre(shape);
    app().touchDown(0, from);
    EXPECT_EQ(shape->getColor(), Color3B::gray());
    // Ten moves of nine pixels, 90 to the left in all, which has to turn the press into a swipe.
    for (int i = 1; i <= 10; ++i) app().touchMove(0, from + Vec2{-9.f * i, 0.f});
    app().touchUp(0, from + Vec2{-90.f, 0.f});
    EXPECT_EQ(shape->getColor(), Color3B::white());
    EXPECT_EQ(room()->getBagIndex(), 0) << "a swipe picks nothing";
}

// Just inside an end the arrow stops five short of it; further in it goes where it is led.
TEST_F(MakeBagTest, TheArrowStopsFiveShortOfEitherEndOnlyWhenLedCloser) {
    enterWorkshop();
    pick(0, 1);
    const float half = strip()->getContentSize().height / 2.f;
    const float top = strip()->getPositionY() + half;
    const float bottom = strip()->getPositionY() - half;
    struct Case {
        float to, stops;
    };
    const Case cases[] = {{top - 2.f, top - 5.f},
                          {top - 8.f, top - 8.f},
                          {bottom + 2.f, bottom + 5.f},
                          {bottom + 8.f, bottom + 8.f}};
    for (const Case& c : cases) {
        // The drag is relative, and each case starts where the last one stopped: from top - 5,
        // reaching top - 8 is a drag of -3.
        dragArrow(c.to - arrow()->getPositionY());
        EXPECT_NEAR(arrow()->getPositionY(), c.stops, 0.01f) << "led to " << c.to;
    }
}

TEST_F(MakeBagTest, TheArrowMovesWithoutAShapeButColoursNothing) {
    enterWorkshop();
    const float y = arrow()->getPositionY();
    dragArrow(-100.f);
    EXPECT_FLOAT_EQ(arrow()->getPositionY(), y - 100.f);
    // A log line containing "r: " is taken as the trace of a colour being applied, so none may
    // appear without a shape.
    for (const std::string& line : app().logLines()) EXPECT_EQ(line.find("r: "), std::string::npos);
}

TEST_F(MakeBagTest, DraggedMotifsAreStampedIntoTheClipWhereTheyAreLetGo) {
    enterWorkshop();
    pick(0, 3);
    openList(1);
    Node* bag = room()->bagHolder(4);
    const Vec2 spots[] = {centre(bag) + Vec2{-60.f, 20.f}, centre(bag) + Vec2{70.f, -30.f}};
    // Items 12 and 13 are tuan2 and tuan3, the pictures expected in the clip in that order.
    int item = 12;
    for (const Vec2& spot : spots) {
        Sprite* picture = icon(item);
        // The handlers run in the order of a real drag: press on the list, start, move, end. The
        // start puts a separate drop icon on the effect layer and shows the list's own icon again,
        // and the end removes the drop icon.
        room()->onTouchListBegan(picture, makeTouch(centre(picture)), item);
        picture->setVisible(false);  // as the icon hides it for the drag
        room()->onBeginTouch(picture, makeTouch(centre(picture)), item);
        ASSERT_NE(room()->getDropIcon(), nullptr);
        EXPECT_EQ(room()->getDropIcon()->getParent(), GameEffectLayer::getInstance());
        EXPECT_TRUE(picture->isVisible());
        room()->onMoveTouch(makeTouch(spot), picture, item);
        room()->onEndTouch(makeTouch(spot), picture, item);
        EXPECT_EQ(room()->getDropIcon(), nullptr);
        EXPECT_EQ(room()->getDropTargetNode(), nullptr);
        ++item;
    }
    engine::ClippingNode* clip = room()->getClipNode();
    ASSERT_EQ(clip->getChildren().size(), 2u) << "stamps add up";
    EXPECT_EQ(clip->getChildren()[0]->getPictureName(), "tuan2_bag.png");
    EXPECT_EQ(clip->getChildren()[1]->getPictureName(), "tuan3_bag.png");
    for (size_t i = 0; i < 2; ++i) {
        // A stamp's position is relative to the bag holder's anchor, so it is turned back into
        // world coordinates to compare it with where the finger let go.
        Vec2 at = bag->convertToWorldSpaceAR(clip->getChildren()[i]->getPosition());
        EXPECT_NEAR(at.x, spots[i].x, 0.01f);
        EXPECT_NEAR(at.y, spots[i].y, 0.01f);
    }
    // The mark a drag set is gone with its end: the next tap is a pick.
    room()->onListClick(icon(1), 1);
    app().advance(0.6f);
    // A tapped pattern replaces everything in the clip, both stamps included, whereas a dragged
    // motif is added to what is there.
    ASSERT_EQ(clip->getChildren().size(), 1u);
    EXPECT_EQ(clip->getChildren()[0]->getPictureName(), "huawen1_bag.png");
}

TEST_F(MakeBagTest, AMotifDraggedBeforeAnyShapeStaysInTheList) {
    enterWorkshop();
    openList(1);
    // Item 0 is the clear item and item 14 a motif; neither may start a drag without a shape.
    for (int item : {0, 14}) {
        SCOPED_TRACE(item);
        Sprite* picture = icon(item);
        picture->setVisible(false);
        room()->onBeginTouch(picture, makeTouch(centre(picture)), item);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(room()->getDropIcon(), nullptr);
        // The end of the touch still arrives after a refused start, so it has to cope with there
        // being no drop icon.
        room()->onEndTouch(makeTouch(centre(picture) + Vec2{0.f, 300.f}), picture, item);
    }
    pick(0, 0);
    // Proves that the refused motif was not kept and stamped onto the next shape.
    EXPECT_TRUE(room()->getClipNode()->getChildren().empty());
}

TEST_F(MakeBagTest, TheMenuSlidesTheButtonPanelOutAndBack) {
    enterWorkshop();
    Node* panel = buttonPanel();
    const float y = panel->getPositionY();
    app().tap(centre(MenuLayer::XMenuSprite));
    app().advance(0.5f);
    // The panel goes left by its width as drawn: one 200 wide at scale 1.5 would stop at x -300.
    EXPECT_FLOAT_EQ(panel->getPositionX(), -panel->getContentSize().width * panel->getScaleX());
    EXPECT_FLOAT_EQ(panel->getPositionY(), y);
    // A different sprite from the one that opened the menu; tapping this one brings the panel back
    // to x 0.
    app().tap(centre(MenuLayer::_XMenuSprite));
    app().advance(0.5f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 0.f);
}

TEST_F(MakeBagTest, ATouchOnTheStageIsNotTheRooms) {
    enterWorkshop();
    auto* touch = makeTouch(Vec2{420.f, 600.f});
    // The room claims a touch on the arrow, which also starts the colour drag, but returns false
    // for this point on the stage.
    EXPECT_FALSE(room()->onTouchBegan(touch, nullptr));
    EXPECT_TRUE(room()->onTouchBegan(makeTouch(centre(arrow())), nullptr));
    EXPECT_TRUE(room()->isColorMoving());
}

}  // namespace

// The wardrobe: what a pick wears and records, the mission's own fields, the bag list and
// the bag on the arm, the clip panel's slides, and what is worn again on every visit.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Color.h"
#include "engine/input/Touch.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TableView.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/mediators/DropMediator.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/ListIconMediator.h"
#include "game/mediators/ListMediator.h"
#include "game/mediators/SpineNode.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/GirlOutfit.h"
#include "game/state/GameData.h"
#include "rooms/RoomFixture.h"

using engine::Node;
using engine::Vec2;
using game::testing::skinOf;

class DressUpMediatorTest : public game::testing::RoomFixture<DressUpMediator> {
protected:
    // Both the outfit and the made-up face live in the shared GameData. The face is dropped by a
    // call of its own, so that no later test finds a girl wearing it.
    void TearDown() override {
        GameData::getInstance()->initDressupData();
        GameData::getInstance()->setMakeUpRender(nullptr);
        RoomFixture::TearDown();
    }
    // The wardrobe, entered as from the workshop or a request (not from the street's door,
    // which starts shoe mode).
    DressUpMediator* enterWardrobe(bool mession = false) {
        // Set before the room is built, because the room picks the mission's fields or the outfit,
        // and the hint button, when it starts.
        GameOther::isMession = mession;
        DressUpMediator* r = enterRoom(false);
        // An ASSERT can't be used in a function that returns a value, so the failure is only
        // recorded here and each caller stops on null itself.
        EXPECT_NE(r, nullptr);
        return r;
    }
    // Saves a bag picture of `shape` in the host's store, newest first.
    void saveBag(int shape) {
        // The render's tag carries the shape, which later decides where the bag hangs. Inserting
        // at the front makes the last saved bag index 0.
        engine::RenderTexture* bag = engine::RenderTexture::create(120, 100);
        bag->setTag(shape);
        auto& bags = GameScene::gameScene->savedBags();
        bags.insert(bags.begin(), engine::RefPtr<engine::RenderTexture>(bag));
    }
    // Opens list `type` and lets its slide finish.
    ListMediator* openList(DressUpMediator* r, int type) {
        // The list hangs in the panel's area under tag 100; the 0.8 s covers the slide of the long
        // lists, during which a second list would not be built. The result is null when no list is
        // there.
        r->initListContent(type);
        app().advance(0.8f);
        return dynamic_cast<ListMediator*>(r->getQuyuNode()->getChildByTag(100));
    }
    // The click is handed straight to the room without an icon. It carries only the item number,
    // and the room reads it against the list that is open, so the list has to be opened first.
    void pick(DressUpMediator* r, int type, int item) {
        ASSERT_NE(openList(r, type), nullptr);
        r->onListClick(nullptr, item);
    }
};

TEST_F(DressUpMediatorTest, APickWearsItsSkinAndRecordsItsIndex) {
    // The getter is kept as a member pointer, so that one loop can read a different field for each
    // row.
    struct Case {
        int list;
        int item;
        const char* slot;
        bool onHair;
        const char* skin;
        int (GameData::*recorded)() const;
        int index;
    };
    // Jewel item i wears pifu i+1 and records i; hair and dress item i wears pifu i+2 and records
    // i+1. So the skin number is the recorded index plus one in each row: dress item 11 records 12
    // and wears pifu13.
    const Case cases[] = {
        {DressUpMediator::kListEarring, 0, "erhuan2", true, "pifu1", &GameData::getEarringIndex, 0},
        {DressUpMediator::kListNecklace, 0, "necklace_dressup", false, "pifu1",
         &GameData::getNecklaceIndex, 0},
        {DressUpMediator::kListEarring, 4, "erhuan2", true, "pifu5", &GameData::getEarringIndex, 4},
        {DressUpMediator::kListNecklace, 12, "necklace_dressup", false, "pifu13",
         &GameData::getNecklaceIndex, 12},
        {DressUpMediator::kListHair, 0, "_hair_dressup", false, "pifu2", &GameData::getHairIndex,
         1},
        {DressUpMediator::kListHair, 9, "hair_dressup", true, "pifu11", &GameData::getHairIndex,
         10},
        {DressUpMediator::kListDress, 0, "dress_dressup", false, "pifu2", &GameData::getDressIndex,
         1},
        {DressUpMediator::kListDress, 11, "dress7_1_kongbai_dressup", false, "pifu13",
         &GameData::getDressIndex, 12},
    };
    DressUpMediator* r = enterWardrobe();
    ASSERT_NE(r, nullptr);
    for (const Case& c : cases) {
        // Something else first, so that item 0 visibly takes the part off.
        pick(r, c.list, 3);
        pick(r, c.list, c.item);
        // Some parts hang on the separate hair skeleton and others on the girl's, so the slot must
        // be looked up on the right one.
        SpineNode* skeleton = c.onHair ? r->getHairSkeleton() : r->getGirlSkeleton();
        EXPECT_EQ(skinOf(skeleton, c.slot), c.skin) << c.slot << " item " << c.item;
        EXPECT_EQ((GameData::getInstance()->*c.recorded)(), c.index)
            << c.slot << " item " << c.item;
    }
}

TEST_F(DressUpMediatorTest, MissionPicksLeaveTheOutfitButShoesAndBagAreTheGirlsOwn) {
    DressUpMediator* r = enterWardrobe(true);
    ASSERT_NE(r, nullptr);
    // Saved after the room was entered, on purpose: the last check of this test relies on the room
    // not having seen it.
    saveBag(1);
    GameData* data = GameData::getInstance();
    pick(r, DressUpMediator::kListHair, 2);
    pick(r, DressUpMediator::kListDress, 5);
    pick(r, DressUpMediator::kListEarring, 7);
    pick(r, DressUpMediator::kListNecklace, 8);
    // Hair item 2 gives 3 and dress item 5 gives 6, while the jewels keep their item numbers,
    // which is the scale the mission's answer is judged on.
    EXPECT_EQ(data->getMessionHairIndex(), 3);
    EXPECT_EQ(data->getMessionDressIndex(), 6);
    EXPECT_EQ(data->getMessionEarringIndex(), 7);
    EXPECT_EQ(data->getMessionNeckIndex(), 8);
    // The outfit's own fields must still be at their start value 0, or a mission would change what
    // she wears afterwards.
    EXPECT_EQ(data->getHairIndex(), 0);
    EXPECT_EQ(data->getDressIndex(), 0);
    EXPECT_EQ(data->getEarringIndex(), 0);
    EXPECT_EQ(data->getNecklaceIndex(), 0);

    // The list type is set by hand instead of opening a list, since it alone tells the room which
    // part a click is for.
    DropMediator::_curListType = DressUpMediator::kListHeel;
    r->onListClick(nullptr, 4);
    DropMediator::_curListType = DressUpMediator::kListToe;
    r->onListClick(nullptr, 19);
    // Shoes record the item plus one, like hair and dress: heel item 4 gives 5, toe item 19 gives
    // 20 and is worn as pifu21. They go to her own fields even though a mission is on.
    EXPECT_EQ(data->getXiegengIndex(), 5);
    EXPECT_EQ(data->getXiejianIndex(), 20);
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "shoes2_dressup"), "pifu21");
    // The room fetched its bags when it started; a store filled later shows on the next visit.
    EXPECT_TRUE(r->getBagSprites().empty());
}

TEST_F(DressUpMediatorTest, AMissionStartsInItsOwnFieldsWithoutTheMadeUpFace) {
    GameData* data = GameData::getInstance();
    data->setMakeUpRender(engine::RenderTexture::create(206, 242));
    // Outfit and mission get different values for hair and dress, so that each skin tells which
    // set of fields it was read from.
    data->setHairIndex(5);
    data->setDressIndex(7);
    data->setMessionHairIndex(0);
    data->setMessionDressIndex(4);
    data->setMessionEarringIndex(0);
    data->setMessionNeckIndex(6);
    DressUpMediator* r = enterWardrobe(true);
    ASSERT_NE(r, nullptr);
    // Mission index 0 is her own skin, even where the outfit holds something else.
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "_hair_dressup"), "pifu1");
    EXPECT_EQ(skinOf(r->getHairSkeleton(), "hair_dressup"), "pifu1");
    // Worn skins are the index plus one: mission dress 4 shows pifu5 and mission neck 6 shows
    // pifu7.
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "dress_dressup"), "pifu5");
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "necklace_dressup"), "pifu7");
    EXPECT_EQ(r->getGirlSkeleton()->getChildByTag(GirlOutfit::kFaceTag), nullptr);
    EXPECT_NE(r->getMessionHint(), nullptr);

    // Out of a mission the outfit and the face are worn.
    r = enterWardrobe(false);
    ASSERT_NE(r, nullptr);
    // Outfit hair 5 and dress 7 come back as pifu6 and pifu8, so the mission visit left them as
    // they were.
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "_hair_dressup"), "pifu6");
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "dress_dressup"), "pifu8");
    EXPECT_NE(r->getGirlSkeleton()->getChildByTag(GirlOutfit::kFaceTag), nullptr);
    EXPECT_EQ(r->getMessionHint(), nullptr);
}

TEST_F(DressUpMediatorTest, EveryVisitWearsOneBlinkOverlayOnTheSharedFace) {
    engine::RenderTexture* face = engine::RenderTexture::create(206, 242);
    // GameData hands the same render to each visit, so whatever a visit adds to its sprite is
    // still there on the next; three visits would show three overlays if each simply added one.
    GameData::getInstance()->setMakeUpRender(face);
    for (int visit = 0; visit < 3; ++visit) enterWardrobe();
    int overlays = 0;
    for (Node* child : face->getSprite()->getChildren())
        if (child->getName() == GirlOutfit::kBiyanName) ++overlays;
    EXPECT_EQ(overlays, 1);
    ASSERT_NE(room(), nullptr);
    // The girl wears the shared render itself, not a copy, which is why the overlays could pile up
    // on it.
    EXPECT_EQ(room()->getGirlSkeleton()->getChildByTag(GirlOutfit::kFaceTag), face);
}

TEST_F(DressUpMediatorTest, WithNoSavedBagTheBagListOnlyLeadsToTheWorkshop) {
    DressUpMediator* r = enterWardrobe();
    ASSERT_NE(r, nullptr);
    ListMediator* list = openList(r, DressUpMediator::kListBag);
    ASSERT_NE(list, nullptr);
    // The single icon is the plus, which stands at item 0 before any saved bags.
    EXPECT_EQ(list->getListIcons().size(), 1u);
    // Set to true first, so that the false below can only come from the click.
    GameScene::backIsEnterStreet = true;
    r->onListClick(nullptr, 0);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_PURSE);
    EXPECT_FALSE(GameScene::backIsEnterStreet);
}

TEST_F(DressUpMediatorTest, SavedBagsHangByTheirShapeAndKeepOnePendant) {
    // The pendant choice is static and outlives the room, so the test puts it back to 0 at its
    // end.
    GameOther::zhuangshiImageIndex = 3;
    for (int shape : {2, 5}) saveBag(shape);  // index 0 is shape 5, index 1 shape 2
    DressUpMediator* r = enterWardrobe();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->getBagSprites().size(), 2u);
    Node* holder = r->getGirlSkeleton()->getChildByTag(GirlOutfit::kBagHolderTag);
    ASSERT_NE(holder, nullptr);

    struct Case {
        int item;
        Vec2 at;
    };
    // Item 0 is the plus, so list item n is saved bag n-1: item 1 is shape 5, hung at (5, 35), and
    // item 2 is shape 2, hung at (0, 0).
    for (const Case& c : {Case{1, Vec2{5.f, 35.f}}, Case{2, Vec2{0.f, 0.f}}}) {
        pick(r, DressUpMediator::kListBag, c.item);
        // Still one child after the second pick: a new bag takes the place of the one before.
        ASSERT_EQ(holder->getChildrenCount(), 1u) << "item " << c.item;
        Node* bag = holder->getChildren().front();
        EXPECT_EQ(bag->getPosition(), c.at) << "item " << c.item;
        EXPECT_FLOAT_EQ(bag->getScaleX(), 0.3f);
        // The recorded index is the list item, counting the plus, and not the position in the
        // store.
        EXPECT_EQ(GameData::getInstance()->getBagIndex(), c.item);
    }
    // The pendant "guashi2_bag.png" comes once on every sprite handed out.
    for (int call = 0; call < 3; ++call) {
        // This call takes the store's index, without the plus, so 0 is the newest bag, shape 5.
        // Asking three times shows that the pendant is not added again on each call.
        engine::Sprite* bag = DressUpMediator::getBagSprite(0);
        ASSERT_NE(bag, nullptr);
        EXPECT_EQ(bag->getTag(), 5);
        EXPECT_EQ(bag->getChildrenCount(), 1u);
    }
    // Two bags are saved, so index 2 is just past the end and gives null.
    EXPECT_EQ(DressUpMediator::getBagSprite(2), nullptr);
    GameOther::zhuangshiImageIndex = 0;
}

TEST_F(DressUpMediatorTest, ListsLongerThanThreeSlideAndAButtonWaitsForTheSlide) {
    for (int shape : {1, 2}) saveBag(shape);
    DressUpMediator* r = enterWardrobe();
    ASSERT_NE(r, nullptr);

    // Three items (the plus and two bags): ready for touches at once.
    r->initListContent(DressUpMediator::kListBag);
    auto* bags = dynamic_cast<ListMediator*>(r->getQuyuNode()->getChildByTag(100));
    ASSERT_NE(bags, nullptr);
    EXPECT_TRUE(bags->getTableView()->isTouchEnabled());
    // Lets the bag list finish before another is asked for, since a request made during a slide is
    // ignored.
    app().advance(0.5f);

    // Ten hair items slide in: touches wait, and a second list is not built meanwhile.
    r->initListContent(DressUpMediator::kListHair);
    auto* hair = dynamic_cast<ListMediator*>(r->getQuyuNode()->getChildByTag(100));
    ASSERT_NE(hair, nullptr);
    // Ten items are more than three, so this list slides and must not take touches until it rests.
    EXPECT_FALSE(hair->getTableView()->isTouchEnabled());
    app().advance(0.1f);
    r->initListContent(DressUpMediator::kListHair);
    // The request came 0.1 s into the slide, so the very same list must still hang there.
    EXPECT_EQ(r->getQuyuNode()->getChildByTag(100), hair) << "rebuilt while sliding";
    EXPECT_EQ(DropMediator::_curListType, DressUpMediator::kListHair);
    // 0.7 s after the list was asked for, its slide is over and touches are back.
    app().advance(0.6f);
    EXPECT_TRUE(hair->getTableView()->isTouchEnabled());
    EXPECT_TRUE(r->isListReady());
}

// A press greys the item; however the press ends (a swipe along the list, a drag out of
// it, a cancel) the item is white again.
TEST_F(DressUpMediatorTest, AnItemPressedInTheListIsWhiteAgainHoweverThePressEnds) {
    DressUpMediator* r = enterWardrobe();
    ASSERT_NE(r, nullptr);
    enum class End { SwipeAlong, DragAcross, Cancel };
    // The list is opened anew for each ending, so the icon and its place are looked up again each
    // time.
    for (End end : {End::SwipeAlong, End::DragAcross, End::Cancel}) {
        SCOPED_TRACE(static_cast<int>(end));
        ListMediator* list = openList(r, DressUpMediator::kListEarring);
        ASSERT_NE(list, nullptr);
        engine::Sprite* item = list->getListIcons()[1]->getPicture();
        ASSERT_NE(item, nullptr);
        const Vec2 from = centre(item);
        // The direction follows the way the list scrolls, and swapping the two components gives
        // the direction across it: (0, 1) becomes (1, 0).
        const Vec2 along = list->isVertical() ? Vec2{0.f, 1.f} : Vec2{1.f, 0.f};
        const Vec2 across{along.y, along.x};
        app().touchDown(0, from);
        // Makes sure the press did grey the item; otherwise the white at the end would prove
        // nothing.
        EXPECT_NE(item->getColor(), engine::Color3B::white()) << "pressed";
        const Vec2 way = end == End::DragAcross ? across * -150.f : along * 90.f;
        // The way is split into ten moves, so the list sees a drag and not one jump. A cancel
        // skips them and ends the press where it began.
        for (int i = 1; i <= 10 && end != End::Cancel; ++i)
            app().touchMove(0, from + way * (i / 10.f));
        if (end == End::Cancel) {
            // The cancel is only queued here; the frame after it delivers it to the list.
            app().queueTouch(engine::TouchPhase::Cancelled, 0, from);
            app().frame();
        } else {
            app().touchUp(0, from + way);
        }
        app().advance(1.f);
        EXPECT_EQ(item->getColor(), engine::Color3B::white());
    }
}

TEST_F(DressUpMediatorTest, TheButtonsOpenListsByTouchAndATapBesideThemClosesThePanel) {
    DressUpMediator* r = enterWardrobe();
    ASSERT_NE(r, nullptr);
    app().advance(3.5f);  // the buttons fly in
    Node* rest = r->getLeftUINode()->getChildByName("weidianji");
    ASSERT_NE(rest, nullptr);
    Node* dressButton = rest->getChildByName("button4_dressup");
    ASSERT_NE(dressButton, nullptr);
    // The place is kept because the button is hidden once pressed, and the second tap has to land
    // on the same spot.
    const Vec2 dressAt = centre(dressButton);

    app().tap(dressAt);
    EXPECT_EQ(DropMediator::_curListType, DressUpMediator::kListDress);
    EXPECT_FALSE(dressButton->isVisible()) << "the pressed button shows instead";
    // While the list slides in, the same button does nothing.
    ListMediator* list = dynamic_cast<ListMediator*>(r->getQuyuNode()->getChildByTag(100));
    ASSERT_NE(list, nullptr);
    app().tap(dressAt);
    // The same pointer shows that the tap during the slide neither rebuilt the list nor closed it.
    EXPECT_EQ(r->getQuyuNode()->getChildByTag(100), list);
    app().advance(1.f);
    EXPECT_TRUE(r->isJiaziIn());

    // Another button switches the list in place.
    app().tap(centre(rest->getChildByName("button1_dressup")));
    EXPECT_EQ(DropMediator::_curListType, DressUpMediator::kListHair);
    // The panel stays in while its list changes; it doesn't slide out and in again.
    EXPECT_TRUE(r->isJiaziIn());
    app().advance(1.f);

    // A tap on the girl slides the panel out and takes the list away.
    app().tap(Vec2{300.f, 500.f});
    app().advance(0.5f);
    EXPECT_FALSE(r->isJiaziIn());
    EXPECT_FALSE(r->getJiaziNode()->isVisible());
    EXPECT_EQ(r->getQuyuNode()->getChildByTag(100), nullptr);
    // Closing the panel also undoes the pressed look, so the resting button shows again.
    EXPECT_TRUE(dressButton->isVisible());
}

TEST_F(DressUpMediatorTest, TheOpenMenuPutsTheButtonsAwayAndItsCloseBringsThemBack) {
    DressUpMediator* r = enterWardrobe();
    ASSERT_NE(r, nullptr);
    app().advance(3.5f);
    Node* rest = r->getLeftUINode()->getChildByName("weidianji");
    tap(rest->getChildByName("button1_dressup"));
    app().advance(1.f);
    ASSERT_TRUE(r->isJiaziIn());
    // Opening and closing use two different sprites: this one opens the menu, and the underscored
    // one below closes it.
    tap(MenuLayer::XMenuSprite);  // the menu opens
    app().advance(0.5f);
    EXPECT_FALSE(r->isJiaziIn());
    // All the buttons must go, including the one whose list was open, so none can be tapped under
    // the menu.
    for (Node* button : rest->getChildren()) EXPECT_FALSE(button->isVisible()) << button->getName();
    tap(MenuLayer::_XMenuSprite);  // and closes
    app().advance(3.5f);
    for (Node* button : rest->getChildren()) {
        EXPECT_TRUE(button->isVisible()) << button->getName();
        // 52 is the resting place of each button's x, so being visible is not enough: the flight
        // back has to be finished, which the 3.5 s allows for.
        EXPECT_FLOAT_EQ(button->getPositionX(), 52.f) << button->getName();
    }
}

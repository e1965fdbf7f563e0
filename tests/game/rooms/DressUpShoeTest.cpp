// Shoe repair, played by touches: wiping and healing keep their progress across lifts, the
// wand sounds once per crack, a second heel replaces the first, and done turns the room
// into the wardrobe with the chosen shoe (or her own) on the girl.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Sprite.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/mediators/DropMediator.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/SpineNode.h"
#include "game/rooms/DressUpMediator.h"
#include "game/state/GameData.h"
#include "rooms/RoomFixture.h"

using engine::Node;
using engine::Vec2;
using game::testing::skinOf;

namespace {

// Where the finger goes so that a tool's tip (up and left of it, by the drag icon's
// diagonal at 1.2 times its size) lands on `spot`.
Vec2 fingerFor(const std::string& tool, Node* spot) {
    const Vec2 at = spot->getParent()->convertToWorldSpace(spot->getPosition());
    if (tool == "maojin_shoes")
        return {at.x + 0.5f * 140.f * 0.7071f * 1.2f, at.y - 100.f * 0.7071f * 1.2f};
    return {at.x + 40.f * 0.7071f * 1.2f, at.y - 170.f * 0.7071f * 1.2f};
}

}  // namespace

class DressUpShoeTest : public game::testing::RoomFixture<DressUpMediator> {
protected:
    void TearDown() override {
        GameData::getInstance()->initDressupData();
        RoomFixture::TearDown();
    }
    DressUpMediator* enterShoes() {
        GameOther::isMession = false;
        DressUpMediator* r = enterRoom(true);
        EXPECT_NE(r, nullptr);
        if (r) {
            EXPECT_TRUE(r->isShoesMode());
        }
        app().advance(1.2f);  // the towel flies in
        return r;
    }
    Node* shoe(DressUpMediator* r, const char* name) {
        return r->getShoesNode()->getChildByName(name);
    }
    // Picks up a tool by pulling it up, rubs `moves` times over `spot`, lets go and waits
    // for the return flight.
    void rub(DressUpMediator* r, const char* tool, const char* spot, int moves) {
        Node* t = shoe(r, tool);
        ASSERT_NE(t, nullptr);
        const Vec2 grab = centre(t);
        app().touchDown(0, grab);
        app().touchMove(0, grab + Vec2{0.f, 60.f});
        ASSERT_EQ(r->getDropTargetNode(), t) << "the pull did not pick up " << tool;
        const Vec2 over = fingerFor(tool, shoe(r, spot));
        for (int i = 0; i < moves; ++i) app().touchMove(0, over + Vec2{float(i % 2), float(i % 3)});
        app().touchUp(0, over);
        app().advance(0.5f);
    }
    int sounds(const std::string& file) {
        int n = 0;
        for (const auto& e : app().audioEvents())
            if (e.call == "playEffect" && e.file == file) ++n;
        return n;
    }
    // Wipes both spots and heals both cracks; ends with the heel list open.
    void mend(DressUpMediator* r) {
        rub(r, "maojin_shoes", "zangwu_1_shoes", 60);
        rub(r, "maojin_shoes", "zangwu_2_shoes", 60);
        app().advance(2.2f);  // the towel leaves, the wand flies in
        rub(r, "mobang_shoes", "liehen_1_shoes", 60);
        rub(r, "mobang_shoes", "liehen_2_shoes", 60);
        app().advance(2.5f);  // the wand leaves, the list frame rises
    }
};

TEST_F(DressUpShoeTest, LiftingTheFingerKeepsTheWipedDirt) {
    DressUpMediator* r = enterShoes();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GameData::getInstance()->getXiegengIndex(), 0);
    EXPECT_FALSE(MenuLayer::leftMenuSprite->isVisible()) << "done waits for the repair";
    Node* dirt = shoe(r, "zangwu_1_shoes");
    rub(r, "maojin_shoes", "zangwu_1_shoes", 10);
    EXPECT_EQ(dirt->getOpacity(), 255 - 50);
    EXPECT_TRUE(dirt->isVisible());
    EXPECT_TRUE(shoe(r, "maojin_shoes")->isVisible()) << "the towel is back in its place";
    rub(r, "maojin_shoes", "zangwu_1_shoes", 10);
    EXPECT_EQ(dirt->getOpacity(), 255 - 100);
    rub(r, "maojin_shoes", "zangwu_1_shoes", 40);
    EXPECT_FALSE(dirt->isVisible()) << "51 moves take a spot away";
    EXPECT_TRUE(shoe(r, "zangwu_2_shoes")->isVisible());
    EXPECT_FALSE(shoe(r, "mobang_shoes")->isVisible()) << "the wand waits for the last spot";
}

TEST_F(DressUpShoeTest, TheWandSoundsOncePerCrackAndTheTowelNever) {
    DressUpMediator* r = enterShoes();
    ASSERT_NE(r, nullptr);
    rub(r, "maojin_shoes", "zangwu_1_shoes", 60);
    rub(r, "maojin_shoes", "zangwu_2_shoes", 60);
    EXPECT_EQ(sounds("mofabang.mp3"), 0);
    app().advance(2.2f);
    ASSERT_TRUE(shoe(r, "mobang_shoes")->isVisible());
    // Each pick-up lifts the icon to its full size first, so short rubs do less.
    rub(r, "mobang_shoes", "liehen_1_shoes", 20);
    rub(r, "mobang_shoes", "liehen_1_shoes", 20);
    EXPECT_EQ(sounds("mofabang.mp3"), 1);
    EXPECT_TRUE(shoe(r, "liehen_1_shoes")->isVisible());
    rub(r, "mobang_shoes", "liehen_1_shoes", 60);
    rub(r, "mobang_shoes", "liehen_2_shoes", 60);
    EXPECT_EQ(sounds("mofabang.mp3"), 2);
    EXPECT_FALSE(shoe(r, "liehen_1_shoes")->isVisible());
    EXPECT_FALSE(shoe(r, "liehen_2_shoes")->isVisible());
    app().advance(2.5f);
    EXPECT_FALSE(shoe(r, "duangen_shoes")->isVisible()) << "the broken heel is gone";
    EXPECT_TRUE(shoe(r, "shoes1_chushi_shoes")->isVisible());
    EXPECT_EQ(DropMediator::_curListType, DressUpMediator::kListHeel);
    EXPECT_NE(r->getChildByTag(DressUpMediator::kCheckMarkTag), nullptr);
    EXPECT_TRUE(MenuLayer::leftMenuSprite->isVisible());
}

TEST_F(DressUpShoeTest, ASecondHeelReplacesTheFirstAndDoneWearsTheShoe) {
    DressUpMediator* r = enterShoes();
    ASSERT_NE(r, nullptr);
    mend(r);
    Node* heels = shoe(r, "shoes1_shoes");
    r->onListClick(nullptr, 2);
    app().advance(0.6f);
    r->onListClick(nullptr, 6);
    app().advance(0.6f);
    ASSERT_EQ(heels->getChildrenCount(), 1u);
    EXPECT_EQ(heels->getChildren().front()->getName(), "shoes1_7_shoes.png");
    EXPECT_FALSE(shoe(r, "shoes1_chushi_shoes")->isVisible());

    // The check mark opens the toes.
    app().tap(centre(r->getChildByTag(DressUpMediator::kCheckMarkTag)));
    app().advance(1.f);
    EXPECT_EQ(DropMediator::_curListType, DressUpMediator::kListToe);
    r->onListClick(nullptr, 19);
    app().advance(0.6f);
    EXPECT_EQ(shoe(r, "shoes2_shoes")->getChildren().front()->getName(), "shoes2_20_shoes.png");

    app().tap(centre(MenuLayer::leftMenuSprite));
    app().advance(2.f);
    EXPECT_FALSE(r->isShoesMode());
    EXPECT_EQ(GameData::getInstance()->getXiegengIndex(), 7);
    EXPECT_EQ(GameData::getInstance()->getXiejianIndex(), 20);
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "shoes1_dressup"), "pifu8");
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "shoes2_dressup"), "pifu21");
    EXPECT_FLOAT_EQ(r->getGirlSkeleton()->getPositionX(), 0.f) << "she is on stage";
    Node* buttons = r->getLeftUINode()->getChildByName("weidianji");
    EXPECT_TRUE(buttons->getChildByName("button1_dressup")->isVisible());
    // The wardrobe works: a button opens its list in the clip panel.
    app().advance(3.f);
    app().tap(centre(buttons->getChildByName("button4_dressup")));
    EXPECT_EQ(DropMediator::_curListType, DressUpMediator::kListDress);
}

TEST_F(DressUpShoeTest, DoneWithNothingChosenKeepsHerOwnShoes) {
    DressUpMediator* r = enterShoes();
    ASSERT_NE(r, nullptr);
    mend(r);
    app().tap(centre(MenuLayer::leftMenuSprite));
    app().advance(2.f);
    EXPECT_FALSE(r->isShoesMode());
    EXPECT_FALSE(r->getChildByTag(DressUpMediator::kCheckMarkTag)->isVisible());
    EXPECT_EQ(GameData::getInstance()->getXiegengIndex(), 0);
    EXPECT_EQ(GameData::getInstance()->getXiejianIndex(), 0);
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "shoes1_dressup"), "pifu1");
    EXPECT_EQ(skinOf(r->getGirlSkeleton(), "shoes2_dressup"), "pifu1");
    // The left button is the back button again and leads to the street.
    app().tap(centre(MenuLayer::leftMenuSprite));
    app().advance(0.5f);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);
}

TEST_F(DressUpShoeTest, TheBackKeyLeavesTheRepairForTheStreet) {
    DressUpMediator* r = enterShoes();
    ASSERT_NE(r, nullptr);
    app().backKey();
    app().advance(0.5f);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);
}

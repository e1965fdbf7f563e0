// Saving a design: the left button renders the whole bag into the room host's store and
// leaves; every other way out stores nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "game/app/MenuLayer.h"
#include "game/rooms/SavedBagStore.h"
#include "game/state/GameData.h"
#include "rooms/BagRoomTest.h"

using engine::Color3B;
using engine::Image;
using engine::Node;
using engine::RefPtr;

namespace {

// Saves bags from the workshop and inspects what reaches the host scene's list of rendered
// pictures: their number, order, tag, size and pixels. Most tests enter the workshop, pick items
// by list and zero-based index, press the left button and then read the list. That list is reached
// through the current GameScene, so a host has to exist whenever bags() is called. Shape, pattern
// and pendant belong to the room, while the pendant value in GameOther and the worn index in
// GameData outlive it and are checked separately.
class MakeBagSaveTest : public game::testing::BagRoomTest {
protected:
    SavedBagStore::Pictures& bags() { return GameScene::gameScene->savedBags(); }
    // A failed ASSERT here returns from this helper only, so the calling test goes on without the
    // tap; callers need their own check on the store afterwards.
    void pressLeftButton() {
        ASSERT_TRUE(MenuLayer::leftMenuSprite && MenuLayer::leftMenuSprite->isVisible());
        app().tap(centre(MenuLayer::leftMenuSprite));
    }
    // Alpha has to be exactly 255, so half-transparent pixels along an outline never match.
    static bool near(const uint8_t* p, const Color3B& c, int tolerance = 2) {
        return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
               std::abs(p[2] - c.b) <= tolerance && p[3] == 255;
    }
    // The colour laid over the bag's light, softly shaded body: each channel the colour's
    // own or a little darker (the drawing's shading runs from white to a light grey).
    static bool tinted(const uint8_t* p, const Color3B& c) {
        const uint8_t want[3] = {c.r, c.g, c.b};
        // For a wanted channel of 200 the lower bound is 170 less the slack of 2, so 168 to 202
        // passes. The sums are done in int and cannot wrap at 255.
        for (int i = 0; i < 3; ++i)
            if (p[i] > want[i] + 2 || p[i] + 2 < want[i] * 85 / 100) return false;
        return p[3] == 255;
    }
};

TEST_F(MakeBagSaveTest, TheSavedPictureHoldsTheWholeBagWithItsColourAndPatternOnTheFrontOnly) {
    enterWorkshop();
    pick(0, 0);  // the tote: body [20,150,300,300], front [50,290,240,140], handle above
    pick(1, 1);  // blue stripes
    pick(2, 2);
    const Color3B colour = MakeBag::kDefaultColors[0];
    const Color3B stripes{0x39, 0x49, 0xAB};
    pressLeftButton();
    ASSERT_EQ(bags().size(), 1u);
    engine::RenderTexture* saved = bags()[0].get();
    EXPECT_EQ(saved->getTag(), 1);
    // The body spans x 20 to 320 and y 150 to 450, which leaves 20 pixels at either side and 10
    // below it.
    ASSERT_EQ(saved->getPixelsWide(), 340);
    ASSERT_EQ(saved->getPixelsHigh(), 460);
    RefPtr<Image> image(saved->newImage());

    // All four corners of the body (just inside its outline) and the handle's top are in
    // the picture.
    for (auto [x, y] : {std::pair{36, 172}, {304, 172}, {36, 430}, {304, 430}})
        EXPECT_TRUE(tinted(image->pixelAt(x, y), colour)) << x << "," << y;
    EXPECT_GT(image->pixelAt(170, 40)[3], 200) << "the handle";
    EXPECT_EQ(image->pixelAt(5, 5)[3], 0) << "outside the bag";

    // Inside the front the stripes and the colour alternate; outside it no stripe shows.
    int striped = 0, coloured = 0, front = 0;
    // The front covers x 50 to 290 and y 290 to 430; scanning six pixels inside it keeps outline
    // pixels out of the counts.
    for (int y = 296; y < 424; ++y)
        for (int x = 56; x < 284; ++x) {
            ++front;
            striped += near(image->pixelAt(x, y), stripes);
            coloured += tinted(image->pixelAt(x, y), colour);
        }
    // The stripes cover the front as much as they cover their own picture.
    RefPtr<Image> pattern(Image::createWithFile("huawen1_bag.png"));
    ASSERT_TRUE(pattern);
    int patternStriped = 0;
    for (int y = 0; y < pattern->getHeight(); ++y)
        for (int x = 0; x < pattern->getWidth(); ++x)
            patternStriped += near(pattern->pixelAt(x, y), stripes);
    const double share =
        double(patternStriped) / (double(pattern->getWidth()) * pattern->getHeight());
    // Without this, a pattern picture with no matching pixels would give a share of 0 and the next
    // check would pass on a single striped pixel.
    EXPECT_GT(share, 0.1) << "the pattern picture is striped";
    EXPECT_GT(striped, front * share * 0.8);
    EXPECT_GT(coloured, front / 3);
    int strayStripes = 0;
    for (int y = 156; y < 444; ++y)
        for (int x = 26; x < 314; ++x) {
            // The excluded area reaches six pixels beyond the front, so blended edge pixels are
            // not taken for strays. The tolerance of 30 is wider than usual so that shaded stripes
            // are caught too.
            bool inFront = x >= 44 && x < 296 && y >= 284 && y < 436;
            if (!inFront) strayStripes += near(image->pixelAt(x, y), stripes, 30);
        }
    EXPECT_EQ(strayStripes, 0);
    // The pendant is not part of the picture.
    EXPECT_EQ(GameOther::zhuangshiImageIndex, 3);
}

class MakeBagLeaveTest : public MakeBagSaveTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MakeBagLeaveTest, TheLeftButtonSavesShowsThePictureAndLeaves) {
    const bool fromStreet = GetParam();
    enterWorkshop(fromStreet);
    pick(0, 4);
    Node* bag = room()->bagHolder(5);
    // Copied before the press, because the saved picture is compared with it after the live bag
    // has been hidden.
    const engine::Vec2 place = bag->getPosition();
    pressLeftButton();
    EXPECT_EQ(GameScene::_houseIndex, fromStreet ? HOUSE_STREET : HOUSE_DRESSUP);
    EXPECT_FALSE(bag->isVisible());
    // The house index and the hidden bag are checked straight after the press; the saved picture
    // is looked for only after one more frame.
    app().frame();
    Node* shown = stage()->getChildByName("savedbag");
    ASSERT_NE(shown, nullptr) << "the newest picture in the live bag's place";
    EXPECT_EQ(shown->getPosition(), place);
    app().advance(0.3f);
    EXPECT_EQ(room(), nullptr);
    EXPECT_EQ(MakeBag::_node, nullptr);
    EXPECT_EQ(bags().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EnteredFrom, MakeBagLeaveTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "TheStreet" : "TheDressUpRoom";
                         });

enum class Way { BackKey, Home, Refresh };

class MakeBagOtherWayTest : public MakeBagSaveTest, public ::testing::WithParamInterface<Way> {};

TEST_P(MakeBagOtherWayTest, LeavingAnyOtherWayStoresNothing) {
    enterWorkshop();
    pick(0, 2);
    pick(2, 1);
    GameScene* host = GameScene::gameScene;
    if (GetParam() == Way::BackKey) {
        app().backKey();
    } else {
        app().tap(centre(MenuLayer::XMenuSprite));
        app().advance(1.f);
        app().tap(centre(GetParam() == Way::Home ? MenuLayer::homeMenuSprite
                                                 : MenuLayer::refreshMenuSprite));
    }
    // The old host is compared by address only, never read through, since leaving may have
    // destroyed it. The list is read only while a scene exists.
    if (GameScene::gameScene == host) {
        EXPECT_TRUE(bags().empty());
    }
    app().advance(0.5f);
    if (GameScene::gameScene) {
        EXPECT_TRUE(bags().empty());
    }
    // The pendant value is the item index plus one, so a save after picking item 1 would have left
    // 2 here.
    EXPECT_EQ(GameOther::zhuangshiImageIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, MakeBagOtherWayTest,
                         ::testing::Values(Way::BackKey, Way::Home, Way::Refresh),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             switch (info.param) {
                                 case Way::BackKey:
                                     return "BackKey";
                                 case Way::Home:
                                     return "Home";
                                 case Way::Refresh:
                                     break;
                             }
                             return "Refresh";
                         });

TEST_F(MakeBagSaveTest, EverySavedBagShowsTheLatestPendantAndTheWornBagStaysTheSame) {
    enterWorkshop(false);
    pick(0, 0);
    pick(2, 6);
    pressLeftButton();
    app().advance(0.3f);
    ASSERT_EQ(GameScene::_houseIndex, HOUSE_DRESSUP);
    EXPECT_EQ(GameOther::zhuangshiImageIndex, 7);
    // The worn index counts from 1 in the store's order. A new bag goes in at the front, so the
    // worn design moves from 1 to 2 with the second save.
    GameData::getInstance()->setBagIndex(1);  // the girl wears the first design

    GameScene::backIsEnterStreet = false;
    switchTo(HOUSE_PURSE);
    pick(0, 3);
    pressLeftButton();
    EXPECT_EQ(GameOther::zhuangshiImageIndex, 0) << "the new bag has no pendant";
    ASSERT_EQ(bags().size(), 2u);
    EXPECT_EQ(bags()[0]->getTag(), 4) << "newest first";
    EXPECT_EQ(GameData::getInstance()->getBagIndex(), 2) << "still the first design";
}

TEST_F(MakeBagSaveTest, ASaveWhileANewShapeFliesSavesTheNewShape) {
    enterWorkshop();
    pick(0, 0);
    ASSERT_TRUE(MenuLayer::leftMenuSprite->isVisible());
    // Called directly so that no time passes: the pieces of shape 4 are still flying when the save
    // comes.
    room()->onListClick(icon(3), 3);
    ASSERT_GT(room()->flightsInAir(), 0u);
    room()->saveBagInfo();
    // The save has to finish the flights itself, otherwise the picture would lack layers.
    EXPECT_EQ(room()->flightsInAir(), 0u);
    ASSERT_EQ(bags().size(), 1u);
    EXPECT_EQ(bags()[0]->getTag(), 4);
    EXPECT_EQ(bags()[0]->getPixelsWide(), 400) << "sized by shape 4's first layer";
    EXPECT_TRUE(room()->bagHolder(1)->getChildren().empty());
    app().advance(0.6f);  // nothing lands twice
    // Five layer pictures and the clip node; a late landing would add to them.
    EXPECT_EQ(room()->bagHolder(4)->getChildren().size(), 6u);
}

TEST_F(MakeBagSaveTest, ASaveWithNoShapeStoresNothing) {
    enterWorkshop();
    // A non-zero value, so that a save wrongly resetting it to 0 would show.
    GameOther::zhuangshiImageIndex = 4;
    room()->saveBagInfo();
    EXPECT_TRUE(bags().empty());
    EXPECT_EQ(GameOther::zhuangshiImageIndex, 4);
}

TEST_F(MakeBagSaveTest, ANewHostStartsWithNoBagsAndNoBagWorn) {
    enterWorkshop();
    GameOther::_isShowGirl = 2;  // no princess on the street in between
    pick(0, 1);
    pressLeftButton();
    app().advance(0.3f);
    // Set by hand so that the 0 expected at the end can only come from a reset.
    GameData::getInstance()->setBagIndex(1);
    app().tap(centre(MenuLayer::XMenuSprite));
    app().advance(1.f);
    app().tap(centre(MenuLayer::homeMenuSprite));
    app().advance(0.1f);
    waitForStartButton();
    app().tap(startButtonCentre());
    app().advance(0.7f);
    ASSERT_NE(GameScene::gameScene, nullptr);
    EXPECT_TRUE(bags().empty());
    EXPECT_EQ(GameData::getInstance()->getBagIndex(), 0);
}

}  // namespace

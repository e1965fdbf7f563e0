// The in-room menu through the real game: its closed and open states, the touches it
// takes and lets through, the sound switch, refresh, home and the back button per room.
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Object.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/StartScene.h"
#include "game/mediators/GameOther.h"
#include "game/rooms/MakeBag.h"
#include "game/state/GameData.h"
#include "support/GameAppTest.h"

using engine::Sprite;
using engine::Vec2;

namespace {

// Runs the in-room menu inside the launched game and checks its buttons, its answers to touches
// and the effects on rooms, sound and saved choices. A test usually enters a room, opens the menu,
// then either taps through the app or calls menuButton directly through offer, and advances
// virtual time past the 0.2 s collapse. The buttons are static pointers in MenuLayer that change
// as the menu opens, closes or is rebuilt, so positions are read before the touch that removes a
// button. The two parameterised fixtures reuse these helpers to run one scenario per room.
class MenuLayerTest : public game::testing::GameAppTest {
protected:
    // Each room is reached by way of the street, where the launch ends, so the street itself needs
    // no switch. ASSERT macros return from the enclosing function, which is why this helper and
    // open are void.
    void enter(houseType house) {
        launchToStreet();
        if (house != HOUSE_STREET) switchTo(house);
        ASSERT_EQ(GameScene::_houseIndex, house);
        ASSERT_NE(menu(), nullptr);
    }
    // Looked up on each call rather than kept, because a room switch or a refresh builds a new
    // menu.
    MenuLayer* menu() { return GameScene::gameScene ? GameScene::gameScene->menuLayer : nullptr; }
    // Maps the anchor point to world space, so parent offsets and scale are included. It is the
    // middle only for a node anchored at its middle.
    static Vec2 centre(engine::Node* node) {
        return node->convertToWorldSpace(node->getAnchorPointInPoints());
    }
    // Opens the menu with a tap and lets the fan-out finish.
    void open() {
        ASSERT_NE(MenuLayer::XMenuSprite, nullptr);
        // The menu must start closed, since the tap is aimed at the button that is visible in that
        // state.
        ASSERT_FALSE(menu()->isOpen());
        app().tap(centre(MenuLayer::XMenuSprite));
        app().advance(1.f);
        ASSERT_TRUE(menu()->isOpen());
    }
    // What the menu answers to a touch at p, asked the way rooms ask.
    int offer(const Vec2& p, bool collapseOnly) {
        // The RefPtr holds its own reference, so releasing the one from new leaves it the sole
        // owner and the touch goes away on return.
        engine::RefPtr<engine::Touch> touch(new engine::Touch(0, p));
        touch->release();
        // A result of 1 means the menu took the touch, and 0 means that the room may use it.
        return menu()->menuButton(touch.get(), collapseOnly, true, true);
    }
    // A null sprite gives an empty name, so a missing button fails the comparison instead of
    // crashing the test.
    std::string picture(Sprite* sprite) {
        return sprite ? sprite->getPictureName() : std::string{};
    }
    // Counts over the whole recording, so callers either clear the records first or subtract an
    // earlier count.
    int effectsPlayed(const std::string& file) {
        int n = 0;
        for (const auto& event : app().audioEvents())
            n += event.call == "playEffect" && event.file == file;
        return n;
    }
};

TEST_F(MenuLayerTest, ClosedMenuShowsTheMenuButtonTopLeftAndTheBackButtonTopRight) {
    enter(HOUSE_SPA);
    const float s = GameOther::getWindowSmallScale();
    Sprite* button = MenuLayer::XMenuSprite;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(picture(button), "anniu3.png");
    EXPECT_TRUE(button->isVisible());
    // The scaled button keeps a gap of 10 to the left edge: a width of 100 at scale 0.8 would put
    // its centre at 40 + 10 = 50.
    EXPECT_FLOAT_EQ(button->getPositionX(), button->getContentSize().width * s / 2.f + 10.f);
    // The same gap is measured down from the design height of 1024, as y grows upwards: a height
    // of 100 at scale 0.8 gives 974.
    EXPECT_FLOAT_EQ(button->getPositionY(),
                    1024.f - button->getContentSize().height * s / 2.f - 10.f);
    ASSERT_NE(MenuLayer::_XMenuSprite, nullptr);
    EXPECT_FALSE(MenuLayer::_XMenuSprite->isVisible());
    // The open-state button waits hidden in the same place, so opening and closing only swap which
    // of the two is visible.
    EXPECT_EQ(MenuLayer::_XMenuSprite->getPosition(), button->getPosition());
    ASSERT_NE(MenuLayer::leftMenuSprite, nullptr);
    EXPECT_EQ(picture(MenuLayer::leftMenuSprite), "anniu1.png");
    EXPECT_GT(MenuLayer::leftMenuSprite->getPositionX(), 768.f / 2.f);
    EXPECT_FALSE(menu()->isOpen());
    EXPECT_EQ(MenuLayer::homeMenuSprite, nullptr);
}

TEST_F(MenuLayerTest, TheStreetsMenuHasNoBackButton) {
    enter(HOUSE_STREET);
    EXPECT_NE(MenuLayer::XMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::leftMenuSprite, nullptr);
}

TEST_F(MenuLayerTest, OpeningFansOutFourButtonsBelowAndBesideTheMenuButton) {
    enter(HOUSE_SPA);
    open();
    const float s = GameOther::getWindowSmallScale();
    Sprite* button = MenuLayer::XMenuSprite;
    const Vec2 origin = button->getPosition();
    // One row is the scaled height plus a gap of 10. With a height of 100 and a scale of 0.8 that
    // is 90, so the column sits 90, 180 and 270 below the menu button.
    const float h = button->getContentSize().height * s + 10.f;
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(MenuLayer::_XMenuSprite->isVisible());
    struct Expected {
        Sprite* sprite;
        const char* picture;
        Vec2 offset;
    };
    // The table is filled after open(), because it copies the pointers and the fanned buttons do
    // not exist before that.
    const Expected fanned[] = {
        {MenuLayer::homeMenuSprite,
         "anniu10.png",
         {button->getContentSize().width * s + 10.f, 0.f}},
        {MenuLayer::soundMenuSprite, "anniu5.png", {0.f, -h}},
        {MenuLayer::refreshMenuSprite, "anniu7.png", {0.f, -2.f * h}},
        {MenuLayer::photoMenuSprite, "anniu8.png", {0.f, -3.f * h}},
    };
    for (const Expected& e : fanned) {
        ASSERT_NE(e.sprite, nullptr) << e.picture;
        EXPECT_EQ(picture(e.sprite), e.picture);
        EXPECT_NEAR(e.sprite->getPositionX(), origin.x + e.offset.x, 0.01f) << e.picture;
        EXPECT_NEAR(e.sprite->getPositionY(), origin.y + e.offset.y, 0.01f) << e.picture;
    }
}

TEST_F(MenuLayerTest, TheShowStagesMenuOpensWithHomeSoundAndRefreshOnly) {
    enter(HOUSE_SHOW);
    open();
    EXPECT_NE(MenuLayer::homeMenuSprite, nullptr);
    EXPECT_NE(MenuLayer::soundMenuSprite, nullptr);
    EXPECT_NE(MenuLayer::refreshMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::photoMenuSprite, nullptr);
}

TEST_F(MenuLayerTest, CollapsingRemovesTheButtonsSoTheirPlaceFallsThroughToTheRoom) {
    enter(HOUSE_SPA);
    open();
    // Read while the button exists; its pointer is null once the collapse has finished.
    const Vec2 refreshPlace = centre(MenuLayer::refreshMenuSprite);
    app().tap(centre(MenuLayer::_XMenuSprite));
    // The two menu buttons swap on the tap itself, before any time passes, while isOpen turns
    // false only when the collapse ends.
    EXPECT_TRUE(MenuLayer::XMenuSprite->isVisible());
    EXPECT_FALSE(MenuLayer::_XMenuSprite->isVisible());
    app().advance(0.2f);
    EXPECT_FALSE(menu()->isOpen());
    EXPECT_EQ(MenuLayer::soundMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::refreshMenuSprite, nullptr);
    EXPECT_EQ(MenuLayer::photoMenuSprite, nullptr);

    // Even a touch that could open or press something gets 0 here, so no invisible button is left
    // behind.
    EXPECT_EQ(offer(refreshPlace, false), 0);
    // The node tagged 1111 is the room. The same pointer after 0.3 s means that no refresh rebuilt
    // it.
    engine::Node* room = GameScene::gameScene->getChildByTag(1111);
    app().tap(refreshPlace);
    app().advance(0.3f);
    EXPECT_EQ(GameScene::gameScene->getChildByTag(1111), room) << "no refresh";
    EXPECT_FALSE(menu()->isOpen());
}

TEST_F(MenuLayerTest, ACollapseOnlyTouchClosesAnOpenMenuAndLeavesAClosedOneAlone) {
    enter(HOUSE_SPA);
    const Vec2 room{400.f, 400.f};
    // A closed menu passes on a touch away from its buttons in both modes.
    EXPECT_EQ(offer(room, true), 0);
    EXPECT_EQ(offer(room, false), 0);
    open();
    // A touch on the room: the room's first offer is refused, the second closes the menu.
    app().tap(room);
    EXPECT_TRUE(MenuLayer::XMenuSprite->isVisible());
    app().advance(0.2f);
    EXPECT_FALSE(menu()->isOpen());
    // A collapse-only touch on the menu button of a closed menu does not open it.
    EXPECT_EQ(offer(centre(MenuLayer::XMenuSprite), true), 0);
    EXPECT_FALSE(menu()->isOpen());
}

// A collapse asked for again while the menu closes (a second caller, the menu button tapped
// during the 0.2 s) neither restarts it nor clicks again.
TEST_F(MenuLayerTest, ACollapseUnderWayIsNotStartedAgain) {
    enter(HOUSE_SPA);
    open();
    // The tap that opened the menu may have clicked as well, so only the difference from here on
    // counts.
    const int before = effectsPlayed("buttonup.mp3");
    const Vec2 room{400.f, 400.f};
    EXPECT_EQ(offer(room, true), 1);
    app().advance(0.1f);
    EXPECT_EQ(offer(room, true), 1);
    EXPECT_EQ(offer(centre(MenuLayer::_XMenuSprite), false), 1);
    EXPECT_EQ(effectsPlayed("buttonup.mp3") - before, 1);
    // The total is now 0.21 s, just past the 0.2 s of the first collapse. Had the second request
    // at 0.1 s restarted it, the menu would stay open until 0.3 s.
    app().advance(0.11f);
    EXPECT_FALSE(menu()->isOpen()) << "closed when the first collapse ends";
}

TEST_F(MenuLayerTest, EveryCallAppliesTheBannerOffset) {
    enter(HOUSE_SPA);
    GameScene::menuOffY = -120.f;
    // This is a touch the closed menu lets through, so the offset has to be applied whatever the
    // answer is.
    offer(Vec2{400.f, 400.f}, true);
    EXPECT_FLOAT_EQ(menu()->getPositionY(), -120.f);
}

TEST_F(MenuLayerTest, TheSoundSwitchMutesAndUnmutesAndShowsTheState) {
    enter(HOUSE_SPA);
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    open();
    // Kept before the switch so that the button showing the new state can be compared with the old
    // place.
    const Vec2 place = MenuLayer::soundMenuSprite->getPosition();
    EXPECT_EQ(offer(centre(MenuLayer::soundMenuSprite), false), 1);
    EXPECT_FALSE(StartScene::isSound);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.f);
    ASSERT_NE(MenuLayer::soundMenuSprite, nullptr);
    EXPECT_EQ(picture(MenuLayer::soundMenuSprite), "anniu6.png");
    EXPECT_EQ(MenuLayer::soundMenuSprite->getPosition(), place);
    // The button must be back at its resting scale at once, with no pressed scale left over.
    EXPECT_FLOAT_EQ(MenuLayer::soundMenuSprite->getScaleX(), GameOther::getWindowSmallScale());
    app().advance(0.2f);
    EXPECT_FALSE(menu()->isOpen()) << "the switch closes the menu";

    // The state outlives the room: the next menu shows it, and switches back.
    switchTo(HOUSE_MAKEUP);
    open();
    EXPECT_EQ(picture(MenuLayer::soundMenuSprite), "anniu6.png");
    app().tap(centre(MenuLayer::soundMenuSprite));
    EXPECT_TRUE(StartScene::isSound);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.f);
    // Checked before time advances, because the collapse started by this tap will remove the
    // button.
    EXPECT_EQ(picture(MenuLayer::soundMenuSprite), "anniu5.png");
}

// The last two fields are the indices expected after a refresh that starts from hair 5 and dress
// 4.
struct RefreshCase {
    const char* name;
    houseType room;
    int hairAfter;
    int dressAfter;
};

class MenuRefreshTest : public MenuLayerTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(MenuRefreshTest, RefreshRebuildsTheRoomAndResetsItsOwnChoices) {
    const RefreshCase& c = GetParam();
    enter(c.room);
    GameData* data = GameData::getInstance();
    // Both values are non-zero and different, so a reset, an untouched value and a mix-up of the
    // two can be told apart.
    data->setHairIndex(5);
    data->setDressIndex(4);
    engine::Node* room = GameScene::gameScene->getChildByTag(1111);
    open();
    // Drops the click of opening the menu, so that the count below covers the refresh tap alone.
    app().clearRecords();
    app().tap(centre(MenuLayer::refreshMenuSprite));
    // The choices are reset on the tap itself; the room is replaced during the 0.3 s that follow.
    EXPECT_EQ(data->getHairIndex(), c.hairAfter);
    EXPECT_EQ(data->getDressIndex(), c.dressAfter);
    EXPECT_EQ(effectsPlayed("buttonup.mp3"), 1);
    app().advance(0.3f);
    EXPECT_EQ(GameScene::_houseIndex, c.room);
    // The old room pointer is only compared, never followed, since the refresh replaces that node.
    EXPECT_NE(GameScene::gameScene->getChildByTag(1111), room);
    EXPECT_FALSE(menu()->isOpen()) << "a new, closed menu";
}

// The wardrobe clears both choices, the make-up room clears the hair but keeps dress 4, and the
// spa keeps both.
INSTANTIATE_TEST_SUITE_P(Rooms, MenuRefreshTest,
                         ::testing::Values(RefreshCase{"dressup", HOUSE_DRESSUP, 0, 0},
                                           RefreshCase{"makeup", HOUSE_MAKEUP, 0, 4},
                                           RefreshCase{"spa", HOUSE_SPA, 5, 4}),
                         [](const ::testing::TestParamInfo<RefreshCase>& info) {
                             // The name becomes the suffix of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(MenuLayerTest, RefreshOnTheStreetForgetsTheScrollOffset) {
    enter(HOUSE_STREET);
    GameOther::jiejingPosx = 250.f;
    open();
    app().tap(centre(MenuLayer::refreshMenuSprite));
    // -1 is also the value this static has at launch, so the street starts as if it had never been
    // scrolled.
    EXPECT_FLOAT_EQ(GameOther::jiejingPosx, -1.f);
    app().advance(0.3f);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);
}

TEST_F(MenuLayerTest, HomeOpensANewTitleFromInsideTheGame) {
    enter(HOUSE_SPA);
    GameOther::jiejingPosx = 250.f;
    open();
    app().tap(centre(MenuLayer::homeMenuSprite));
    // One frame lets the requested title scene take over before it is looked up.
    app().frame();
    EXPECT_NE(title(), nullptr);
    EXPECT_TRUE(StartScene::_isNoStart);
    EXPECT_FLOAT_EQ(GameOther::jiejingPosx, -1.f);
    // The button pointers are static, so they have to be null once the menu that owned the sprites
    // is gone.
    EXPECT_EQ(MenuLayer::XMenuSprite, nullptr) << "no button outlives its menu";
}

TEST_F(MenuLayerTest, BackWhileOpenRunsTheBackActionAndClosesTheMenu) {
    enter(HOUSE_SPA);
    open();
    app().tap(centre(MenuLayer::leftMenuSprite));
    // The house index changes on the tap, ahead of the new room, and the same tap also starts the
    // collapse.
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);
    EXPECT_TRUE(MenuLayer::XMenuSprite->isVisible());
    EXPECT_FALSE(MenuLayer::_XMenuSprite->isVisible());
    app().advance(0.3f);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);
    // The street's menu has no back button, so null here shows that the spa's menu has been
    // replaced.
    EXPECT_EQ(MenuLayer::leftMenuSprite, nullptr);
}

// The two bools before expected are written into the game's statics before the tap. switches tells
// whether the tap replaces the room or leaves it standing.
struct BackCase {
    const char* name;
    houseType room;
    bool enteredFromStreet;
    bool mession;
    houseType expected;
    bool switches;
};

class MenuBackTest : public MenuLayerTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(MenuBackTest, TheBackButtonLeavesEachRoomItsOwnWay) {
    const BackCase& c = GetParam();
    enter(c.room);
    // These flags are set once the room is up and before the tap, so each case controls what the
    // back action reads.
    GameScene::backIsEnterStreet = c.enteredFromStreet;
    GameOther::isMession = c.mession;
    // Cleared first, so that a true value afterwards can only come from leaving the make-up room.
    GameOther::islastMakeup = false;
    if (c.room == HOUSE_PURSE) {  // the workshop shows its back button once there is a shape
        ASSERT_NE(MakeBag::makeBagMediatorInstance, nullptr);
        MakeBag::makeBagMediatorInstance->initListContent(0);
        // Picks the first item of the list opened just before; the wait then gives the back button
        // time to appear.
        MakeBag::makeBagMediatorInstance->onListClick(nullptr, 0);
        app().advance(0.6f);
    }
    Sprite* back = MenuLayer::leftMenuSprite;
    ASSERT_NE(back, nullptr);
    app().clearRecords();
    app().tap(centre(back));
    EXPECT_EQ(GameScene::_houseIndex, c.expected);
    EXPECT_EQ(effectsPlayed("buttonup.mp3"), 1);
    EXPECT_EQ(GameOther::islastMakeup, c.room == HOUSE_MAKEUP);
    app().advance(0.3f);
    // The two sides must agree: the same sprite is expected exactly when the room stays. The old
    // pointer is compared without being followed.
    EXPECT_EQ(MenuLayer::leftMenuSprite == back, !c.switches)
        << "the room is rebuilt only on a switch";
    // Only without a switch does the sprite still exist, so only then may its scale be read. It
    // must have returned to its resting 0.9 of the small scale.
    if (!c.switches) {
        EXPECT_FLOAT_EQ(back->getScaleX(), 0.9f * GameOther::getWindowSmallScale());
    }
}

// The workshop returns to wherever it was entered from. In the wardrobe a mission outweighs having
// come from the street, so the last case stays in the room.
INSTANTIATE_TEST_SUITE_P(
    Rooms, MenuBackTest,
    ::testing::Values(
        BackCase{"spa", HOUSE_SPA, true, false, HOUSE_STREET, true},
        BackCase{"show", HOUSE_SHOW, true, false, HOUSE_STREET, true},
        BackCase{"makeup", HOUSE_MAKEUP, true, false, HOUSE_STREET, true},
        BackCase{"workshopFromStreet", HOUSE_PURSE, true, false, HOUSE_STREET, true},
        BackCase{"workshopFromDressup", HOUSE_PURSE, false, false, HOUSE_DRESSUP, true},
        BackCase{"dressup", HOUSE_DRESSUP, true, false, HOUSE_STREET, true},
        BackCase{"dressupOnAMission", HOUSE_DRESSUP, true, true, HOUSE_DRESSUP, false}),
    [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

}  // namespace

// The one list of game statics: every key is in the state dump, takes a new value through
// `set`, and goes back to its initial value with resetGameStatics.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "game/app/GameMain.h"
#include "game/app/GameReset.h"
#include "game/app/RoomTable.h"
#include "game/mediators/DropMediator.h"
#include "game/mediators/GameOther.h"
#include "game/mission/MacheLayer.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/MakeBag.h"
#include "game/rooms/MakeUpMediator.h"
#include "game/street/SelectScene.h"
#include "hosts/common/GameStateTable.h"
#include "support/GameAppTest.h"

using nlohmann::json;

namespace {

// Checks the game's statics through gamestate::set, read and dump, and through what
// resetGameStatics restores. The first test walks gameStatics() and takes its expectation from the
// setters an entry carries; the others pin literal launch values, statics checked directly in C++,
// and values that set must refuse. The statics outlive a single test, so baselines are read only
// after a reset.
class GameStaticsTest : public game::testing::GameAppTest {};

// A value of the same kind that differs from `v` (a room index stays a room index).
json changed(const json& v) {
    // Booleans flip, integer 0 becomes 1 and other integers become 0, so -1 or 7 both give 0,
    // which is in range for any room index.
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number_integer()) return v.get<int>() == 0 ? 1 : 0;
    // For example -1.0 becomes 1.5. A string or an array reaching this line makes get<double>
    // throw, which is why array entries are changed one element at a time.
    return v.get<double>() + 2.5;
}

TEST_F(GameStaticsTest, EveryKeyRoundTripsThroughDumpSetAndReset) {
    // The baseline is taken after a reset, so the final comparison sets one reset state against
    // another, whatever ran before.
    resetGameStatics();
    const json initial = gamestate::dump();
    // With an empty list both loops would pass without checking anything.
    ASSERT_FALSE(gameStatics().empty());

    for (const GameStatic* value : gameStatics()) {
        SCOPED_TRACE(value->key);
        // This has to stop the test: operator[] on a const json object is undefined for a key that
        // is not there.
        ASSERT_TRUE(initial.contains(value->key));
        const json before = initial[value->key];
        std::string error;
        // setElement is tested before set, so an entry that has both is exercised by element. One
        // with neither must be refused as a whole.
        if (value->setElement) {
            ASSERT_TRUE(before.is_array());
            for (size_t i = 0; i < before.size(); ++i) {
                // Element 0 of GameOther.machedata is addressed as "GameOther.machedata[0]".
                const std::string element = value->key + "[" + std::to_string(i) + "]";
                EXPECT_TRUE(gamestate::set(element, changed(before[i]), &error)) << error;
                EXPECT_EQ(gamestate::read(element), changed(before[i]));
            }
            // Index 99 is past the end only while the array holds fewer than 100 elements.
            EXPECT_FALSE(gamestate::set(value->key + "[99]", 1, &error)) << "past the end";
        } else if (value->set) {
            EXPECT_TRUE(gamestate::set(value->key, changed(before), &error)) << error;
            EXPECT_EQ(gamestate::read(value->key), changed(before));
        } else {
            EXPECT_FALSE(gamestate::set(value->key, changed(before), &error)) << "read-only";
        }
    }

    resetGameStatics();
    // Dumped once after every settable entry has been changed, so a reset that disturbs another
    // key shows up too.
    const json after = gamestate::dump();
    for (const GameStatic* value : gameStatics())
        EXPECT_EQ(after[value->key], initial[value->key]) << value->key;
}

TEST_F(GameStaticsTest, InitialValuesAreTheGamesLaunchValues) {
    resetGameStatics();
    const json state = gamestate::dump();
    // The braces build a json array here, because the elements are not key and value pairs.
    EXPECT_EQ(state["GameOther.messions"], json({-1, -1, -1, -1}));
    EXPECT_EQ(state["GameOther.machedata"], json({1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1}));
    EXPECT_EQ(state["GameOther.isMustShow"], true);
    EXPECT_EQ(state["GameOther.isplayChahua"], true);
    EXPECT_EQ(state["GameOther.jiejingPosx"], -1.0);
    EXPECT_EQ(state["GameScene._houseIndex"], 0);
    EXPECT_EQ(state["GameScene.gameScene"], false);
    EXPECT_EQ(state["StartScene.isSound"], true);
}

// The statics that are no dump values register their resets where they are defined; one of
// each folder stands for the rest. The pointers are never followed.
TEST_F(GameStaticsTest, EveryRegisteredStaticGoesBackToItsLaunchValue) {
    auto fake = [](auto*& slot) {
        using Pointer = std::remove_reference_t<decltype(slot)>;
        // The address only has to differ from null, so that a reset which skips the slot is
        // noticed.
        slot = reinterpret_cast<Pointer>(std::uintptr_t{64});
    };
    fake(GameMain::gameMainInstance);
    fake(MacheLayer::macheLayer);
    fake(MakeBag::makeBagMediatorInstance);
    fake(MakeUpMediator::makeupMediatorInstance);
    fake(DressUpMediator::dressupMediatorInstance);
    fake(SelectScene::selectScene);
    DropMediator::_curListType = 3;
    GameOther::isLightCircleShow = true;
    MacheLayer::onLastGiftDelivered = [] {};

    // No ASSERT stands between the fake addresses and this reset, so an early return cannot leave
    // them in the statics.
    resetGameStatics();
    EXPECT_EQ(GameMain::gameMainInstance, nullptr);
    EXPECT_EQ(MacheLayer::macheLayer, nullptr);
    EXPECT_EQ(MakeBag::makeBagMediatorInstance, nullptr);
    EXPECT_EQ(MakeUpMediator::makeupMediatorInstance, nullptr);
    EXPECT_EQ(DressUpMediator::dressupMediatorInstance, nullptr);
    EXPECT_EQ(SelectScene::selectScene, nullptr);
    EXPECT_EQ(DropMediator::_curListType, 0);
    EXPECT_FALSE(GameOther::isLightCircleShow);
    EXPECT_FALSE(MacheLayer::onLastGiftDelivered);
}

TEST_F(GameStaticsTest, SetRefusesValuesThatDoNotFit) {
    std::string error;
    EXPECT_FALSE(gamestate::set("GameScene._houseIndex", RoomTable::kRoomCount, &error))
        << "no such room";
    EXPECT_FALSE(gamestate::set("GameOther._isShowGirl", true, &error)) << "a bool is no number";
    EXPECT_FALSE(gamestate::set("GameOther.machedata[0]", "x", &error));
    // A script's string may hold any bytes: refused with a message, never thrown.
    EXPECT_FALSE(gamestate::set("GameData.hairIndex", "\n\x88", &error));
    // The byte 0xff never occurs in valid UTF-8, so quoting it with json's default strict dump
    // would throw.
    EXPECT_FALSE(gamestate::set("GameOther.machedata[0]", "\xff", &error));
    EXPECT_NE(error.find("cannot set"), std::string::npos);
    EXPECT_TRUE(gamestate::set("GameOther.hasMession", 1, &error)) << "a number is a bool";
    // json does not treat 1 and true as equal, so this also shows that the number was stored as a
    // bool.
    EXPECT_EQ(gamestate::read("GameOther.hasMession"), true);
}

}  // namespace

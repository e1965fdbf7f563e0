// The one list of game statics: every key is in the state dump, takes a new value through
// `set`, and goes back to its initial value with resetGameStatics.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/app/GameReset.h"
#include "hosts/common/GameStateTable.h"
#include "support/GameAppTest.h"

using nlohmann::json;

namespace {

class GameStaticsTest : public game::testing::GameAppTest {};

// A value of the same kind that differs from `v` (a room index stays a room index).
json changed(const json& v) {
    // Integers flip between 0 and 1, so -1 becomes 0 and 3 becomes 0, while -1.0 becomes 1.5.
    // Adding 2.5 keeps small values exact, which lets the test compare with ==. Only booleans and
    // numbers fit here: get<double>() throws on a string or an array.
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number_integer()) return v.get<int>() == 0 ? 1 : 0;
    return v.get<double>() + 2.5;
}

TEST_F(GameStaticsTest, EveryKeyRoundTripsThroughDumpSetAndReset) {
    resetGameStatics();
    const json initial = gamestate::dump();
    // An empty list would let the loops below pass without checking anything.
    ASSERT_FALSE(gameStatics().empty());

    for (const GameStatic* value : gameStatics()) {
        SCOPED_TRACE(value->key);
        ASSERT_TRUE(initial.contains(value->key));
        const json before = initial[value->key];
        std::string error;
        // A static is settable by element, settable as a whole, or read-only. Arrays are changed
        // through keys such as "GameOther.machedata[0]", and index 99 must be refused.
        if (value->setElement) {
            ASSERT_TRUE(before.is_array());
            for (size_t i = 0; i < before.size(); ++i) {
                const std::string element = value->key + "[" + std::to_string(i) + "]";
                EXPECT_TRUE(gamestate::set(element, changed(before[i]), &error)) << error;
                EXPECT_EQ(gamestate::read(element), changed(before[i]));
            }
            EXPECT_FALSE(gamestate::set(value->key + "[99]", 1, &error)) << "past the end";
        } else if (value->set) {
            EXPECT_TRUE(gamestate::set(value->key, changed(before), &error)) << error;
            EXPECT_EQ(gamestate::read(value->key), changed(before));
        } else {
            EXPECT_FALSE(gamestate::set(value->key, changed(before), &error)) << "read-only";
        }
    }

    // By now each settable static has been changed, so a key that the reset forgets shows up as a
    // difference from the first dump.
    resetGameStatics();
    const json after = gamestate::dump();
    for (const GameStatic* value : gameStatics())
        EXPECT_EQ(after[value->key], initial[value->key]) << value->key;
}

TEST_F(GameStaticsTest, InitialValuesAreTheGamesLaunchValues) {
    resetGameStatics();
    const json state = gamestate::dump();
    EXPECT_EQ(state["GameOther.messions"], json({-1, -1, -1, -1}));
    EXPECT_EQ(state["GameOther.machedata"], json({1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1}));
    EXPECT_EQ(state["GameOther.isMustShow"], true);
    EXPECT_EQ(state["GameOther.isplayChahua"], true);
    EXPECT_EQ(state["GameOther.jiejingPosx"], -1.0);
    EXPECT_EQ(state["GameScene._houseIndex"], 0);
    EXPECT_EQ(state["GameScene.gameScene"], false);
    EXPECT_EQ(state["StartScene.isSound"], true);
}

TEST_F(GameStaticsTest, SetRefusesValuesThatDoNotFit) {
    std::string error;
    EXPECT_FALSE(gamestate::set("GameScene._houseIndex", 6, &error)) << "no such room";
    // Conversion goes one way: a number is accepted for a bool, as the last check here shows, but
    // a bool is refused for a number.
    EXPECT_FALSE(gamestate::set("GameOther._isShowGirl", true, &error)) << "a bool is no number";
    EXPECT_FALSE(gamestate::set("GameOther.machedata[0]", "x", &error));
    // A script's string may hold any bytes: refused with a message, never thrown.
    EXPECT_FALSE(gamestate::set("GameData.hairIndex", "\n\x88", &error));
    // The byte 0xff is not valid UTF-8, and nlohmann's dump() throws on such strings by default,
    // so an error text that quotes the value has to allow for it. The check below reads the
    // message left by this call.
    EXPECT_FALSE(gamestate::set("GameOther.machedata[0]", "\xff", &error));
    EXPECT_NE(error.find("cannot set"), std::string::npos);
    EXPECT_TRUE(gamestate::set("GameOther.hasMession", 1, &error)) << "a number is a bool";
    EXPECT_EQ(gamestate::read("GameOther.hasMession"), true);
}

}  // namespace

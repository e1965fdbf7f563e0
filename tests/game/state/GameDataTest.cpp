/*
 * Checks the state that outlives a room: the outfit indices and make-up picture in the GameData
 * singleton, and the progress tables and flags that GameOther keeps as statics. Tests change this
 * state directly and then call the partial refreshes or the full reset to see what is cleared and
 * what stays. Both suites are aliases of one fixture, which resets both stores before each test so
 * that no test sees values left by another.
 */
#include <gtest/gtest.h>

#include "game/mediators/GameOther.h"
#include "game/state/GameData.h"

namespace {

struct Fresh : ::testing::Test {
    void SetUp() override {
        GameData::resetForTesting();
        GameOther::resetProgress();
    }
    void TearDown() override { GameData::resetForTesting(); }
};

using GameDataTest = Fresh;

TEST_F(GameDataTest, FreshInstanceHasEveryIndexAtZero) {
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data, GameData::getInstance());
    for (int value :
         {data->getHairIndex(), data->getNecklaceIndex(), data->getEarringIndex(),
          data->getDressIndex(), data->getBagIndex(), data->getXiegengIndex(),
          data->getXiejianIndex(), data->getMessionHairIndex(), data->getMessionNeckIndex(),
          data->getMessionEarringIndex(), data->getMessionDressIndex()})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(data->getMakeUpRender(), nullptr);
}

TEST_F(GameDataTest, RefreshesKeepWhatTheirRoomDoesNotOwn) {
    GameData* data = GameData::getInstance();
    // Gives the checked indices non-zero values, so that one a refresh clears can be told from one
    // it keeps.
    auto fill = [&] {
        data->setHairIndex(3);
        data->setNecklaceIndex(4);
        data->setEarringIndex(5);
        data->setDressIndex(6);
        data->setBagIndex(7);
        data->setXiegengIndex(8);
        data->setXiejianIndex(9);
        data->setMessionHairIndex(2);
        data->setMessionDressIndex(2);
    };
    fill();
    data->initDressupData();
    EXPECT_EQ(data->getHairIndex(), 0);
    EXPECT_EQ(data->getDressIndex(), 0);
    EXPECT_EQ(data->getMessionHairIndex(), 0);
    EXPECT_EQ(data->getMessionDressIndex(), 0);
    EXPECT_EQ(data->getXiegengIndex(), 8);  // shoe designs stay
    EXPECT_EQ(data->getXiejianIndex(), 9);

    // The first refresh zeroed some indices, so they are filled again; otherwise the mission hair
    // could not be seen to keep its 2.
    fill();
    data->initMakeupData();
    EXPECT_EQ(data->getHairIndex(), 0);
    EXPECT_EQ(data->getNecklaceIndex(), 0);
    EXPECT_EQ(data->getEarringIndex(), 0);
    EXPECT_EQ(data->getBagIndex(), 0);
    EXPECT_EQ(data->getDressIndex(), 6);  // dress and shoes stay
    EXPECT_EQ(data->getXiegengIndex(), 8);
    EXPECT_EQ(data->getMessionHairIndex(), 2);
}

using GameProgressTest = Fresh;

TEST_F(GameProgressTest, InitialTablesAndResetAfterChanges) {
    const int machedata[15] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1};
    // The first round checks the initial values, then spoils a few and resets. The second round
    // runs the same checks on the result: entry 5 of machedata goes from 0 to 2 and must be 0
    // again.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(GameOther::messions[i], -1);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(GameOther::machedata[i], machedata[i]) << i;
        for (int i = 0; i < 7; ++i) EXPECT_EQ(GameOther::giftdata[i], 1);
        EXPECT_EQ(GameOther::_isShowGirl, 0);
        EXPECT_TRUE(GameOther::isMustShow);
        EXPECT_TRUE(GameOther::isplayChahua);
        // A single check covers four flags, so a failure tells that one of them is set but not
        // which.
        EXPECT_FALSE(GameOther::hasMession || GameOther::isMession || GameOther::islastMakeup ||
                     GameOther::isMessionAllOver);
        EXPECT_FLOAT_EQ(GameOther::jiejingPosx, -1.0f);
        EXPECT_EQ(GameOther::zhuangshiImageIndex, 0);
        GameOther::machedata[5] = 2;
        GameOther::messions[0] = 4;
        GameOther::isplayChahua = false;
        GameOther::resetProgress();
    }
    // The name and the picture pattern of one item share an index, here 8. The pattern keeps its
    // %d for a number to be filled in later.
    EXPECT_EQ(GameOther::macheStrs[8], "cheden_mache");
    EXPECT_EQ(GameOther::macheSpriteStrs[8], "chedeng%d_mache.png");
    EXPECT_EQ(GameOther::macheSpriteStrs[14], "");
    EXPECT_EQ(GameOther::giftStrs[6], "qiqiu1");
}

}  // namespace

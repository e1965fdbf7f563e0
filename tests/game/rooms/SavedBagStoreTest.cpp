// The store's order, its limit and the worn bag that follows its picture.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "game/rooms/SavedBagStore.h"
#include "game/state/GameData.h"

using engine::RenderTexture;

namespace {

class SavedBagStoreTest : public ::testing::Test {
protected:
    void SetUp() override { GameData::getInstance()->setBagIndex(0); }
    void TearDown() override { GameData::getInstance()->setBagIndex(0); }
    // Pictures tagged with the order they were saved in.
    void save(int count) {
        for (int i = 0; i < count; ++i) {
            RenderTexture* picture = RenderTexture::create(4, 4);
            picture->setTag(++saved_);
            SavedBagStore::insertNewest(bags_, picture);
        }
    }
    int worn() { return GameData::getInstance()->getBagIndex(); }

    engine::ScopedAutoreleasePool pool_;
    SavedBagStore::Pictures bags_;
    int saved_ = 0;
};

TEST_F(SavedBagStoreTest, NewestFirstAndTheTwentyFirstDropsTheOldest) {
    save(20);
    ASSERT_EQ(bags_.size(), 20u);
    EXPECT_EQ(bags_.front()->getTag(), 20);
    EXPECT_EQ(bags_.back()->getTag(), 1);
    engine::RefPtr<RenderTexture> oldest = bags_.back();
    const uint32_t held = oldest->getReferenceCount();
    save(1);
    ASSERT_EQ(bags_.size(), 20u);
    EXPECT_EQ(bags_.front()->getTag(), 21);
    EXPECT_EQ(bags_.back()->getTag(), 2);
    EXPECT_EQ(oldest->getReferenceCount(), held - 1) << "the store let go of the dropped picture";
}

TEST_F(SavedBagStoreTest, TheWornBagFollowsItsPicture) {
    struct Case {
        int held, worn, expected;
    };
    const Case cases[] = {
        {0, 0, 0},     // no bag worn stays so
        {5, 4, 5},     // entry 3 becomes entry 4
        {19, 19, 20},  // the last one still fits
        {20, 19, 20},  // entry 18 survives the limit
        {20, 20, 0},   // the worn picture is the one that goes
        {3, 7, 0},     // an index past the pictures names none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " held, wearing " << c.worn);
        bags_.clear();
        saved_ = 0;
        GameData::getInstance()->setBagIndex(0);
        save(c.held);
        GameData::getInstance()->setBagIndex(c.worn);
        const int wornTag = c.worn >= 1 && c.worn <= c.held ? bags_[c.worn - 1]->getTag() : -1;
        save(1);
        EXPECT_EQ(worn(), c.expected);
        if (c.expected != 0) {
            EXPECT_EQ(bags_[c.expected - 1]->getTag(), wornTag);
        }
    }
}

TEST_F(SavedBagStoreTest, StartingEmptyWearsNothing) {
    save(3);
    GameData::getInstance()->setBagIndex(2);
    SavedBagStore::startEmpty(bags_);
    EXPECT_TRUE(bags_.empty());
    EXPECT_EQ(worn(), 0);
}

}  // namespace

// The mission and the wardrobe played on content without the girl's skeleton files or the
// request card's scene: the girl and her hair are simply not there, and nothing keeps a
// pointer to a skeleton that was made but never put on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/SpineNode.h"
#include "game/mission/ShowMession.h"
#include "game/rooms/DressUpMediator.h"
#include "game/state/GameData.h"
#include "game/street/Mession.h"
#include "rooms/RoomFixture.h"

namespace {

struct MissingGirlCase {
    const char* file;
    // When set, this other scene file stands in the missing file's place.
    const char* standIn = nullptr;
};

std::string caseName(const ::testing::TestParamInfo<MissingGirlCase>& info) {
    std::string name =
        std::string(info.param.standIn ? "other_scene_as_" : "without_") + info.param.file;
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
}

void PrintTo(const MissingGirlCase& c, std::ostream* out) {
    *out << c.file;
    if (c.standIn) *out << " (" << c.standIn << ")";
}

}  // namespace

class MissingGirlTest : public game::testing::RoomFixture<DressUpMediator>,
                        public ::testing::WithParamInterface<MissingGirlCase> {
protected:
    void SetUp() override {
        root_ =
            game::testing::copyContentWithout(GetParam().file, "girl-" + caseName({GetParam(), 0}));
        if (GetParam().standIn)
            std::filesystem::copy_file(
                std::filesystem::path(MAKEOVER_CONTENT_DIR) / GetParam().standIn,
                root_ / GetParam().file);
        // Skeletons are cached by file name for the process, whatever the content root.
        engine::SkeletonData::purgeCache();
        engine::Atlas::purgeCache();
        startSession(root_.string());
        launchToStreet();
    }
    void TearDown() override {
        GameData::getInstance()->initDressupData();
        RoomFixture::TearDown();
        engine::SkeletonData::purgeCache();
        engine::Atlas::purgeCache();
        std::filesystem::remove_all(root_);
    }
    void pickHair(DressUpMediator* r, int item) {
        r->initListContent(DressUpMediator::kListHair);
        app().advance(0.8f);
        r->onListClick(nullptr, item);
    }

    std::filesystem::path root_;
};

TEST_P(MissingGirlTest, TheRequestTheCheckAndTheWardrobeRunWithoutHer) {
    // The princess's request shows its portrait and follows the face every frame.
    engine::Node* street = GameScene::gameScene->getChildByTag(kTagRoom);
    ASSERT_NE(street, nullptr);
    Mession* request = Mession::create();
    street->addChild(request, 20, 200);
    app().advance(20.f);
    if (SpineNode* girl = request->getGirl()) {
        EXPECT_NE(girl->getParent(), nullptr);
    }
    request->removeFromParent();
    app().frame();

    // The mission wardrobe: a hair pick, then the request card shown again.
    GameOther::isMession = true;
    for (int i = 0; i < 4; ++i) GameOther::messions[i] = 4;
    DressUpMediator* r = enterRoom(false);
    ASSERT_NE(r, nullptr);
    pickHair(r, 2);
    EXPECT_EQ(GameData::getInstance()->getMessionHairIndex(), 3);
    if (SpineNode* hair = r->getHairSkeleton()) {
        EXPECT_NE(hair->getParent(), nullptr);
    }
    app().advance(1.f);
    ASSERT_NE(r->getMessionHint(), nullptr);
    tap(r->getMessionHint());
    ASSERT_NE(ShowMession::messionLayer, nullptr);
    app().advance(1.f);
    app().tap(engine::Vec2{384.f, 300.f});
    app().advance(0.7f);
    EXPECT_EQ(ShowMession::messionLayer, nullptr);

    // The street's door: shoe repair, then the wardrobe wears the hair chosen before.
    GameOther::isMession = false;
    GameData::getInstance()->setHairIndex(3);
    r = enterRoom(true);
    ASSERT_NE(r, nullptr);
    app().advance(1.2f);
    ASSERT_NE(MenuLayer::leftMenuSprite, nullptr);
    // The done button, as it shows once the shoe is mended.
    MenuLayer::leftMenuSprite->setVisible(true);
    tap(MenuLayer::leftMenuSprite);
    app().advance(2.f);
    EXPECT_FALSE(r->isShoesMode());
}

INSTANTIATE_TEST_SUITE_P(Content, MissingGirlTest,
                         ::testing::Values(MissingGirlCase{"renwu.csb"},
                                           MissingGirlCase{"renwu.csb", "dressup_shoes.csb"},
                                           MissingGirlCase{"renwu.json"},
                                           MissingGirlCase{"renwu.atlas"}),
                         caseName);

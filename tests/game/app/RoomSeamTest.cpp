// The room seam: the table the host builds from, the test override, and the menu reaching
// the current room only through RoomHooks on the host's tag-1111 child.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"
#include "game/mediators/GameOther.h"
#include "support/GameAppTest.h"
#include "support/RoomStandIn.h"

namespace {

// A room that records which of the menu's operations reached it.
class HookRecordingRoom : public RoomStandIn {
public:
    MAKEOVER_ROOM_STAND_IN_CREATE(HookRecordingRoom)
    void moveJiazi(bool out) override { calls.push_back(out ? "moveJiazi(out)" : "moveJiazi(in)"); }
    void funcButtonShow() override { calls.push_back("funcButtonShow"); }
    void funcButtonHide() override { calls.push_back("funcButtonHide"); }
    void saveBagInfo() override { calls.push_back("saveBagInfo"); }
    void checkMession() override { calls.push_back("checkMession"); }
    void decodePrintScreenFace() override { calls.push_back("decodePrintScreenFace"); }

    // Kept in the order of arrival with repeats, and compared as a whole, so an extra, missing or
    // swapped call fails the test.
    std::vector<std::string> calls;
};

// The builder hands its two arguments straight to the room, which lets a test read back what the
// host passed in.
RoomClass recordingRoom() {
    return {"HookRecordingRoom",
            [](int pages, engine::Node* girl) -> engine::Node* {
                HookRecordingRoom* room = HookRecordingRoom::create();
                room->setPageMaxNum(pages);
                room->setPlayerNode(girl);
                return room;
            },
            {}};
}

// The row for house i must itself name house i, because entry() is asked by house index. Doors run
// from slot 0 to 4, so house tag 1 gives slot 0, the spa, and slots 5 and -1 give no room.
TEST(RoomTableTest, EntriesFollowTheHouseIndexAndTheStreetDoors) {
    for (int house = 0; house < RoomTable::kRoomCount; ++house)
        EXPECT_EQ(RoomTable::entry(house).house, house);
    // House tag t on the street is door t - 1.
    const houseType doors[] = {HOUSE_SPA, HOUSE_MAKEUP, HOUSE_PURSE, HOUSE_DRESSUP, HOUSE_SHOW};
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(RoomTable::roomOfStreetDoor(slot), doors[slot]);
    EXPECT_EQ(RoomTable::roomOfStreetDoor(5), std::nullopt);
    EXPECT_EQ(RoomTable::roomOfStreetDoor(-1), std::nullopt);
    EXPECT_EQ(RoomTable::entry(42).house, HOUSE_STREET) << "out of range reads the street";
}

class RoomSeamTest : public game::testing::GameAppTest {
protected:
    // Overrides live in RoomTable, not in the fixture, so one left behind would still be in force
    // for the next test.
    void TearDown() override {
        RoomTable::clearRoomClassOverrides();
        GameAppTest::TearDown();
    }
    // The override has to be in place before switchTo, which makes the host build the room. The
    // result is null if the tag holds no room or one of another class, so callers assert on it
    // first.
    HookRecordingRoom* enterRecording(houseType house) {
        RoomTable::overrideRoomClass(house, recordingRoom());
        launchToStreet();
        switchTo(house);
        return dynamic_cast<HookRecordingRoom*>(GameScene::gameScene->getChildByTag(kTagRoom));
    }
    static engine::Vec2 centre(engine::Node* node) {
        return node->convertToWorldSpace(node->getAnchorPointInPoints());
    }
    // Opens and closes the menu, then presses back.
    void openCloseBack() {
        // Opening and closing use two different sprites, and time is advanced after each tap
        // before the next button is pressed.
        app().tap(centre(MenuLayer::XMenuSprite));
        app().advance(1.f);
        app().tap(centre(MenuLayer::_XMenuSprite));
        app().advance(0.3f);
        app().tap(centre(MenuLayer::leftMenuSprite));
    }
};

TEST_F(RoomSeamTest, TheOverrideChoosesTheClassTheHostBuilds) {
    HookRecordingRoom* room = enterRecording(HOUSE_SHOW);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getPageMaxNum(), 1);
    EXPECT_EQ(room->getPlayerNode(), GameMain::gameMainInstance->girlNode);
    RoomTable::clearRoomClassOverrides();
    switchTo(HOUSE_SPA);
    EXPECT_EQ(GameScene::gameScene->getChildByTag(kTagRoom)->getTypeName(), "MaskMediator");
}

// Which of the room's operations the menu calls, per room: every room is asked the same
// way, and only the table's back action differs.
struct MenuCallsCase {
    const char* name;
    houseType house;
    bool mission;
    std::vector<std::string> calls;
    houseType after;  // where back leads
};

class MenuCallsTest : public RoomSeamTest, public ::testing::WithParamInterface<MenuCallsCase> {};

TEST_P(MenuCallsTest, TheMenuReachesTheRoomThroughItsHooks) {
    const MenuCallsCase& c = GetParam();
    HookRecordingRoom* room = enterRecording(c.house);
    ASSERT_NE(room, nullptr);
    // Both flags are static and outlive a test, so each case sets them itself, before the first
    // tap.
    GameOther::isMession = c.mission;
    GameScene::backIsEnterStreet = true;
    openCloseBack();
    // Checked before time advances: back may lead to another room, and this plain pointer does not
    // keep the old one alive.
    EXPECT_EQ(room->calls, c.calls);
    app().advance(0.3f);
    EXPECT_EQ(GameScene::_houseIndex, c.after);
}

// The first pair comes from opening the menu, the second from closing it. A case that expects just
// these four says that back called no hook.
const std::vector<std::string> kPanels = {"moveJiazi(out)", "funcButtonHide", "moveJiazi(in)",
                                          "funcButtonShow"};
std::vector<std::string> panelsThen(const char* back) {
    std::vector<std::string> calls = kPanels;
    calls.push_back(back);
    return calls;
}

// The two HOUSE_DRESSUP cases differ only in the mission flag: without it back calls no hook and
// leads to the street, with it checkMession is called and the house stays the same.
INSTANTIATE_TEST_SUITE_P(
    Rooms, MenuCallsTest,
    ::testing::Values(
        MenuCallsCase{"spa", HOUSE_SPA, false, kPanels, HOUSE_STREET},
        MenuCallsCase{"workshop", HOUSE_PURSE, false, panelsThen("saveBagInfo"), HOUSE_STREET},
        MenuCallsCase{"makeup", HOUSE_MAKEUP, false, panelsThen("decodePrintScreenFace"),
                      HOUSE_STREET},
        MenuCallsCase{"dressup", HOUSE_DRESSUP, false, kPanels, HOUSE_STREET},
        MenuCallsCase{"mission", HOUSE_DRESSUP, true, panelsThen("checkMession"), HOUSE_DRESSUP}),
    [](const ::testing::TestParamInfo<MenuCallsCase>& info) {
        // The name becomes the end of the test's full name, so it must be unique and hold no
        // spaces or dashes.
        return std::string(info.param.name);
    });

}  // namespace

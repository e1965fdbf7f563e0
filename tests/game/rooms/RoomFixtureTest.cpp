// Every room through the room fixture: the host builds it for its house with the table's
// pages and the girl node, around it the menu works, and back leads to the street. Also the
// fixture on a room the table does not name.
#include <gtest/gtest.h>

#include <type_traits>

#include "RoomFixture.h"
#include "engine/audio/AudioEngine.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/MakeBag.h"
#include "game/rooms/MakeUpMediator.h"
#include "game/rooms/MaskMediator.h"
#include "game/rooms/ShowMediator.h"
#include "testroom/TrayTestRoom.h"

namespace {

template <class Room>
class EveryRoomTest : public game::testing::RoomFixture<Room> {};

using Rooms =
    ::testing::Types<MaskMediator, MakeUpMediator, DressUpMediator, MakeBag, ShowMediator>;
TYPED_TEST_SUITE(EveryRoomTest, Rooms);

TYPED_TEST(EveryRoomTest, TheHostBuildsItFromTheTableAndBackLeadsToTheStreet) {
    ASSERT_NE(this->house(), HOUSE_STREET) << "the table names the class";
    TypeParam* room = this->enterRoom();
    ASSERT_NE(room, nullptr);
    const RoomEntry& entry = RoomTable::entry(this->house());
    EXPECT_EQ(room->getPageMaxNum(), entry.pageMaxNum);
    EXPECT_EQ(room->getPlayerNode(), this->girlNode());
    EXPECT_EQ(engine::AudioEngine::getInstance().getBackgroundMusic(), entry.music);
    ASSERT_NE(this->menu(), nullptr);

    this->app().advance(3.5f);
    if constexpr (std::is_same_v<TypeParam, MakeBag>) {
        // The workshop shows its back button once there is a shape to save.
        room->initListContent(0);
        room->onListClick(nullptr, 0);
        this->app().advance(0.6f);
    }
    // The dress-up room entered from the street mends a shoe first, with the back button
    // hidden until it is done; the back key is its way back.
    if constexpr (std::is_same_v<TypeParam, DressUpMediator>)
        this->app().backKey();
    else
        this->pressBack();
    this->app().advance(0.3f);
    EXPECT_EQ(GameScene::_houseIndex, HOUSE_STREET);
    EXPECT_EQ(this->room(), nullptr);
}

class TestRoomFixtureTest : public game::testing::RoomFixture<TrayTestRoom> {};

TEST_F(TestRoomFixtureTest, ARoomTheTableDoesNotNameIsBuiltThroughTheOverride) {
    useRoomClass(HOUSE_SPA, TrayTestRoom::roomClass("tray_test_room.csb", 3));
    TrayTestRoom* room = enterRoom();
    ASSERT_NE(room, nullptr);
    app().advance(3.1f);
    tap(node("brush1"));
    ASSERT_EQ(room->taps.size(), 1u);
    EXPECT_EQ(room->taps[0], "brush1");
    app().advance(0.7f);  // the hop keeps the room closed while it runs

    drag(node("brush1"), node("zhuomian_mask"), 0.5f);
    EXPECT_EQ(room->dropBegins, 1) << "the pull-out drag";
    EXPECT_EQ(room->dropEnds, 1);
}

}  // namespace

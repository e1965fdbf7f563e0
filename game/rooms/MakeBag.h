// Stand-in until the room is built.
#pragma once

#include "game/rooms/RoomStandIn.h"

class MakeBag : public RoomStandIn {
public:
    MAKEOVER_ROOM_STAND_IN_CREATE(MakeBag)
    void moveJiazi(bool) override { skipped("MakeBag::moveJiazi"); }
    void saveBagInfo() override { skipped("MakeBag::saveBagInfo"); }
};

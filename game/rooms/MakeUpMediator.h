// Stand-in until the room is built.
#pragma once

#include "game/rooms/RoomStandIn.h"

class MakeUpMediator : public RoomStandIn {
public:
    MAKEOVER_ROOM_STAND_IN_CREATE(MakeUpMediator)
    void decodePrintScreenFace() override { skipped("MakeUpMediator::decodePrintScreenFace"); }
};

// Stand-in until the room is built.
#pragma once

#include "game/rooms/RoomStandIn.h"

class ShowMediator : public RoomStandIn {
public:
    MAKEOVER_ROOM_STAND_IN_CREATE(ShowMediator)
};

// Stand-in until the room is built.
#pragma once

#include "game/rooms/RoomStandIn.h"

MAKEOVER_ROOM_STAND_IN(DressUpMediator);

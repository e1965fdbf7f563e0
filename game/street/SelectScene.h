// Stand-in until the street is built.
#pragma once

#include "game/rooms/RoomStandIn.h"

MAKEOVER_ROOM_STAND_IN(SelectScene);

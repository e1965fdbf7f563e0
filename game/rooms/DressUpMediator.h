// Stand-in until the room is built.
#pragma once

#include "game/rooms/RoomStandIn.h"

class DressUpMediator : public RoomStandIn {
public:
    MAKEOVER_ROOM_STAND_IN_CREATE(DressUpMediator)
    void funcButtonShow() override { skipped("DressUpMediator::funcButtonShow"); }
    void funcButtonHide() override { skipped("DressUpMediator::funcButtonHide"); }
    void checkMession() override { skipped("DressUpMediator::checkMession"); }
};

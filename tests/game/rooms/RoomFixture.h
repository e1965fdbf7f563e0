// A room test starts the game on the street and switches the host to one room, with the
// menu and the girl layer real; statics the room reads are set before the switch.
#pragma once

#include "engine/scene/Node.h"
#include "game/app/GameScene.h"
#include "support/GameAppTest.h"

namespace game::testing {

class RoomFixture : public GameAppTest {
protected:
    // The host's current room (its tag-1111 child), as its own class, or null.
    template <class Room>
    Room* room() {
        GameScene* host = GameScene::gameScene;
        return host ? dynamic_cast<Room*>(host->getChildByTag(1111)) : nullptr;
    }
    // From launch to `house`, as the room host builds it after a switch.
    template <class Room>
    Room* enterRoom(houseType house) {
        launchToStreet();
        switchTo(house);
        return room<Room>();
    }
    static engine::Vec2 centreOf(engine::Node* node) {
        return node->convertToWorldSpace(node->getAnchorPointInPoints());
    }
};

}  // namespace game::testing

/*
 * Builds a room's backdrop from the file its table entry names; create leaves the house in a
 * static because init takes no argument.
 */
#include "game/app/GameBGLayer.h"

#include "game/app/RoomTable.h"
#include "game/mediators/GameReaderManager.h"
#include "game/state/GameStatic.h"

int GameBGLayer::_houseIndex = 0;
GameBGLayer* GameBGLayer::gameBGLayer = nullptr;
const StaticReset kReset{[] {
    GameBGLayer::_houseIndex = 0;
    GameBGLayer::gameBGLayer = nullptr;
}};

GameBGLayer* GameBGLayer::create(int house) {
    _houseIndex = house;
    return engine::createAutoreleased<GameBGLayer>();
}

GameBGLayer::~GameBGLayer() {
    // A newer backdrop may already have registered itself, so only the layer still named there
    // clears the pointer.
    if (gameBGLayer == this) gameBGLayer = nullptr;
}

bool GameBGLayer::init() {
    if (!Layer::init()) return false;
    if (const char* file = RoomTable::entry(_houseIndex).backdropFile) {
        if (engine::Node* scenery = GameReaderManager::getNodeReaderFile(file, "center", 1)) {
            addChild(scenery);
            scenery->setTag(1);
        }
    }
    gameBGLayer = this;
    return true;
}

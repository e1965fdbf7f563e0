#include "game/app/GameBGLayer.h"

#include "game/app/HouseType.h"
#include "game/mediators/GameReaderManager.h"

int GameBGLayer::_houseIndex = 0;
GameBGLayer* GameBGLayer::gameBGLayer = nullptr;

namespace {
const char* backdropFile(int house) {
    switch (house) {
        case HOUSE_DRESSUP:
            return "bg_dressup.csb";
        case HOUSE_SHOW:
            return "bg_show_dressup.csb";
        case HOUSE_SPA:
            return "bg_mask.csb";
        case HOUSE_MAKEUP:
            return "bg_makeup.csb";
        case HOUSE_PURSE:
            return "bg_bag.csb";
        default:
            return nullptr;
    }
}
}  // namespace

GameBGLayer* GameBGLayer::create(int house) {
    _houseIndex = house;
    return engine::createAutoreleased<GameBGLayer>();
}

GameBGLayer::~GameBGLayer() {
    if (gameBGLayer == this) gameBGLayer = nullptr;
}

bool GameBGLayer::init() {
    if (!Layer::init()) return false;
    if (const char* file = backdropFile(_houseIndex)) {
        if (engine::Node* scenery = GameReaderManager::getNodeReaderFile(file, "center", 1)) {
            addChild(scenery);
            scenery->setTag(1);
        }
    }
    gameBGLayer = this;
    return true;
}

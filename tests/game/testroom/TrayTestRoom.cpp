#include "testroom/TrayTestRoom.h"

#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"

bool TrayTestRoom::init(const std::string& file, int pages) {
    if (!ButtonMediator::init()) return false;
    engine::Node* ui = GameReaderManager::getNodeReaderFile(file, "center", 0);
    if (!ui) return false;
    addChild(ui);
    setReaderUINode(ui);
    setPageMaxNum(pages);
    return true;
}

void TrayTestRoom::onVirtualDropBegin(engine::Touch*) { ++dropBegins; }
void TrayTestRoom::onVirtualDropMove(engine::Touch*) { ++dropMoves; }
void TrayTestRoom::onVirtualDropEnd(engine::Touch*) { ++dropEnds; }
void TrayTestRoom::onVirtualEnd(engine::Touch*, const std::string& name) { taps.push_back(name); }

engine::Node* TrayTestRoom::item(const std::string& name) {
    return GameOther::seekNodeByName(getReaderUINode(), name);
}

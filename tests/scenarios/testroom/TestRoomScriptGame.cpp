#include "TestRoomScriptGame.h"

#include "engine/base/Log.h"
#include "game/app/GameScene.h"
#include "game/app/HouseType.h"
#include "testroom/TrayTestRoom.h"

namespace script {

namespace {
nlohmann::json nameOrNull(const engine::Node* node) {
    return node ? nlohmann::json(node->getName()) : nlohmann::json(nullptr);
}
}  // namespace

TestRoomScriptGame::TestRoomScriptGame(EventLog& events, ScriptHostCalls& host, TestRoomOptions options)
    : GameScriptGame(events, host), options_(std::move(options)) {}

void TestRoomScriptGame::tick(float dt) {
    GameScriptGame::tick(dt);
    replaceBuiltRoom();
}

TrayTestRoom* TestRoomScriptGame::room() const {
    GameScene* host = GameScene::gameScene;
    return host ? dynamic_cast<TrayTestRoom*>(host->getChildByTag(kTagRoom)) : nullptr;
}

void TestRoomScriptGame::replaceBuiltRoom() {
    GameScene* host = GameScene::gameScene;
    if (!host || GameScene::_houseIndex == HOUSE_STREET) return;
    engine::Node* built = host->getChildByTag(kTagRoom);
    if (!built || dynamic_cast<TrayTestRoom*>(built)) return;
    const std::string replaced = built->getTypeName();
    const int z = built->getLocalZOrder();
    built->removeFromParent();
    TrayTestRoom* testRoom = TrayTestRoom::create(options_.file, options_.pages);
    if (!testRoom) {
        engine::logWarning("TESTROOM", "cannot build the test room from %s", options_.file.c_str());
        return;
    }
    testRoom->setTag(kTagRoom);
    host->addChild(testRoom, z);
    engine::log("test room in place of %s", replaced.c_str());
}

nlohmann::json TestRoomScriptGame::stateDump() const {
    nlohmann::json dump = GameScriptGame::stateDump();
    TrayTestRoom* testRoom = room();
    const char* keys[] = {"TrayTestRoom.taps",        "TrayTestRoom.tapped",      "TrayTestRoom.dropBegins",
                          "TrayTestRoom.dropMoves",   "TrayTestRoom.dropEnds",    "TrayTestRoom.pageChanges",
                          "TrayTestRoom.endActions",  "TrayTestRoom.currentPage", "TrayTestRoom.clickTarget",
                          "TrayTestRoom.dropTarget",  "TrayTestRoom.autoDrop",    "TrayTestRoom.allowDrop"};
    if (!testRoom) {
        for (const char* key : keys) dump[key] = nullptr;
        return dump;
    }
    dump["TrayTestRoom.taps"] = testRoom->taps.size();
    dump["TrayTestRoom.tapped"] = testRoom->taps;
    dump["TrayTestRoom.dropBegins"] = testRoom->dropBegins;
    dump["TrayTestRoom.dropMoves"] = testRoom->dropMoves;
    dump["TrayTestRoom.dropEnds"] = testRoom->dropEnds;
    dump["TrayTestRoom.pageChanges"] = testRoom->pageChanges;
    dump["TrayTestRoom.endActions"] = testRoom->endActions;
    dump["TrayTestRoom.currentPage"] = testRoom->getCurrentPage();
    dump["TrayTestRoom.clickTarget"] = nameOrNull(testRoom->getClickTargetNode());
    dump["TrayTestRoom.dropTarget"] = nameOrNull(testRoom->getDropTargetNode());
    dump["TrayTestRoom.autoDrop"] = testRoom->autoDrop;
    dump["TrayTestRoom.allowDrop"] = testRoom->allowDrop;
    return dump;
}

bool TestRoomScriptGame::set(const std::string& key, const nlohmann::json& value) {
    bool TrayTestRoom::*answer = key == "TrayTestRoom.autoDrop"    ? &TrayTestRoom::autoDrop
                                 : key == "TrayTestRoom.allowDrop" ? &TrayTestRoom::allowDrop
                                                                   : nullptr;
    if (!answer) return GameScriptGame::set(key, value);
    TrayTestRoom* testRoom = room();
    if (!testRoom || !value.is_boolean()) return false;
    testRoom->*answer = value.get<bool>();
    return true;
}

}  // namespace script

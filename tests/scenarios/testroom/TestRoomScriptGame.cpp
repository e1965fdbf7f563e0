#include "TestRoomScriptGame.h"

#include <utility>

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

TestRoomScriptGame::TestRoomScriptGame(EventLog& events, ScriptHostCalls& host,
                                       TestRoomOptions options)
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
    using Read = nlohmann::json (*)(TrayTestRoom&);
    static const std::pair<const char*, Read> kKeys[] = {
        {"TrayTestRoom.taps", [](TrayTestRoom& r) { return nlohmann::json(r.taps.size()); }},
        {"TrayTestRoom.tapped", [](TrayTestRoom& r) { return nlohmann::json(r.taps); }},
        {"TrayTestRoom.dropBegins", [](TrayTestRoom& r) { return nlohmann::json(r.dropBegins); }},
        {"TrayTestRoom.dropMoves", [](TrayTestRoom& r) { return nlohmann::json(r.dropMoves); }},
        {"TrayTestRoom.dropEnds", [](TrayTestRoom& r) { return nlohmann::json(r.dropEnds); }},
        {"TrayTestRoom.pageChanges", [](TrayTestRoom& r) { return nlohmann::json(r.pageChanges); }},
        {"TrayTestRoom.endActions", [](TrayTestRoom& r) { return nlohmann::json(r.endActions); }},
        {"TrayTestRoom.currentPage",
         [](TrayTestRoom& r) { return nlohmann::json(r.getCurrentPage()); }},
        {"TrayTestRoom.clickTarget",
         [](TrayTestRoom& r) { return nameOrNull(r.getClickTargetNode()); }},
        {"TrayTestRoom.dropTarget",
         [](TrayTestRoom& r) { return nameOrNull(r.getDropTargetNode()); }},
        {"TrayTestRoom.autoDrop", [](TrayTestRoom& r) { return nlohmann::json(r.autoDrop); }},
        {"TrayTestRoom.allowDrop", [](TrayTestRoom& r) { return nlohmann::json(r.allowDrop); }},
    };
    nlohmann::json dump = GameScriptGame::stateDump();
    TrayTestRoom* testRoom = room();
    for (const auto& [key, read] : kKeys)
        dump[key] = testRoom ? read(*testRoom) : nlohmann::json(nullptr);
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

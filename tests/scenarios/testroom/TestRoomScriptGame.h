// The real game under the script driver, with the test room in place of every room the
// room host builds: the street, the menu, the backdrop and the girl layer stay the game's
// own, so a script reaches the test room the way a player reaches a room and its touches
// meet the real menu. The state dump gains the test room's keys ("TrayTestRoom.*").
#pragma once

#include <string>

#include "hosts/script/GameScriptGame.h"

class TrayTestRoom;

namespace script {

struct TestRoomOptions {
    std::string file = "tray_test_room.csb";  // the room's UI file, a content name
    int pages = 3;                            // its tray pages
};

class TestRoomScriptGame : public GameScriptGame {
public:
    TestRoomScriptGame(EventLog& events, ScriptHostCalls& host, TestRoomOptions options);

    void tick(float dt) override;
    nlohmann::json stateDump() const override;
    bool set(const std::string& key, const nlohmann::json& value) override;

private:
    // The test room in the host, or null (on the street, or before the first room).
    TrayTestRoom* room() const;
    // Puts the test room where the host has just built another room.
    void replaceBuiltRoom();

    TestRoomOptions options_;
};

}  // namespace script

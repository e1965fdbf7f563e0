// The real game under the script driver, with the room host building the test room wherever
// it would build a room (every house but the street): the street, the menu, the backdrop and
// the girl layer stay the game's own, so a script reaches the test room the way a player
// reaches a room and its touches meet the real menu. The state dump gains the test room's
// keys ("TrayTestRoom.*"), some of which can be set.
#pragma once

#include <string>

#include "hosts/script/GameScriptGame.h"

namespace script {

struct TestRoomOptions {
    std::string file = "tray_test_room.csb";  // the room's UI file, a content name
    int pages = 3;                            // its tray pages
};

class TestRoomScriptGame : public GameScriptGame {
public:
    TestRoomScriptGame(EventLog& events, ScriptHostCalls& host, const TestRoomOptions& options);
    ~TestRoomScriptGame() override;
};

}  // namespace script

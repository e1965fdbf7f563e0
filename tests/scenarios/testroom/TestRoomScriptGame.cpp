/*
 * Puts the test room into the shared room table for the lifetime of the game object: the
 * constructor overrides each entry but the street, and the destructor clears the overrides again.
 */
#include "TestRoomScriptGame.h"

#include "game/app/RoomTable.h"
#include "testroom/TrayTestRoom.h"

namespace script {

TestRoomScriptGame::TestRoomScriptGame(EventLog& events, ScriptHostCalls& host,
                                       const TestRoomOptions& options)
    : GameScriptGame(events, host) {
    const RoomClass testRoom = TrayTestRoom::roomClass(options.file, options.pages);
    for (const RoomEntry& entry : RoomTable::entries())
        if (entry.house != HOUSE_STREET) RoomTable::overrideRoomClass(entry.house, testRoom);
}

TestRoomScriptGame::~TestRoomScriptGame() { RoomTable::clearRoomClassOverrides(); }

}  // namespace script

/*
 * Runs a GameSession for the script driver and reports back what the session does. The constructor
 * wires the outputs: written files, failed files and host calls go to ScriptHostCalls, while audio
 * events go to the EventLog as JSON. After that the driver's calls pass straight to the session,
 * but the state dump and the state setter use the gamestate functions and do not go through it.
 */
#include "hosts/script/GameScriptGame.h"

#include <filesystem>
#include <variant>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/host/HostBridge.h"
#include "hosts/common/GameSession.h"
#include "hosts/common/GameStateTable.h"
#include "hosts/script/EventLog.h"
#include "hosts/script/ScriptHostCalls.h"

namespace script {

namespace {
// An empty file name leaves "file" out altogether. The event's kind is not among the fields, as
// record() takes it separately.
nlohmann::json audioFields(const engine::AudioEvent& event) {
    nlohmann::json fields = {{"call", event.call}};
    if (!event.file.empty()) fields["file"] = event.file;
    for (const auto& field : event.fields) {
        const std::string& name = field.first;
        std::visit([&fields, &name](const auto& v) { fields[name] = v; }, field.second);
    }
    return fields;
}
}  // namespace

GameScriptGame::GameScriptGame(EventLog& events, ScriptHostCalls& host) {
    GameSessionOptions options;
    // The driver points the content resolver at --content itself.
    options.contentRoot.clear();
    options.outDir = host.outDir();
    options.keepRecords = false;  // the event log / stderr has them
    // These callbacks keep references to host and events, so both must outlive the session that
    // calls them.
    options.callbacks.fileWritten = [&host](const std::string& path, const std::string& by) {
        host.fileWritten(path, by);
    };
    options.callbacks.fileFailed = [&host](const std::string& by, const std::string& reason) {
        host.fileFailed(by, reason);
    };
    options.audioListener = [&events](const engine::AudioEvent& event) {
        events.record(event.kind, audioFields(event));
    };
    session_ = std::make_unique<GameSession>(std::move(options));
    engine::HostBridge::getInstance().addListener(
        [&host](const engine::HostCallEvent& call) { host.observe(call); });
}

GameScriptGame::~GameScriptGame() = default;

void GameScriptGame::launch(uint64_t seed) { session_->launch(seed); }

void GameScriptGame::tick(float dt) { session_->tick(dt); }

void GameScriptGame::background() { session_->enterBackground(); }

void GameScriptGame::foreground() { session_->enterForeground(); }

void GameScriptGame::banner() { session_->bannerShown(); }

nlohmann::json GameScriptGame::stateDump() const { return gamestate::dump(); }

// The error text stops here; the caller learns only from false that the value was refused.
bool GameScriptGame::set(const std::string& key, const nlohmann::json& value) {
    std::string error;
    return gamestate::set(key, value, &error);
}

}  // namespace script

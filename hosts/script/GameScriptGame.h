// The real game under the script driver: a GameSession whose host calls and kept photos
// are reported to the driver's event log and whose state is the shared state table.
#pragma once

#include <memory>

#include "hosts/script/ScriptGame.h"

class GameSession;

namespace script {

class EventLog;
class ScriptHostCalls;

class GameScriptGame : public ScriptGame {
public:
    GameScriptGame(EventLog& events, ScriptHostCalls& host);
    ~GameScriptGame() override;

    void launch(uint64_t seed) override;
    void tick(float dt) override;
    void background() override;
    void foreground() override;
    void banner() override;
    nlohmann::json stateDump() const override;
    bool set(const std::string& key, const nlohmann::json& value) override;

private:
    std::unique_ptr<GameSession> session_;
};

}  // namespace script

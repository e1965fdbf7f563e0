// A minimal game on the engine that makeover-script runs until the real game library
// exists: a title with a start button, a street host with three houses, the back key,
// the banner callback and a few state keys. It exercises every part of the driver (paths,
// touches, keys, host calls, sound events, scene changes, state dumps) with no content.
#pragma once

#include <memory>

#include "hosts/script/ScriptGame.h"

namespace script {

class EventLog;
class ScriptHostCalls;

class StandInGame : public ScriptGame {
  public:
    StandInGame(EventLog& events, ScriptHostCalls& host);
    ~StandInGame() override;

    bool needsContent() const override { return false; }
    void launch(uint64_t seed) override;
    void background() override;
    void foreground() override;
    void banner() override;
    nlohmann::json stateDump() const override;
    bool set(const std::string& key, const nlohmann::json& value) override;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace script

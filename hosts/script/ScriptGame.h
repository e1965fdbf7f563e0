// The seam between the script driver and the game. The driver owns time, input and the
// outputs; everything the game itself must answer goes through this interface, so the
// driver can run the real game or a stand-in.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace script {

class ScriptGame {
public:
    virtual ~ScriptGame() = default;

    // Starts the app as the engine would at launch. The driver has already seeded both
    // random generators with `seed`; a game must not reseed them from the clock.
    virtual void launch(uint64_t seed) = 0;
    // App lifecycle: the engine's loop stops and sound pauses / everything resumes.
    virtual void background() = 0;
    virtual void foreground() = 0;
    // The host's banner callback (the game queues its reaction for the engine thread).
    virtual void banner() = 0;
    // The game's own keys of the state dump, "Class.member" -> value. The driver adds the
    // engine's keys (director.*, audio.*) itself.
    virtual nlohmann::json stateDump() const = 0;
    // Sets a plain value (bool, number, array element) of the state dump by its key.
    // False when the key is unknown or names something that is not a plain value.
    virtual bool set(const std::string& key, const nlohmann::json& value) = 0;
};

}  // namespace script

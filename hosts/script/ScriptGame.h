// The seam between the script driver and the game. The driver owns time, input and the
// outputs; everything the game itself must answer goes through this interface, so the
// driver can run the real game or a stand-in. The defaults drive the engine's director,
// which is what the real game runs on.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

namespace engine {
class Node;
}

namespace script {

class ScriptGame {
public:
    virtual ~ScriptGame() = default;

    // Whether the game reads the content folder (a stand-in may not).
    virtual bool needsContent() const { return true; }
    // Starts the app as the engine would at launch. The driver has already seeded both
    // random generators with `seed`; a game must not reseed them from the clock.
    virtual void launch(uint64_t seed) = 0;
    // One frame of `dt` seconds.
    virtual void tick(float dt);
    // Raw input, delivered at the start of the next frame.
    virtual void touch(engine::TouchPhase phase, int finger, const engine::Vec2& location);
    virtual void key(engine::KeyCode key, bool pressed);
    // App lifecycle: the engine's loop stops and sound pauses / everything resumes.
    virtual void background();
    virtual void foreground();
    // The host's banner callback (the game queues its reaction for the engine thread).
    virtual void banner() = 0;
    // The root node paths start from: the running scene, or null before launch.
    virtual engine::Node* sceneRoot() const;
    // The game's own keys of the state dump, "Class.member" -> value. The driver adds the
    // engine's keys (director.*, room) itself and fills the keys every dump has.
    virtual nlohmann::json stateDump() const = 0;
    // Sets a plain value (bool, number, array element) of the state dump by its key.
    // False when the key is unknown or names something that is not a plain value.
    virtual bool set(const std::string& key, const nlohmann::json& value) = 0;
};

}  // namespace script

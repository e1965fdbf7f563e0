// Runs a parsed script against a game behind ScriptGame.
// Time moves only through commands, in whole frames of 1/60 s. Raw touch and key events
// are queued and delivered at the start of the next frame; gestures (tap, hold, drag,
// key) end with one frame that delivers their last event. Failed
// expectations and run-time errors (a path that matches nothing where a point is needed,
// an unknown `set` key, a file that cannot be written, a shot unlike its golden) print "FILE:LINE:
// ..." to the diagnostics stream, count as failed, and the run goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "hosts/script/EventLog.h"
#include "hosts/script/Script.h"
#include "hosts/script/ScriptGame.h"
#include "hosts/script/TreeDump.h"

namespace engine {
class Image;
class Node;
class Renderer;
class Scene;
}  // namespace engine

namespace script {

struct RunnerOptions {
    std::string outDir = ".";  // must exist; shots and dumps go below it
    engine::Size winSize{768.f, 1024.f};
    uint64_t seed = 0;
    std::string goldenDir = ".";  // `expect shot` goldens are named relative to it
    bool refreshGoldens = false;  // rewrite goldens that are missing or no longer match
    // After every frame, check that the director's "picture changed" answer is exact
    // (ChangeCheck.h); a frame it calls unchanged that would draw differently fails the
    // command that ran it.
    bool checkChanges = false;
};

class ChangeCheck;

class ScriptRunner {
public:
    static constexpr float kFrame = 1.f / 60.f;

    // Hooks the engine's log and scene changes into `events` for the runner's lifetime.
    ScriptRunner(ScriptGame& game, EventLog& events, RunnerOptions options,
                 std::ostream& diagnostics);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    TreeDump& getTreeDump() { return treeDump_; }
    // Adds keys of its own to every state dump (the host's fields, the audio engine's).
    void addStateSource(std::function<void(nlohmann::json&)> source) {
        stateSources_.push_back(std::move(source));
    }

    void run(const Script& script);
    int getPassed() const { return passed_; }
    int getFailed() const { return failed_; }
    // "N passed, N failed": the closing line.
    std::string summary() const;
    uint64_t getFrame() const { return frame_; }
    // Called after every frame the runner ticks (the monkey checks its invariants there).
    void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }

    // The game's keys merged with the engine's (director.*, room) and the state sources';
    // every key of kStateKeys is there, null when nobody gave it.
    nlohmann::json stateDump() const;
    static const std::vector<std::string>& stateKeys();
    // A key of the state dump, with "[i]" steps into arrays ("GameOther.messions[0]").
    static std::optional<nlohmann::json> lookupState(const nlohmann::json& dump,
                                                     const std::string& key);
    // The layer the running scene was made with (the room host in the game), or null.
    static const engine::Node* sceneLayer(const engine::Node* scene);
    // Class name of the scene's first child (the layer it was created with), or "".
    static std::string sceneSubject(const engine::Node* scene);
    // Class name of the child with tag 1111 of the scene's first child (the room), or "".
    static std::string roomName(const engine::Node* scene);

private:
    void execute(const Command& command);
    void advance(int64_t frames);
    std::optional<engine::Vec2> resolvePoint(const Command& command, const ScriptPoint& point);
    void touch(engine::TouchPhase phase, int finger, const engine::Vec2& location);
    void shot(const Command& command);
    void expectShot(const Command& command);
    // The running scene drawn as a window would show it (what `draw N` does every N frames).
    void drawFrame();
    engine::RefPtr<engine::Image> renderShot();
    bool writeOutput(const Command& command, const std::string& name, std::string_view bytes);
    void writeText(const Command& command, const std::string& text);
    std::optional<std::string> prepareOutput(const Command& command);
    void expectNode(const Command& command);
    void expectState(const Command& command);
    void expectEvents(const Command& command);
    void set(const Command& command);
    void check(const Command& command, const std::string& what, bool ok, const std::string& actual);
    void fail(const Command& command, const std::string& message);

    ScriptGame& game_;
    EventLog& events_;
    RunnerOptions options_;
    std::ostream& diagnostics_;
    TreeDump treeDump_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<ChangeCheck> changeCheck_;
    const Command* executing_ = nullptr;
    std::vector<std::function<void(nlohmann::json&)>> stateSources_;
    std::function<void()> frameObserver_;
    const Script* script_ = nullptr;
    uint64_t frame_ = 0;
    int64_t drawEvery_ = 0;  // `draw N`: draw after every Nth frame; 0 draws only for shots
    int passed_ = 0;
    int failed_ = 0;
    int logSink_ = 0;
    int sceneObserver_ = 0;
};

}  // namespace script

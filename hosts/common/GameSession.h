// One run of the game inside a host, windowed or not: it points the engine at the content,
// answers the host calls (HostServices), plugs in the audio backend (the recording one
// unless the host brings its own), launches the game with a fixed seed and drives it in
// whole 1/60 s frames. The script driver, the desktop window and the game's tests all
// run the game through it, so a recorded session replays the same everywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"
#include "hosts/common/HostServices.h"

namespace engine {
class Node;
class Scene;
struct AudioEvent;
}  // namespace engine
class AppDelegate;

struct GameSessionOptions {
    std::string contentRoot;   // the assembled content folder; empty: the resolver's as it is
    std::string outDir = ".";  // photos, album and outbox go below it (when folders are unset)
    HostFolders folders;       // empty entries default to <outDir>/Pictures, Album, Outbox
    HostCallbacks callbacks;   // what the host shows; nothing by default
    engine::Size window{768.f, 1024.f};
    uint64_t seed = 1;
    std::unique_ptr<engine::AudioBackend> audio;  // null: the recording backend
    // Hears every call the recording backend sees (with the recording backend only).
    std::function<void(const engine::AudioEvent&)> audioListener;
    bool logToStderr = false;
    // Keep every host call, log line and audio event in memory for hostCalls(),
    // logLines() and audioEvents() (tests); long-running hosts turn it off.
    bool keepRecords = true;
};

class GameSession {
public:
    static constexpr float kFrame = 1.f / 60.f;

    explicit GameSession(GameSessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False, with one log line saying where it looked, when the content folder is missing.
    bool contentFound() const { return contentFound_; }
    // What the engine does at launch; then both random generators get options.seed and the
    // logo scene becomes the running scene (a zero-time frame).
    void launch() { launch(options_.seed); }
    void launch(uint64_t seed);
    bool launched() const { return app_ != nullptr; }

    void frame() { tick(kFrame); }
    void tick(float dt);
    // Whole frames covering `seconds`.
    void advance(float seconds);
    uint64_t framesTicked() const { return frames_; }

    // Raw input, delivered at the start of the next frame.
    void queueTouch(engine::TouchPhase phase, int finger, const engine::Vec2& p);
    void queueBackKey();
    // The same, each followed by one frame (handy in tests).
    void touchDown(int finger, const engine::Vec2& p);
    void touchMove(int finger, const engine::Vec2& p);
    void touchUp(int finger, const engine::Vec2& p);
    // Down, one frame, up, one frame.
    void tap(const engine::Vec2& p);
    void backKey();

    // The host's banner manager reports the banner shown (runs at the next frame).
    void bannerShown();
    void enterBackground();
    void enterForeground();

    engine::Scene* scene() const;
    // Depth first through the running scene by exact name; null when none.
    engine::Node* find(const std::string& name) const;

    struct HostCall {
        std::string className;
        std::string method;
        bool handled;
    };
    const std::vector<HostCall>& hostCalls() const { return hostCalls_; }
    bool wasCalled(const std::string& method) const;
    const std::vector<std::string>& logLines() const { return logLines_; }
    bool logged(const std::string& line) const;
    const std::vector<engine::AudioEvent>& audioEvents() const;
    void clearRecords();

    // The host's side: photo paths handed out, photos saved and mailed.
    const HostServices& host() const { return host_; }
    bool multiTouch() const;

private:
    void installHost();

    GameSessionOptions options_;
    bool contentFound_ = false;
    std::unique_ptr<AppDelegate> app_;
    struct Records;
    std::unique_ptr<Records> records_;
    std::vector<HostCall> hostCalls_;
    std::vector<std::string> logLines_;
    HostServices host_;
    uint64_t frames_ = 0;
    int logSink_ = 0;
};

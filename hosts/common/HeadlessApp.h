// The game run without a window: what the script driver and the game's tests share.
// It stands in for the host app (answers every host call and records it), plays sound
// into the recording backend, and drives the engine on a virtual clock in whole frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/host/HostBridge.h"

namespace engine {
class Node;
class Scene;
struct AudioEvent;
}  // namespace engine
class AppDelegate;

struct HeadlessOptions {
    std::string contentRoot;  // the assembled content folder
    std::string outDir = ".";  // photos and screenshots go below it
    engine::Size window{768.f, 1024.f};
    uint64_t seed = 1;
    // Also echo log lines to stderr.
    bool logToStderr = false;
};

class HeadlessApp {
public:
    static constexpr float kFrame = 1.f / 60.f;

    explicit HeadlessApp(HeadlessOptions options);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // False, with one log line, when the content folder is missing.
    bool contentFound() const { return contentFound_; }
    // What the host app does at launch; the run is then seeded with options.seed.
    void launch();

    void frame() { tick(kFrame); }
    void tick(float dt);
    // Whole frames covering `seconds`.
    void advance(float seconds);

    void touchDown(int id, const engine::Vec2& p);
    void touchMove(int id, const engine::Vec2& p);
    void touchUp(int id, const engine::Vec2& p);
    // Down, one frame, up, one frame.
    void tap(const engine::Vec2& p);
    void backKey();
    // The host's banner manager reports the banner shown.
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

    // Photo files handed out by the host's photo-path call.
    const std::vector<std::string>& photoPaths() const { return photoPaths_; }
    // Whether multi-touch is on (the spa room switches it).
    bool multiTouch() const;

private:
    void registerHostMethods();

    HeadlessOptions options_;
    bool contentFound_ = false;
    std::unique_ptr<AppDelegate> app_;
    struct Records;
    std::unique_ptr<Records> records_;
    std::vector<HostCall> hostCalls_;
    std::vector<std::string> logLines_;
    std::vector<std::string> photoPaths_;
    int logSink_ = 0;
    int hostListener_ = 0;
};

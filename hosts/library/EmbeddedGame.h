// The game behind the C API: one GameSession with the library's own renderer, the host's
// C callbacks wired to the host calls, log lines and sound, and an input queue that any
// thread may fill and the game's thread empties at the start of each step. The C entry
// points (makeover.cpp) check arguments and handles; this class assumes they are sound.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "hosts/common/GameSession.h"
#include "makeover/makeover.h"

class EmbeddedGame {
public:
    static constexpr int kMaxFingers = 16;

    // The game, launched; null with *error (and *result) set when it cannot be made.
    static std::unique_ptr<EmbeddedGame> create(const makeover_config& config,
                                                makeover_result* result, std::string* error);
    ~EmbeddedGame();
    EmbeddedGame(const EmbeddedGame&) = delete;
    EmbeddedGame& operator=(const EmbeddedGame&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Any thread. False with *error when the finger is in the wrong state, or no alert
    // is open.
    bool queueTouch(makeover_touch_phase phase, int finger, float x, float y, std::string* error);
    void queueBackKey();
    void queueBannerShown();
    bool queueAlertAnswer(bool leave, std::string* error);

    // The game's thread.
    void enterBackground();
    void enterForeground();
    void step(uint32_t frames);
    void tick(float seconds);
    bool pictureMayHaveChanged() const;
    makeover_frame draw(makeover_pixel_format format);
    void drawInto(makeover_pixel_format format, uint8_t* pixels, int stride, bool* changed);
    bool writePng(const std::string& path, makeover_result* result, std::string* error);
    makeover_status status() const;
    const std::string& dumpState();
    bool setState(const std::string& key, const std::string& jsonValue, std::string* error);

    // Set while the library runs the game for the host (a callback may come from inside).
    bool running() const { return running_; }
    struct Running;

private:
    EmbeddedGame(const makeover_config& config);
    HostCallbacks hostCallbacks();
    void applyQueuedInput();
    // Draws the scene into the renderer when the picture may have changed; true if it did.
    bool render();

    struct Input {
        enum class Kind { Touch, BackKey, BannerShown, AlertAnswer } kind;
        makeover_touch_phase phase = MAKEOVER_TOUCH_BEGAN;
        int finger = 0;
        float x = 0.f, y = 0.f;
        bool leave = false;
    };

    makeover_callbacks callbacks_{};
    int width_ = 0, height_ = 0;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<engine::Renderer> renderer_;
    int logSink_ = 0;
    std::string title_;
    std::string state_;
    bool drawn_ = false;
    bool background_ = false;
    bool finished_ = false;
    bool running_ = false;
    std::vector<uint8_t> converted_;  // the picture in the other byte order, when asked for

    mutable std::mutex inputMutex_;
    std::vector<Input> input_;
    uint32_t fingersDown_ = 0;  // one bit per finger, as the host sent them
    bool alertOpen_ = false;
};

// Marks the game as running for the length of a scope.
struct EmbeddedGame::Running {
    explicit Running(EmbeddedGame& game) : game_(game), was_(game.running_) {
        game_.running_ = true;
    }
    ~Running() { game_.running_ = was_; }
    EmbeddedGame& game_;
    bool was_;
};

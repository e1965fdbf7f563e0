// Writes what the player did as a script for makeover-script: the seed and window size,
// `launch`, then every input with the number of frames that passed before it. The
// desktop host ticks in fixed 1/60 s frames, so replaying the same inputs after the same
// frames with the same seed reaches the same state.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/AtomicFile.h"
#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

class InputRecorder {
public:
    // Nothing is written when the file cannot be opened (isOpen() is false, logged). The
    // script goes to a temporary file that takes the name only when finish() succeeds.
    InputRecorder(const std::string& path, uint64_t seed, const engine::Size& window);
    bool isOpen() const { return out_.isOpen(); }
    // Why writing failed, once it has.
    const std::string& error() const { return out_.error(); }

    // The script driver's limit for one `frames` line: a day of frames.
    static constexpr uint64_t kMaxFramesPerLine = 86400ull * 60;

    // Frame about to be ticked, before any of its input is handled; inputs recorded now are
    // delivered at its start.
    void setFrame(uint64_t frame);
    // The game's state, read at the start of every frame: before the first input of a frame,
    // the values that changed since the last input become `expect state` lines, so a replay
    // is checked along the way (an input at the wrong frame or place shows where it
    // happens), not only at the end.
    void setStateSource(std::function<nlohmann::json()> source) {
        stateSource_ = std::move(source);
    }
    void launch();
    void touch(engine::TouchPhase phase, int finger, const engine::Vec2& point);
    void backKey();
    void background();
    void foreground();
    void banner();
    // Writes the frames since the last input and, when given, one `expect state` line per
    // plain value of the final state (array elements one by one), so the replay checks
    // that it reached the same state; then closes. False when the file is not complete.
    bool finish(uint64_t frame, const nlohmann::json& finalState = nullptr);

    // "12.5" style coordinates that read back to the same float.
    static std::string number(float value);
    // The `expect state` lines for a state dump (nulls are left out).
    static std::string expectations(const nlohmann::json& state);

private:
    void line(const std::string& text);
    void waitFrames(uint64_t frames);
    void checkpoint();

    engine::AtomicFile out_;
    uint64_t frame_ = 0;
    uint64_t lastFrame_ = 0;
    bool finished_ = false;
    std::function<nlohmann::json()> stateSource_;
    nlohmann::json frameState_;  // at the start of the current frame
    nlohmann::json lastState_ = nlohmann::json::object();
};

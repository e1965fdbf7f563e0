/*
 * The input methods all go through line(), which first writes the frames elapsed since the
 * previous input and the state values that changed, then the input itself. setFrame() has to run
 * before a frame's inputs, because it supplies both the frame number and the state snapshot that
 * line() works from. finish() writes the remaining frames and the closing checks, and after it
 * nothing more is recorded.
 */
#include "hosts/desktop/InputRecorder.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"

InputRecorder::InputRecorder(const std::string& path, uint64_t seed, const engine::Size& window)
    : out_(path) {
    if (!out_.open()) {
        engine::logWarning("HOST", "cannot write the recording %s: %s", path.c_str(),
                           out_.error().c_str());
        return;
    }
    out_.write("# Recorded by makeover; replay with makeover-script --size " +
               number(window.width) + "x" + number(window.height) + "\n");
    out_.write("seed " + std::to_string(seed) + "\n");
}

void InputRecorder::waitFrames(uint64_t frames) {
    // The driver takes at most a day of frames a line: a longer pause becomes several.
    while (frames > 0) {
        // With 5184000 frames as the limit, a pause of 6000000 becomes "frames 5184000" and
        // "frames 816000"; a pause of zero writes nothing.
        const uint64_t step = std::min(frames, kMaxFramesPerLine);
        out_.write("frames " + std::to_string(step) + "\n");
        frames -= step;
    }
}

std::string InputRecorder::number(float value) {
    char buffer[32];
    // Nine significant digits are enough for any finite float to survive the trip through decimal
    // text.
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

void InputRecorder::line(const std::string& text) {
    if (!isOpen() || finished_) return;
    // Only the first input of a later frame gets here: with lastFrame_ 10 and frame_ 25 it writes
    // "frames 15" and then the checks, and a second input in frame 25 follows directly. The wait
    // must precede the checks, since they describe the state at the start of frame 25.
    if (frame_ > lastFrame_) {
        waitFrames(frame_ - lastFrame_);
        lastFrame_ = frame_;
        checkpoint();
    }
    out_.write(text + "\n");
    out_.flush();  // a crash keeps the inputs so far, under the temporary name
}

void InputRecorder::launch() { line("launch"); }

void InputRecorder::touch(engine::TouchPhase phase, int finger, const engine::Vec2& point) {
    const char* verb = "down";
    switch (phase) {
        case engine::TouchPhase::Began:
            verb = "down";
            break;
        case engine::TouchPhase::Moved:
            verb = "move";
            break;
        case engine::TouchPhase::Ended:
            verb = "up";
            break;
        case engine::TouchPhase::Cancelled:
            verb = "cancel";
            break;
    }
    line(std::string(verb) + " " + std::to_string(finger) + " " + number(point.x) + " " +
         number(point.y));
}

void InputRecorder::backKey() { line("key back"); }
void InputRecorder::background() { line("background"); }
void InputRecorder::foreground() { line("foreground"); }
void InputRecorder::banner() { line("banner"); }

namespace {
std::string plainValue(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    // Tested before is_number(), which is true for integers as well; going through a double would
    // round large 64-bit values.
    if (v.is_number_integer()) return v.dump();
    if (v.is_number()) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", v.get<double>());
        return buffer;
    }
    // Strings are quoted, with the script's two escapes.
    std::string out = "\"";
    for (char c : v.get<std::string>()) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void expectLine(std::string& out, const std::string& key, const nlohmann::json& v) {
    if (v.is_null() || v.is_object()) return;
    if (v.is_array()) {
        // An array [3, 5] under "k" gives checks for k[0] and k[1]; an empty array gives none, so
        // its length is not checked.
        for (size_t i = 0; i < v.size(); ++i)
            expectLine(out, key + "[" + std::to_string(i) + "]", v[i]);
        return;
    }
    out += "expect state " + key + " == " + plainValue(v) + "\n";
}
}  // namespace

void InputRecorder::setFrame(uint64_t frame) {
    frame_ = frame;
    // Taken now because the frame's own inputs may change the state before line() gets to write
    // the checks.
    if (stateSource_ && !finished_) frameState_ = stateSource_();
}

void InputRecorder::checkpoint() {
    if (!frameState_.is_object()) return;
    nlohmann::json state = std::move(frameState_);
    frameState_ = nullptr;
    nlohmann::json changed = nlohmann::json::object();
    // lastState_ starts empty, so the first checkpoint writes every plain value. Arrays are
    // compared whole: one changed element repeats the checks for all of them. A key that has
    // disappeared gives no line.
    for (const auto& [key, value] : state.items())
        if (!lastState_.contains(key) || lastState_[key] != value) changed[key] = value;
    out_.write(expectations(changed));
    lastState_ = std::move(state);
}

std::string InputRecorder::expectations(const nlohmann::json& state) {
    std::string out;
    if (!state.is_object()) return out;
    for (const auto& [key, value] : state.items()) expectLine(out, key, value);
    return out;
}

bool InputRecorder::finish(uint64_t frame, const nlohmann::json& finalState) {
    if (!isOpen() || finished_) return false;
    // Counts up to the frame passed in, not frame_, so idle time after the last input is replayed
    // too.
    if (frame > lastFrame_) waitFrames(frame - lastFrame_);
    if (!finalState.is_null())
        out_.write("# The state the recording ended in.\n" + expectations(finalState));
    // Set before the commit, so a failed commit is not tried again: a second call returns false.
    finished_ = true;
    return out_.commit();
}

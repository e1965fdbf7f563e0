// Window-level input read from a file and fed to the desktop host as if the player made
// it, so the host's whole input path (mouse as fingers, keys, focus, the recorder) runs
// without a person or a display. One event a line: FRAME followed by
//   press X Y [ctrl] | motion X Y | release X Y | key escape|backspace|enter|f12 |
//   focus lost|gained | quit
// with X Y in window pixels (top-left origin); `#` starts a comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SyntheticEvent {
    enum class Kind { Press, Motion, Release, Key, FocusLost, FocusGained, Quit };
    uint64_t frame = 0;
    Kind kind = Kind::Quit;
    float x = 0, y = 0;
    bool modifier = false;
    std::string key;
};

struct SyntheticInput {
    std::vector<SyntheticEvent> events;  // in frame order
    std::string error;                   // "FILE:LINE: message" when reading failed

    static SyntheticInput parse(const std::string& text, const std::string& file);
    static SyntheticInput load(const std::string& path);
};

// The game in a desktop window (SDL2), run through the embedding API (makeover.h): the
// picture scaled to fit with the game's aspect kept, the mouse as one finger (Ctrl adds a
// mirrored second one), Escape or Backspace as the back key, F12 for a screenshot, focus
// loss and return as background and foreground, a steady 60 frames a second that sleeps
// between frames and blocks on events while in the background. The game's picture goes
// into the window's texture in one pass, in the window's own byte order (so SDL presents
// it without converting), and a frame whose picture did not change is neither drawn nor
// presented. The host's overlays are painted over the
// game's picture (so screenshots show them): the alert as a question, toasts for photos
// and the one-time two-finger hint, and with `banner` a stand-in strip where the ad banner
// goes. The console gets warnings and the host's own messages; the game's info lines only
// when verbose.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

struct DesktopOptions {
    std::string contentRoot;
    std::string dataDir;        // photos, album, outbox, screenshots
    std::string recordFile;     // write what the player did as a script
    std::string inputFile;      // synthetic window input instead of (besides) the player
    std::string dumpStateFile;  // the state dump written on exit
    uint64_t frameLimit = 0;    // stop after this many frames (0: when the window closes)
    uint64_t seed = 0;
    engine::Size size{768.f, 1024.f};
    int windowWidth = 0, windowHeight = 0;  // 0: as large as fits the screen
    bool paced = true;                      // hold 60 frames a second (off: as fast as possible)
    bool verbose = false;                   // the game's info lines on the console too
    bool banner = false;                    // show a stand-in where the game wants its ad banner
};

// Runs until the window closes, the player leaves through the alert, the frame limit or a
// synthetic quit; the exit code.
int runDesktopHost(const DesktopOptions& options);

// Scripts for makeover-script written by the benchmarks: the launch into the street, and a
// tour of title <-> street cycles (taps, holds, drags, the back key, the banner, the app
// going to the background) that covers a given length of game time to the frame.
#pragma once

#include <string>

namespace hostbench {

// A script and the game time it covers.
struct TourScript {
    std::string text;
    int frames = 0;
    double seconds() const { return frames / 60.0; }
};

// Launch, the logo, the title's opening, the start button, and the street built.
TourScript launchToStreetScript();

// Cycles of title and street, then waits on the title, `seconds` of game time in all.
// Every street reached and every title returned to is checked by an expectation.
TourScript tourScript(double seconds);

// Launch and `seconds` on the title with no input: the loop with nothing to answer.
TourScript idleTitleScript(double seconds);

}  // namespace hostbench

// makeover: the game in a desktop window.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "hosts/desktop/DesktopHost.h"

namespace {

// The text goes out through fputs, not as a printf format, so its percent signs stand for
// themselves.
const char* kUsage =
    "usage: makeover [options]\n"
    "  --content DIR      content folder (default: the built-in greybox content)\n"
    "  --out DIR          photos, album, outbox and screenshots (default: the user's data folder)\n"
    "  --seed N           seed of both random generators (default: the time)\n"
    "  --size WxH         game size in pixels (default 768x1024)\n"
    "  --window WxH       window size (default: about 90% of the screen's height,\n"
    "                     keeping the game's aspect; the picture always fits the window)\n"
    "  --record FILE      write what the player did as a script for makeover-script\n"
    "  --input FILE       feed synthetic window input from FILE (runs unpaced)\n"
    "  --realtime         with --input, keep 60 frames a second\n"
    "  --frames N         stop after N frames\n"
    "  --dump-state FILE  write the game state as JSON on exit\n"
    "  --verbose          print the game's info lines too (default: warnings only)\n"
    "  --banner           show a stand-in strip where the game wants its ad banner\n"
    "Mouse: one finger (Ctrl adds a mirrored second finger). Escape/Backspace: back\n"
    "(on the title it asks \"Leave the game?\": Enter leaves, Escape stays).\n"
    "F12: screenshot. Focus loss: the app goes to the background.\n";

// Prints the problem, if there is one, then the whole option list to stderr. The returned 2
// becomes the exit code of main, so a caller can write `return usage(...)`; --help prints the same
// text to stdout and exits with 0.
int usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "makeover: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

// Reads an unsigned decimal number and leaves *value untouched when it fails.
bool parseCount(const std::string& text, uint64_t* value) {
    // The digits-only test also turns away "-5", which std::stoull would accept and wrap around.
    // At most 18 digits pass, so the largest value is 10^18 - 1, which fits in 64 bits, and stoull
    // cannot throw.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 18)
        return false;
    *value = std::stoull(text);
    return true;
}

// Splits at the first 'x': "768x1024" gives 768 and 1024. In "768x1024x2" the second part is
// "1024x2", which parseCount refuses, as it does an empty side in "768x".
bool parseSize(const std::string& text, engine::Size* size) {
    size_t x = text.find('x');
    uint64_t w = 0, h = 0;
    if (x == std::string::npos || !parseCount(text.substr(0, x), &w) ||
        !parseCount(text.substr(x + 1), &h))
        return false;
    // Whole numbers up to 8192 are exact as floats, so the conversion to engine::Size loses
    // nothing.
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    *size = engine::Size{static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// A variable that is set but empty counts as unset. With neither variable usable, the result is a
// folder relative to the working directory.
std::string userDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (std::filesystem::path(xdg) / "makeover").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".local" / "share" / "makeover").string();
    return "makeover-data";
}

}  // namespace

int main(int argc, char** argv) {
    DesktopOptions options;
    options.contentRoot = MAKEOVER_CONTENT_DIR;
    options.dataDir = userDataFolder();
    options.seed = static_cast<uint64_t>(std::time(nullptr));
    bool realtime = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // The options without a value come before the check for a following argument, so they also
        // work as the last word of the command line.
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (arg == "--banner") {
            options.banner = true;
            continue;
        }
        if (arg == "--realtime") {
            realtime = true;
            continue;
        }
        // From here on the option takes the next argument, whatever it looks like. An unknown
        // option in last place is therefore reported as needing a value.
        if (i + 1 >= argc) return usage(arg + " needs a value");
        std::string value = argv[++i];
        if (arg == "--content") {
            options.contentRoot = value;
        } else if (arg == "--out") {
            options.dataDir = value;
        } else if (arg == "--seed") {
            if (!parseCount(value, &options.seed)) return usage("bad --seed " + value);
        } else if (arg == "--size") {
            if (!parseSize(value, &options.size))
                return usage("bad --size " + value + " (want WxH)");
        } else if (arg == "--window") {
            engine::Size window;
            if (!parseSize(value, &window)) return usage("bad --window " + value + " (want WxH)");
            options.windowWidth = static_cast<int>(window.width);
            options.windowHeight = static_cast<int>(window.height);
        } else if (arg == "--record") {
            options.recordFile = value;
        } else if (arg == "--input") {
            options.inputFile = value;
            // Synthetic input turns pacing off at once; --realtime is only remembered in the loop
            // and applied after it.
            options.paced = false;
        } else if (arg == "--frames") {
            // Zero is a valid count for parseCount, so it needs its own test here.
            if (!parseCount(value, &options.frameLimit) || options.frameLimit == 0)
                return usage("bad --frames " + value);
        } else if (arg == "--dump-state") {
            options.dumpStateFile = value;
        } else {
            return usage("unknown option " + arg);
        }
    }
    // Applied after all arguments are read, so --realtime wins whether it stands before or after
    // --input.
    if (realtime) options.paced = true;
    return runDesktopHost(options);
}

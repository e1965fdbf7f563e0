/*
 * Turns the command line into a DriverOptions, or into an error text at the first thing it cannot
 * accept. One pass over the arguments handles flags, options with a value and the script name.
 * Rules that involve more than one argument wait until the pass is over, so the order of arguments
 * does not matter to them.
 */
#include "hosts/script/DriverOptions.h"

#include <charconv>
#include <cstdlib>

namespace script {
namespace {

// The end pointer must reach the end of the text, so "12abc" fails although 12 was read. Signs and
// spaces are refused, and a number too big for 64 bits gives an error code instead of wrapping.
bool parseUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// "WxH", each side 1..8192 pixels.
bool parseSize(const std::string& s, engine::Size& out) {
    // Splits at the first x. In "768x1024x2" the second part is "1024x2", which parseUnsigned
    // refuses.
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!parseUnsigned(s.substr(0, x), w) || !parseUnsigned(s.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

}  // namespace

// This text is kept by hand alongside parseDriverOptions, so a new option has to be added in both.
std::string driverUsage() {
    return "usage: makeover-script [--content DIR] [--out DIR] [--seed N] [--size WxH]\n"
           "                       [--refresh-goldens] [--check-changes] SCRIPT\n"
           "       makeover-script [options] --monkey SECONDS\n"
           "  Runs SCRIPT headless and writes events.jsonl, screenshots and dumps under --out.\n"
           "  --content DIR  content folder (default: the built-in greybox content)\n"
           "  --out DIR      output folder, made when missing (default: script-out)\n"
           "  --seed N       seed of both random generators, as the script's `seed N` (default:\n"
           "                 the time; the launch line of events.jsonl gives the seed used)\n"
           "  --size WxH     window size in pixels, 1 to 8192 each (default: 768x1024)\n"
           "  --refresh-goldens  write every `expect shot` golden that is missing or no longer\n"
           "                 matches from this run's screenshot, instead of failing\n"
           "  --check-changes  after every frame, fail when the picture differs from the last\n"
           "                 one drawn although the engine said nothing had changed\n"
           "  --monkey SECONDS  random play for SECONDS of game time (no SCRIPT), checking the\n"
           "                 game's invariants after every frame; the played script goes to\n"
           "                 OUT/monkey.txt and replays the run exactly\n"
           "  Exit codes: 0 all passed, 1 a failure or a malformed script, 2 bad usage.\n";
}

DriverOptionsResult parseDriverOptions(const std::vector<std::string>& args) {
    DriverOptionsResult result;
    DriverOptions& o = result.options;
    // Returns a copy of `result` that still holds the options read so far, so a caller should look
    // at the error first.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after help, so a bad option later in the line is still an error.
            o.help = true;
            continue;
        }
        if (arg == "--refresh-goldens") {
            o.refreshGoldens = true;
            continue;
        }
        if (arg == "--check-changes") {
            o.checkChanges = true;
            continue;
        }
        if (arg.starts_with("--")) {
            std::string name = arg, value;
            bool inline_ = false;
            // Accepts "--seed=5" as well as "--seed 5". Only the first equals sign splits, so
            // "--out=a=b" gives the folder "a=b". A flag written with a value, such as "--help=1",
            // also lands here and is refused as unknown.
            if (size_t eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inline_ = true;
            }
            if (name != "--content" && name != "--out" && name != "--seed" && name != "--size" &&
                name != "--monkey")
                return fail("unknown option " + name);
            if (!inline_) {
                if (i + 1 >= args.size()) return fail(name + " needs a value");
                // Moves the loop's own index on, so the value is not read again as an argument.
                value = args[++i];
            }
            if (value.empty()) return fail(name + " needs a value");
            if (name == "--content") {
                o.content = value;
            } else if (name == "--out") {
                o.out = value;
            } else if (name == "--monkey") {
                char* end = nullptr;
                const double seconds = std::strtod(value.c_str(), &end);
                // The end test refuses trailing characters and text with no number in it. Writing
                // !(seconds > 0.0) rather than seconds <= 0.0 also refuses NaN, and infinity fails
                // the upper limit. Exactly 86400, one day, is accepted.
                if (end != value.c_str() + value.size() || !(seconds > 0.0) || seconds > 86400.0)
                    return fail("bad --monkey \"" + value +
                                "\" (seconds of game time, up to a day)");
                o.monkeySeconds = seconds;
            } else if (name == "--seed") {
                uint64_t seed = 0;
                if (!parseUnsigned(value, seed))
                    return fail("bad --seed \"" + value + "\" (a whole number >= 0)");
                o.seed = seed;
            } else if (!parseSize(value, o.size)) {
                return fail("bad --size \"" + value + "\" (WxH, e.g. 768x1024)");
            }
            continue;
        }
        // A lone "-" is not taken for an option and becomes the script name.
        if (arg.size() > 1 && arg[0] == '-') return fail("unknown option " + arg);
        // A repeated option replaces the earlier value, but a second script is an error.
        if (!o.script.empty())
            return fail("one SCRIPT only (got \"" + o.script + "\" and \"" + arg + "\")");
        o.script = arg;
    }
    if (o.monkeySeconds && !o.script.empty())
        return fail("--monkey plays without a SCRIPT (got \"" + o.script + "\")");
    // Asking for help or for random play removes the need for a script.
    if (!o.help && !o.monkeySeconds && o.script.empty()) return fail("missing SCRIPT");
    return result;
}

}  // namespace script

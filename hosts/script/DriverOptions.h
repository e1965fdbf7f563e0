// The command line of makeover-script:
//   makeover-script [--content DIR] [--out DIR] [--seed N] [--size WxH] [--refresh-goldens]
//                   [--check-changes] SCRIPT
//   makeover-script [--content DIR] [--out DIR] [--seed N] [--size WxH] --monkey SECONDS
// Parsing never exits: a bad option gives an error text, and the caller prints it with
// the usage and exits with code 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace script {

struct DriverOptions {
    std::optional<std::string> content;  // nothing: the built-in content
    std::string out = "script-out";
    std::optional<uint64_t> seed;  // nothing: the time, unless the script seeds
    engine::Size size{768.f, 1024.f};
    std::string script;
    bool refreshGoldens = false;  // `expect shot` rewrites goldens instead of failing
    bool checkChanges = false;    // every frame checks the director's change tracking
    // Monkey mode: random play for this many seconds of game time instead of a SCRIPT; the
    // played script goes to <out>/monkey.txt.
    std::optional<double> monkeySeconds;
    bool help = false;
};

struct DriverOptionsResult {
    DriverOptions options;
    std::string error;  // empty when the command line was good
};

DriverOptionsResult parseDriverOptions(const std::vector<std::string>& args);
std::string driverUsage();

}  // namespace script

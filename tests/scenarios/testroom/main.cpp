// testroom-script: makeover-script with the test room in place of every room.
//   testroom-script [--test-room FILE] [--test-pages N] [makeover-script options] SCRIPT
#include <iostream>
#include <string>
#include <vector>

#include "TestRoomScriptGame.h"
#include "hosts/script/ScriptDriver.h"

namespace {

const char* kUsage =
    "usage: testroom-script [--test-room FILE] [--test-pages N] [makeover-script options] SCRIPT\n"
    "  --test-room FILE   the test room's UI file (default tray_test_room.csb)\n"
    "  --test-pages N     its tray pages, 1 to 20 (default 3)\n";

// Takes the test room's options out of `args`; false (with `error`) on a bad one.
bool takeTestRoomOptions(std::vector<std::string>& args, script::TestRoomOptions& options,
                         std::string& error) {
    // Arguments that are not the test room's are kept in their order and handed on to the script
    // driver.
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg != "--test-room" && arg != "--test-pages") {
            rest.push_back(arg);
            continue;
        }
        // An option in last place has no value to take: a trailing "--test-pages" gives
        // "--test-pages needs a value".
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        // Stepping the index here consumes the value, so the loop does not look at it as an
        // argument of its own.
        const std::string& value = args[++i];
        if (arg == "--test-room") {
            options.file = value;
            continue;
        }
        // stoi stops at the first character it cannot use and reports how far it got. For "3x" it
        // returns 3 with used at 1, and the comparison with the length of 2 below refuses it.
        size_t used = 0;
        int pages = 0;
        try {
            pages = std::stoi(value, &used);
        } catch (const std::exception&) {
            // stoi throws on text without a number and on one too large for an int. The assignment
            // has then not happened, so pages is still 0 and the range check refuses the value,
            // even an empty one whose length equals used.
            used = 0;
        }
        if (used != value.size() || pages < 1 || pages > 20) {
            error = "--test-pages takes a number from 1 to 20, not " + value;
            return false;
        }
        options.pages = pages;
    }
    // The list is replaced only on success; after an error the caller still has the full one.
    args = std::move(rest);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    script::TestRoomOptions options;
    std::string error;
    if (!takeTestRoomOptions(args, options, error)) {
        std::cerr << "testroom-script: " << error << "\n" << kUsage;
        return 2;
    }
    // The options are captured by reference, which holds because they live in main until
    // runScriptDriver has returned.
    auto makeGame = [&options](script::EventLog& events, script::ScriptHostCalls& host) {
        return std::unique_ptr<script::ScriptGame>(
            std::make_unique<script::TestRoomScriptGame>(events, host, options));
    };
    return script::runScriptDriver(args, makeGame, MAKEOVER_BUILTIN_CONTENT, std::cout, std::cerr);
}

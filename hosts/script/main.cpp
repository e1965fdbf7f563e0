// makeover-script: the game run headless from a script.
#include <iostream>

#include "hosts/script/GameScriptGame.h"
#include "hosts/script/ScriptDriver.h"

// Drops the program name from the arguments and passes a factory, so the driver creates the game
// with the event log and host calls it supplies.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto makeGame = [](script::EventLog& events, script::ScriptHostCalls& host) {
        return std::unique_ptr<script::ScriptGame>(
            std::make_unique<script::GameScriptGame>(events, host));
    };
    return script::runScriptDriver(args, makeGame, MAKEOVER_BUILTIN_CONTENT, std::cout, std::cerr);
}

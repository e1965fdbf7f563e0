// makeover-script: the headless script driver. It runs the built-in stand-in game until
// the game library is linked in (see --help).
#include <iostream>

#include "hosts/script/ScriptDriver.h"
#include "hosts/script/StandInGame.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto makeGame = [](script::EventLog& events, script::ScriptHostCalls& host) {
        return std::unique_ptr<script::ScriptGame>(
            std::make_unique<script::StandInGame>(events, host));
    };
    return script::runScriptDriver(args, makeGame, MAKEOVER_BUILTIN_CONTENT, std::cout, std::cerr);
}

// The whole makeover-script program as a function, so tests run it in-process: reads
// the options and the script, checks the script as a whole, prepares the output and
// content folders, runs the script against a game and prints the closing line.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace script {

class EventLog;
class ScriptGame;
class ScriptHostCalls;

using GameFactory =
    std::function<std::unique_ptr<ScriptGame>(EventLog& events, ScriptHostCalls& host)>;

// `args` without the program name. `builtinContent` is where the built-in content lives.
// Returns the exit code: 0 all passed, 1 a failure or a malformed script, 2 bad usage.
int runScriptDriver(const std::vector<std::string>& args, const GameFactory& makeGame,
                    const std::string& builtinContent, std::ostream& out, std::ostream& err);

}  // namespace script

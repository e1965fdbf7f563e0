/*
 * Runs one command line from start to exit code. Options, script text, commands and golden
 * pictures are checked in turn, and each stage returns early with its own message. Only then are
 * the game made, the content root set and the output folder and event log opened. A ScriptRunner
 * then plays the script, or a Monkey plays through that same runner. The event log is closed
 * before the exit code is chosen, so a log that could not be completed fails a run that otherwise
 * passed.
 */
#include "hosts/script/ScriptDriver.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/director/Director.h"
#include "hosts/script/DriverOptions.h"
#include "hosts/script/EventLog.h"
#include "hosts/script/Monkey.h"
#include "hosts/script/Script.h"
#include "hosts/script/ScriptGame.h"
#include "hosts/script/ScriptHostCalls.h"
#include "hosts/script/ScriptRunner.h"
#include "hosts/script/SkeletonTreeExtra.h"

namespace script {
namespace {

constexpr const char* kProgram = "makeover-script";

// Reads in binary mode so the parser gets the bytes as they are on disk. An empty file gives an
// empty string rather than nullopt, so it still reaches the parser.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return text.str();
}

// Used for messages only. Normalizing works on the text of the path, so it also serves files that
// do not exist: "/work/a/../b.txt" becomes "/work/b.txt". On error the path is shown as it was
// given.
std::string absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// Leaves the engine as a fresh process would find it, whatever the run did.
struct EngineSession {
    EngineSession() { engine::setLogToStderr(false); }
    ~EngineSession() {
        // The director goes first, so that whatever its teardown puts in the pool is released by
        // the drain after it. Stderr logging returns last, which keeps messages of the teardown
        // off the terminal.
        engine::Director::destroyInstance();
        engine::AutoreleasePool::current().drain();
        engine::setLogToStderr(true);
    }
};

}  // namespace

int runScriptDriver(const std::vector<std::string>& args, const GameFactory& makeGame,
                    const std::string& builtinContent, std::ostream& out, std::ostream& err) {
    DriverOptionsResult parsed = parseDriverOptions(args);
    if (!parsed.error.empty()) {
        err << kProgram << ": " << parsed.error << '\n' << driverUsage();
        return 2;
    }
    const DriverOptions& options = parsed.options;
    if (options.help) {
        out << driverUsage();
        return 0;
    }
    // The monkey writes the script it plays instead of reading one.
    const bool monkey = options.monkeySeconds.has_value();
    // An empty text takes the place of the file in monkey mode, so parsing and the golden check
    // below are shared by both modes.
    std::optional<std::string> text =
        monkey ? std::optional<std::string>("") : readFile(options.script);
    if (!text) {
        err << kProgram << ": cannot read the script " << absolute(options.script) << '\n'
            << driverUsage();
        return 2;
    }

    // A malformed script fails as a whole, before anything runs.
    ParseResult script = parseScript(*text, options.script);
    if (!script.ok()) {
        for (const std::string& error : script.errors) err << error << '\n';
        err << kProgram << ": " << script.errors.size() << " error(s); the script was not run\n";
        return 1;
    }

    // Goldens are named relative to the script's folder; a missing one is a fault of the
    // script, found before the run like any other, unless this run is to write it.
    const std::filesystem::path scriptFolder =
        std::filesystem::path(options.script).parent_path().empty()
            ? std::filesystem::path(".")
            : std::filesystem::path(options.script).parent_path();
    // For "tests/walk.txt" the folder is "tests"; for a bare "walk.txt" the parent path is empty
    // and "." is used. The loop goes on past a missing picture, so one run reports them all.
    if (!options.refreshGoldens) {
        int missing = 0;
        for (const Command& command : script.script.commands) {
            std::error_code ec;
            if (command.kind != Command::Kind::ExpectShot ||
                std::filesystem::is_regular_file(scriptFolder / command.golden, ec))
                continue;
            err << options.script << ':' << command.line << ": no golden picture at "
                << absolute((scriptFolder / command.golden).string())
                << " (--refresh-goldens writes it)\n";
            ++missing;
        }
        if (missing > 0) {
            err << kProgram << ": " << missing << " error(s); the script was not run\n";
            return 1;
        }
    }

    // Declared before the log, host, game and runner, so it is destroyed after them. The runner's
    // destructor can then still take its observer off a living director.
    EngineSession session;
    EventLog events;
    ScriptHostCalls host(events, options.out);
    std::unique_ptr<ScriptGame> game = makeGame(events, host);

    // Folders are checked before anything is written.
    std::error_code ec;
    const std::string content = options.content.value_or(builtinContent);
    // A missing folder is fatal when --content named it or the game needs content. Otherwise the
    // run goes on and the content root is left as it was.
    if (!std::filesystem::is_directory(content, ec)) {
        if (options.content || game->needsContent()) {
            err << kProgram << ": no content folder at " << absolute(content)
                << (options.content ? " (from --content)" : " (the built-in content)") << '\n';
            return 1;
        }
    } else {
        engine::ContentResolver::getInstance().setContentRoot(content);
    }
    std::filesystem::create_directories(options.out, ec);
    // create_directories returns false for a folder that already exists, so its result says
    // nothing about failure. The error code and a second look at the path decide instead.
    if (ec || !std::filesystem::is_directory(options.out, ec)) {
        err << kProgram << ": cannot make the output folder " << absolute(options.out) << '\n';
        return 1;
    }
    const std::string eventsPath = (std::filesystem::path(options.out) / "events.jsonl").string();
    if (!events.open(eventsPath)) {
        err << kProgram << ": cannot write " << absolute(eventsPath) << '\n';
        return 1;
    }

    RunnerOptions runnerOptions;
    runnerOptions.outDir = options.out;
    runnerOptions.winSize = options.size;
    runnerOptions.goldenDir = scriptFolder.string();
    runnerOptions.refreshGoldens = options.refreshGoldens;
    runnerOptions.checkChanges = options.checkChanges;
    // Hosts read the clock for a default seed; the launch event records it for replays.
    runnerOptions.seed = options.seed.value_or(static_cast<uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count() & 0xffffffffffffULL));
    ScriptRunner runner(*game, events, runnerOptions, err);
    // The lambda holds a reference to host, which must outlive the runner; the order of the
    // declarations sees to that.
    runner.addStateSource([&host](nlohmann::json& dump) { host.addToStateDump(dump); });
    runner.getTreeDump().addExtra(addSkeletonFields);
    if (monkey) {
        MonkeyOptions monkeyOptions;
        monkeyOptions.seconds = *options.monkeySeconds;
        monkeyOptions.seed = runnerOptions.seed;
        monkeyOptions.winSize = options.size;
        monkeyOptions.scriptPath = (std::filesystem::path(options.out) / "monkey.txt").string();
        Monkey player(runner, *game, events, monkeyOptions, err);
        const bool played = player.run();
        out << player.summary() << '\n';
        std::string error;
        // The log has to be closed before checkEventFile reads the same path back, or the end of
        // it might not be on disk yet.
        if (!events.close(&error)) {
            err << kProgram << ": the event log is incomplete: " << error << '\n';
            return 1;
        }
        if (played && !Monkey::checkEventFile(eventsPath, &error)) {
            err << kProgram << ": monkey: " << error << '\n';
            return 1;
        }
        return played ? 0 : 1;
    }
    runner.run(script.script);
    out << runner.summary() << '\n';
    std::string error;
    if (!events.close(&error)) {
        err << kProgram << ": the event log is incomplete: " << error << '\n';
        return 1;
    }
    return runner.getFailed() > 0 ? 1 : 0;
}

}  // namespace script

/*
 * Brings the game to each of a fixed set of views and hands it to a callback while it stands
 * there. For each row of a table the scenario script is read, parsed, cut off just before the shot
 * that shows the view, and run. A view that can't be reached goes to the same callback, with no
 * game and a reason, so the caller hears of every row. The director, the autorelease pool and the
 * content root are shared by the whole process, which is why views run one after another and the
 * engine is torn down between them.
 */
#include "bench/render/GameViews.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "hosts/script/EventLog.h"
#include "hosts/script/GameScriptGame.h"
#include "hosts/script/Script.h"
#include "hosts/script/ScriptHostCalls.h"
#include "hosts/script/ScriptRunner.h"

namespace benchviews {

namespace {

// A view, the scenario that reaches it, and the shot that scenario takes of it (the run
// stops just before that line).
struct View {
    const char* name;
    const char* scenario;
    const char* shot;
};

// The order here is the order of the callbacks. Two views may share a scenario: title and story
// both run launch-to-street.txt and differ only in the shot they stop at.
constexpr View kViews[] = {
    {"title", "launch-to-street.txt", "title.png"},
    // The opening story's book over the street, a page showing.
    {"story", "launch-to-street.txt", "street.png"},
    {"street", "street-houses.txt", "street-start.png"},
    {"spa", "spa-full.txt", "spa-start.png"},
    {"makeup", "makeup-face.txt", "makeup-start.png"},
    // The wardrobe as a request sends the girl there.
    {"wardrobe", "mission-one-request.txt", "mission-wardrobe.png"},
    {"shoe-repair", "shoe-repair.txt", "shoe-dirty.png"},
    {"bag-workshop", "bag-workshop.txt", "01-workshop.png"},
    {"show-stage", "show-walk-in.txt", "stage-own-clothes.png"},
};

// Gives nullopt only when the file can't be opened; an empty file comes back as an empty string.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void visit(const View& view, const std::filesystem::path& scenarioDir,
           const std::filesystem::path& outDir,
           const std::function<void(const std::string&, script::ScriptGame*, const std::string&)>&
               atView) {
    const std::filesystem::path path = scenarioDir / view.scenario;
    const std::optional<std::string> text = readFile(path);
    if (!text) {
        atView(view.name, nullptr, "no scenario at " + path.string());
        return;
    }
    script::ParseResult parsed = script::parseScript(*text, path.string());
    if (!parsed.ok()) {
        atView(view.name, nullptr, parsed.errors.front());
        return;
    }
    std::vector<script::Command>& commands = parsed.script.commands;
    // The first command naming the shot wins, whether it takes the picture or compares it.
    auto stop = std::find_if(commands.begin(), commands.end(), [&](const script::Command& c) {
        return (c.kind == script::Command::Kind::Shot ||
                c.kind == script::Command::Kind::ExpectShot) &&
               c.file == view.shot;
    });
    if (stop == commands.end()) {
        atView(view.name, nullptr, path.string() + " takes no shot " + view.shot);
        return;
    }
    // The shot goes too, with all that follows: launch, wait, shot, tap leaves launch, wait.
    // Nothing then moves the game on from the view.
    commands.erase(stop, commands.end());

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    std::ostringstream diagnostics;
    {
        // The order of these locals matters: the host and the game are built on the event log, and
        // the runner on the game, so they are destroyed in reverse. The enclosing block ends their
        // lives before the director is destroyed below.
        script::EventLog events;
        script::ScriptHostCalls host(events, outDir.string());
        script::GameScriptGame game(events, host);
        script::RunnerOptions options;
        options.outDir = outDir.string();
        options.winSize = engine::Size{kWidth, kHeight};
        // A fixed seed, the same for each view, so that runs can be compared.
        options.seed = 7;
        options.goldenDir = scenarioDir.string();
        script::ScriptRunner runner(game, events, options, diagnostics);
        // Captures the host by reference, which holds because the host is declared before the
        // runner and outlives it.
        runner.addStateSource([&host](nlohmann::json& dump) { host.addToStateDump(dump); });
        runner.run(parsed.script);
        engine::Node* root = game.sceneRoot();
        if (runner.getFailed() > 0) {
            // The way there no longer holds (content or game changed): the view may differ.
            std::string first = diagnostics.str();
            // Only the first line of the diagnostics is passed on; without a line break find gives
            // npos and substr keeps the whole text.
            atView(view.name, nullptr, first.substr(0, first.find('\n')));
        } else if (!root) {
            atView(view.name, nullptr, "no running scene");
        } else {
            atView(view.name, &game, "");
        }
    }
    // A fresh engine for the next view, as a new process would find it.
    engine::Director::destroyInstance();
    // Drained after the director is gone, so that objects still waiting in the pool don't reach
    // into the next view.
    engine::AutoreleasePool::current().drain();
    std::filesystem::remove_all(outDir, ec);
}

}  // namespace

void visitGameViews(const std::string& scenarioDir, const std::string& contentDir,
                    const std::function<void(const std::string&, script::ScriptGame*,
                                             const std::string&)>& atView) {
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        // Missing content is reported once per view, so the caller gets the same number of calls
        // as in a full run.
        for (const View& view : kViews) atView(view.name, nullptr, "no content at " + contentDir);
        return;
    }
    engine::setLogToStderr(false);
    engine::ContentResolver::getInstance().setContentRoot(contentDir);
    // The process id keeps two benchmarks running at once out of each other's output; each view
    // gets its own folder below this one.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path(ec) /
        ("bench-views-" + std::to_string(static_cast<long>(::getpid())));
    for (const View& view : kViews) visit(view, scenarioDir, out / view.name, atView);
    std::filesystem::remove_all(out, ec);
    engine::setLogToStderr(true);
}

}  // namespace benchviews

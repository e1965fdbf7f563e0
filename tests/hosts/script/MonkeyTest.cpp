// The monkey draws what it plays: its script says how often, so a replay draws the same
// frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FakeGame.h"
#include "hosts/script/Monkey.h"
#include "hosts/script/ScriptRunner.h"
#include "tests/engine/support/EngineTest.h"

namespace script {
namespace {

class MonkeyTest : public engine::testing::EngineTest {
protected:
    // The folder is removed even when a test stopped early, since TearDown still runs after a
    // fatal assertion.
    void TearDown() override {
        std::filesystem::remove_all(out_);
        EngineTest::TearDown();
    }
    // The process id keeps test programs that run at the same time out of each other's folder.
    std::filesystem::path out_ = std::filesystem::temp_directory_path() /
                                 ("makeover-monkey-test-" + std::to_string(::getpid()));
};

TEST_F(MonkeyTest, EverySeedDrawsEveryFewFramesAndItsScriptSaysSo) {
    for (uint64_t seed : {1u, 2u, 3u, 10u}) {
        SCOPED_TRACE(seed);
        // Starts each seed with an empty folder, so the script read back below cannot be the one
        // an earlier seed left.
        std::filesystem::remove_all(out_);
        std::filesystem::create_directories(out_);
        testing::FakeGame game;
        EventLog events;
        std::ostringstream diagnostics;
        RunnerOptions runnerOptions;
        runnerOptions.outDir = out_.string();
        runnerOptions.seed = seed;
        ScriptRunner runner(game, events, runnerOptions, diagnostics);
        MonkeyOptions options;
        options.seconds = 10.0;
        options.seed = seed;
        options.scriptPath = (out_ / "monkey.txt").string();
        Monkey monkey(runner, game, events, options, diagnostics);
        monkey.run();

        std::ifstream script(options.scriptPath);
        std::string line;
        // Stays 0 if the script has no `draw` line, which fails the range check; with several, the
        // last one counts.
        int interval = 0;
        while (std::getline(script, line))
            if (line.rfind("draw ", 0) == 0) interval = std::stoi(line.substr(5));
        EXPECT_GE(interval, 10);
        EXPECT_LE(interval, 20);
        const int frames = static_cast<int>(runner.getFrame());
        // The EXPECT checks above report and go on, so this one has to stop the test before a
        // division by zero.
        ASSERT_GT(interval, 0);
        // One draw either way is allowed for where the counting starts and ends: 607 frames at an
        // interval of 15 give 40, so 39 to 41 pass.
        EXPECT_NEAR(game.draws, frames / interval, 1) << frames << " frames";
    }
}

}  // namespace
}  // namespace script

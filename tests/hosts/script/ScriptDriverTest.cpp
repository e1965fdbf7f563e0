/*
 * Runs the whole script driver in-process, from command-line arguments to exit code, against a
 * fake game. Each test writes a script into its own temporary folder, passes it to drive, and then
 * checks the exit code, the two captured streams and the files left on disk. Exit code 0 means a
 * clean run, 1 a failed script or run, and 2 a wrong command line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FakeGame.h"
#include "hosts/script/ScriptDriver.h"

namespace script {
namespace {

class ScriptDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The suite and test name in the folder keep tests that run at the same time out of each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("makeover-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted earlier run may have left, since several tests check that a file
        // does not exist.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Reuses one file name, so a second call replaces the script and a path returned earlier stays
    // valid.
    std::string write(const std::string& text) {
        std::string path = (dir_ / "s.txt").string();
        std::ofstream(path) << text;
        return path;
    }
    int drive(std::vector<std::string> args, bool needsContent = false) {
        // The streams are emptied first, so the checks after a call see the output of that run
        // alone.
        out_.str("");
        err_.str("");
        // The driver creates the game through this factory. The lambda captures by reference,
        // which holds because it is used only while drive is running.
        auto make = [&](EventLog&, ScriptHostCalls&) {
            auto game = std::make_unique<Game>();
            game->content = needsContent;
            return std::unique_ptr<ScriptGame>(std::move(game));
        };
        // The fixture never creates the no-content folder, so a game that needs the built-in
        // content fails to start.
        return runScriptDriver(args, make, (dir_ / "no-content").string(), out_, err_);
    }

    struct Game : testing::FakeGame {
        bool content = false;
        bool needsContent() const override { return content; }
    };

    std::filesystem::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(ScriptDriverTest, RunsAndPrintsTheClosingLine) {
    std::string script =
        write("launch\nframes 1\nexpect state room == FakeRoom\nexpect state room == x\n");
    EXPECT_EQ(drive({"--out", (dir_ / "out").string(), "--seed", "1", script}), 1);
    EXPECT_EQ(out_.str(), "1 passed, 1 failed\n");
    EXPECT_NE(err_.str().find("s.txt:4: expected state room == x, actual FakeRoom"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out/events.jsonl"));

    write("launch\nframes 1\n");
    EXPECT_EQ(drive({"--out", (dir_ / "out").string(), script}), 0);
    EXPECT_EQ(out_.str(), "0 passed, 0 failed\n");
}

TEST_F(ScriptDriverTest, AMalformedScriptFailsBeforeAnythingRuns) {
    std::string script = write("launch\nshot a.png\nfly away\nwait x\n");
    // Both bad lines are reported in one go, although the valid launch and shot come before them.
    EXPECT_EQ(drive({"--out", (dir_ / "out").string(), script}), 1);
    EXPECT_NE(err_.str().find("s.txt:3: unknown command \"fly\""), std::string::npos);
    EXPECT_NE(err_.str().find("s.txt:4: bad seconds"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));  // nothing ran, nothing written
    EXPECT_EQ(out_.str(), "");
}

TEST_F(ScriptDriverTest, AMissingGoldenFailsBeforeTheRunUnlessGoldensAreRefreshed) {
    std::string script = write("launch\nframes 1\nexpect shot a.png goldens/a.png\n");
    std::string out = (dir_ / "out").string();
    // The golden path is taken relative to the script's folder, not the output folder. The three
    // runs build on each other: the first finds no golden, the second creates it, and the third
    // compares with it.
    EXPECT_EQ(drive({"--out", out, "--size", "16x16", script}), 1);
    EXPECT_NE(err_.str().find("s.txt:3: no golden picture at " +
                              (dir_ / "goldens/a.png").lexically_normal().string()),
              std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find("the script was not run"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));

    EXPECT_EQ(drive({"--out", out, "--size", "16x16", "--refresh-goldens", script}), 0)
        << err_.str();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "goldens/a.png"));
    EXPECT_EQ(drive({"--out", out, "--size", "16x16", script}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "1 passed, 0 failed\n");
}

TEST_F(ScriptDriverTest, BadOptionsGiveUsageAndExitCode2) {
    std::string script = write("launch\n");
    // A bad size, no script at all, an option without its value and a script file that does not
    // exist count as usage errors, unlike a malformed script, which gives 1.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--size", "big", script}, {}, {"--seed"}, {(dir_ / "missing.txt").string()}}) {
        EXPECT_EQ(drive(args), 2);
        EXPECT_NE(err_.str().find("usage: makeover-script"), std::string::npos);
    }
    EXPECT_EQ(drive({"--help"}), 0);
    EXPECT_NE(out_.str().find("usage: makeover-script"), std::string::npos);
}

TEST_F(ScriptDriverTest, AMissingContentFolderIsOneLineSayingWhereItLooked) {
    std::string script = write("launch\n");
    std::string missing = (dir_ / "nowhere").string();
    // The fake game needs no content here, yet a folder named explicitly must exist. Comparing the
    // whole stream proves that nothing else is printed.
    EXPECT_EQ(drive({"--content", missing, "--out", (dir_ / "out").string(), script}), 1);
    EXPECT_EQ(err_.str(),
              "makeover-script: no content folder at " + missing + " (from --content)\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));

    // The built-in content is needed only by a game that reads content.
    EXPECT_EQ(drive({"--out", (dir_ / "out").string(), script}, true), 1);
    EXPECT_NE(err_.str().find((dir_ / "no-content").string()), std::string::npos);
    EXPECT_EQ(drive({"--out", (dir_ / "out").string(), script}, false), 0);
}

// A link inside --out must not carry a file elsewhere: the write is refused, the file
// outside stays as it was, and the run fails.
TEST_F(ScriptDriverTest, OutputsThroughALinkOutOfTheOutputFolderAreRefused) {
    const auto outside = dir_ / "outside.txt";
    std::ofstream(outside) << "keep me";
    std::filesystem::create_directories(dir_ / "out");
    // Neither path contains "..", so the text alone looks harmless. link.json points straight at
    // the outside file, and up/outside.txt reaches the same file through a linked folder.
    std::filesystem::create_symlink(outside, dir_ / "out/link.json");
    std::filesystem::create_directory_symlink(dir_, dir_ / "out/up");
    for (const char* line : {"dump state link.json\n", "dump state up/outside.txt\n"}) {
        std::string script = write(std::string("launch\nframes 1\n") + line);
        EXPECT_EQ(drive({"--out", (dir_ / "out").string(), script}), 1) << line;
        EXPECT_NE(err_.str().find("leads outside the output folder"), std::string::npos)
            << err_.str();
    }
    std::ifstream in(outside);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me");
}

// A run whose event log could not be written whole does not pass.
TEST_F(ScriptDriverTest, AnUnwritableEventLogFailsTheRun) {
    std::string script = write("launch\nframes 1\n");
    // A folder under the log's name makes opening it as a file fail, whatever rights the test runs
    // with.
    std::filesystem::create_directories(dir_ / "out/events.jsonl");  // a folder in its place
    EXPECT_EQ(drive({"--out", (dir_ / "out").string(), script}), 1);
    EXPECT_NE(err_.str().find("events.jsonl"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace script

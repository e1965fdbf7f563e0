/*
 * Plays short scripts through a ScriptRunner against a FakeGame and checks what comes out: touches
 * heard, frames counted, expectations passed or failed, messages and files written. The fixture's
 * run() parses the text, builds the runner on its first call and reuses it afterwards, so a test
 * can go on in steps with the same game, events and counts. Between steps a test may log, change
 * files or read the engine directly. Scripts launch the game and play a frame before they touch or
 * look up its nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FakeGame.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "hosts/script/ScriptRunner.h"
#include "tests/engine/support/EngineTest.h"

namespace script {
namespace {

class ScriptRunnerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Named after the suite and the test, so two tests never share a folder. It is emptied
        // first, in case an earlier run ended before its TearDown.
        out_ = std::filesystem::temp_directory_path() /
               (std::string("makeover-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(out_);
        std::filesystem::create_directories(out_);
    }
    void TearDown() override {
        // The runner goes first, while the engine and the fixture members it was built on still
        // exist.
        runner_.reset();
        std::filesystem::remove_all(out_);
        EngineTest::TearDown();
    }
    // Runs `text` (which must parse); diagnostics collect in diag_.
    void run(const std::string& text, RunnerOptions options = {}) {
        // Each call parses afresh, so the line numbers in messages start again at 1 while diag_
        // keeps the messages of earlier calls.
        ParseResult parsed = parseScript(text, "s.txt");
        // A fatal failure here leaves only run(); the calling test goes on with its next
        // statement.
        ASSERT_TRUE(parsed.ok()) << parsed.errors[0];
        script_ = parsed.script;
        // Options count on the first call only, since later calls keep the runner that is already
        // there. The output folder and seed 5 replace whatever the caller put in those two fields.
        if (!runner_) {
            options.outDir = out_.string();
            options.seed = 5;
            runner_ = std::make_unique<ScriptRunner>(game_, events_, options, diag_);
        }
        runner_->run(script_);
    }
    // Returns null for a missing or empty file, so callers can assert on the result instead of
    // decoding nothing.
    engine::RefPtr<engine::Image> readPicture(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        return engine::RefPtr<engine::Image>(
            bytes.empty() ? nullptr : engine::Image::createWithEncoded(bytes.data(), bytes.size()));
    }
    nlohmann::json readJson(const std::string& name) {
        std::ifstream in(out_ / name);
        return nlohmann::json::parse(in);
    }

    std::filesystem::path out_;
    testing::FakeGame game_;
    EventLog events_;
    std::ostringstream diag_;
    Script script_;
    std::unique_ptr<ScriptRunner> runner_;
};

// `draw N` draws the scene after every Nth frame, as a window would, until `draw 0`.
TEST_F(ScriptRunnerTest, DrawDrawsEveryNthFrameUntilTurnedOff) {
    run("launch\nframes 3\n");
    EXPECT_EQ(game_.draws, 0) << "nothing is drawn unless asked";
    // 9 frames at one draw in 3 add 3 draws.
    run("draw 3\nframes 9\n");
    EXPECT_EQ(game_.draws, 3);
    // 0.1 s is 6 frames at 60 a second, each drawn now, which brings the count from 3 to 9.
    run("draw 1\nwait 0.1\n");
    EXPECT_EQ(game_.draws, 9);
    run("draw 0\nframes 10\n");
    EXPECT_EQ(game_.draws, 9);
}

TEST_F(ScriptRunnerTest, LaunchSeedsBothGeneratorsTheSameWayEachTime) {
    // The script's own seed wins over the fixture's 5. One value has to reach both the game, as
    // launchedWith, and the engine's generator, which firstRandom samples.
    run("seed 9\nlaunch\nframes 1\n");
    float first = game_.firstRandom;
    EXPECT_EQ(game_.launchedWith, 9u);
    // Seeding again by hand and drawing once must repeat the number the game got at launch.
    engine::seedRandom(9);
    EXPECT_EQ(engine::random01(), first);
    EXPECT_EQ(events_.countSinceMark("scene", "FakeHost"), 1u);
}

TEST_F(ScriptRunnerTest, GesturesReachListenersFrameByFrame) {
    struct Case {
        const char* command;
        const char* heard;
        uint64_t frames;  // frames the command takes
    };
    // A tap takes one frame down and one up. Holding for 0.05 s is 3 frames, and the lift makes 4;
    // the drag covers 30,60 in the same 3 frames, so each move adds 10,20. Plain down, move, up
    // and cancel take no frame themselves, only their `frames 1` does. The button's middle is
    // 120,115, and the offset -20,5 turns that into 100,120.
    const Case cases[] = {
        {"tap 10 20", "b0@10,20 e0@10,20 ", 2},
        {"hold 10 20 0.05", "b0@10,20 e0@10,20 ", 4},
        {"drag 0 0 30 60 0.05", "b0@0,0 m0@10,20 m0@20,40 m0@30,60 e0@30,60 ", 4},
        {"down 2 5 5\nmove 2 6 6\nup 2 7 7\nframes 1", "b2@5,5 m2@6,6 e2@7,7 ", 1},
        {"down 1 5 5\nframes 1\ncancel 1 5 5\nframes 1", "b1@5,5 c1@5,5 ", 2},
        {"tap @//button", "b0@120,115 e0@120,115 ", 2},
        {"tap @//button+-20,5", "b0@100,120 e0@100,120 ", 2},
        {"key back", "k ", 1},
        {"key menu", "K ", 1},
    };
    run("launch\nframes 1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // One launched game serves all cases, so what was heard is cleared and frames are counted
        // from here.
        game_.heard.clear();
        uint64_t before = runner_->getFrame();
        run(c.command);
        EXPECT_EQ(game_.heard, c.heard);
        EXPECT_EQ(runner_->getFrame() - before, c.frames);
    }
    EXPECT_EQ(runner_->getFailed(), 0);
}

TEST_F(ScriptRunnerTest, MovesWithNoTimeBetweenArriveAsOneBatch) {
    // Has to come before the launch, which is when the game picks its listener.
    game_.batchListener = true;
    run("launch\nframes 1\ndown 0 1 1\ndown 1 2 2\nframes 1\n"
        "move 0 3 3\nmove 1 4 4\nframes 1\nmove 0 5 5\nframes 1\nmove 1 6 6\nframes 1\n");
    // Two moves before the same frame arrive together as B2; once a frame lies between them, each
    // makes a batch of its own.
    EXPECT_EQ(game_.heard, "B2 B1 B1 ");
}

TEST_F(ScriptRunnerTest, WaitRoundsToWholeFrames) {
    run("wait 1\n");
    EXPECT_EQ(runner_->getFrame(), 60u);
    // Each wait is rounded by itself, so both become one frame and 60 grows to 62. Added up first
    // they would be 1.044 frames and give only one.
    run("wait 0.009\nwait 0.0084\n");  // 0.54 and 0.504 of a frame
    EXPECT_EQ(runner_->getFrame(), 62u);
}

TEST_F(ScriptRunnerTest, ExpectationsPassAndFailWithFileLineAndValues) {
    run("launch\nframes 1\n"
        "expect node @//button tag == 7\n"           // 3 pass
        "expect node @//button worldx == 110\n"      // 4 pass: the anchor point in the world
        "expect node @//pic picture == btn.png\n"    // 5 pass
        "expect node @//%btn.png scalex == 2\n"      // 6 pass
        "expect node @//panel children == 1\n"       // 7 pass
        "expect node @//nothing exists == 0\n"       // 8 pass: absence can be expected
        "expect node @//#1111 type == FakeRoom\n"    // 9 pass
        "expect node @//button visible == false\n"   // 10 fail
        "expect node @//nothing x == 1\n"            // 11 fail
        "expect state GameOther.messions[1] == 1\n"  // 12 pass
        "expect state GameOther.messions[3] == 1\n"  // 13 fail: out of range
        "expect state room == FakeRoom\n"            // 14 pass
        "expect state director.scene == FakeHost\n"  // 15 pass
        "expect state GameData.face == null\n"       // 16 pass
        "expect state GameData.hairIndex > 5\n");    // 17 fail
    // A failed expectation does not end the script, so all 15 are judged.
    EXPECT_EQ(runner_->getPassed(), 11);
    EXPECT_EQ(runner_->getFailed(), 4);
    EXPECT_EQ(runner_->summary(), "11 passed, 4 failed");
    std::string d = diag_.str();
    EXPECT_NE(d.find("s.txt:10: expected node @//button visible == false, actual true"),
              std::string::npos)
        << d;
    // A missing node fails with its own wording rather than an actual value, though `exists == 0`
    // on the same path passes above.
    EXPECT_NE(
        d.find("s.txt:11: expected node @//nothing x == 1, actual no node matches @//nothing"),
        std::string::npos)
        << d;
    // The list has three entries, 0 to 2, so index 3 is reported like an unknown key.
    EXPECT_NE(d.find("s.txt:13: expected state GameOther.messions[3] == 1, actual no such key"),
              std::string::npos)
        << d;
    EXPECT_NE(d.find("s.txt:17: expected state GameData.hairIndex > 5, actual 2"),
              std::string::npos)
        << d;
}

TEST_F(ScriptRunnerTest, EventsAreCountedSinceTheLastMark) {
    // The launch's scene event falls before `mark a`, which is why scene events count as 0 below.
    run("launch\nframes 1\nmark a\nframes 1\n");
    // Logged from outside any script, between two runs, and still counted because the mark and the
    // events outlive a run.
    engine::log("hello");
    engine::log("hello");
    // With a text, only matching events count; without one, all events of that kind do. Here both
    // give 2, and `mark b` starts again from 0.
    run("expect events log hello == 2\nexpect events log == 2\nexpect events scene == 0\n"
        "mark b\nexpect events log hello == 0\n");
    EXPECT_EQ(runner_->getFailed(), 0) << diag_.str();
}

TEST_F(ScriptRunnerTest, APointThatMatchesNothingFailsAndTheRunGoesOn) {
    run("launch\nframes 1\ntap @//ghost\ndrag @//button @//ghost 0.1\nframes 2\n");
    // One failure for the tap and one for the drag, whose start exists but whose end does not.
    EXPECT_EQ(runner_->getFailed(), 2);
    EXPECT_NE(diag_.str().find("s.txt:3: no node matches @//ghost"), std::string::npos)
        << diag_.str();
    EXPECT_EQ(game_.heard, "");  // the drag never put its finger down
    // The failed gestures take no frames: 1 + 2 = 3.
    EXPECT_EQ(runner_->getFrame(), 3u);
}

TEST_F(ScriptRunnerTest, SetChangesPlainValuesAndRefusesOthers) {
    // No launch is needed, as `set` and `expect state` work on the game's values alone.
    // GameData.face exists but holds null, and Nobody.field does not exist, so FakeGame::set
    // refuses both.
    run("set GameData.hairIndex 4\nexpect state GameData.hairIndex == 4\n"
        "set GameData.face 1\nset Nobody.field 1\n");
    EXPECT_EQ(game_.state["GameData.hairIndex"], 4);
    // The one pass is the expectation that reads the new value back; a `set` that works adds
    // nothing to the count.
    EXPECT_EQ(runner_->getPassed(), 1);
    EXPECT_EQ(runner_->getFailed(), 2);
    EXPECT_NE(diag_.str().find("s.txt:4: cannot set Nobody.field"), std::string::npos);
}

TEST_F(ScriptRunnerTest, StateDumpHasEveryKeyAndTheGamesOwn) {
    // The folder `s` does not exist yet, so the dump has to create it.
    run("launch\nframes 1\ndump state s/state.json\n");
    nlohmann::json dump = readJson("s/state.json");
    for (const std::string& key : ScriptRunner::stateKeys()) EXPECT_TRUE(dump.contains(key)) << key;
    EXPECT_EQ(dump["director.timeScale"], 1.0);
    EXPECT_EQ(dump["room"], "FakeRoom");
    EXPECT_EQ(dump["audio.music"], nullptr);  // nobody gave it
    EXPECT_EQ(dump["GameData.hairIndex"], 2);
    // The event names the file as the script wrote it, relative to the output folder.
    EXPECT_EQ(events_.countSinceMark("file", "s/state.json"), 1u);
}

TEST_F(ScriptRunnerTest, TreeDumpAndShotAreWritten) {
    run("launch\nframes 1\ndump tree tree.json\nshot shot.png\n");
    nlohmann::json tree = readJson("tree.json");
    EXPECT_EQ(tree["type"], "Scene");
    EXPECT_EQ(tree["children"][0]["name"], "host");
    engine::RefPtr<engine::Image> image;
    {
        std::ifstream in(out_ / "shot.png", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        image = engine::Image::createWithEncoded(bytes.data(), bytes.size());
    }
    ASSERT_TRUE(image);
    // No window size was given, so this is the runner's default.
    EXPECT_EQ(image->getWidth(), 768);
    EXPECT_EQ(image->getHeight(), 1024);
    EXPECT_EQ(image->pixelAt(0, 0)[3], 255);  // opaque black behind the scene
    // One file event each for the tree and the shot.
    EXPECT_EQ(events_.countSinceMark("file"), 2u);
}

// The fake scene draws nothing, so its shot is opaque black; goldens are made to match or
// to differ from that.
TEST_F(ScriptRunnerTest, AShotIsComparedWithItsGoldenAndADifferenceIsPictured) {
    RunnerOptions options;
    // 800 pixels in all, so a single wrong one is 0.125%, between the two limits tried below.
    options.winSize = {40, 20};
    // Golden names in a script are relative to this folder, while shots go to the output folder.
    options.goldenDir = (out_ / "script").string();
    std::filesystem::create_directories(out_ / "script/goldens");
    engine::RefPtr<engine::Image> golden(engine::Image::create(40, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) golden->pixelAt(x, y)[3] = 255;
    golden->pixelAt(5, 5)[0] = 200;  // 1 of 800 pixels: within 0.2%, beyond 0.1%
    ASSERT_TRUE(golden->saveToFile((out_ / "script/goldens/black.png").string()));

    // The first shot allows 0.2% and passes. The second uses the defaults, a difference of 8 and
    // 0.1% of the pixels, and fails. The third allows a difference of 255, which no channel can
    // exceed, so no pixel counts as different.
    run("launch\nframes 1\n"
        "expect shot shots/a.png goldens/black.png 8 0.2%\n"
        "expect shot shots/b.png goldens/black.png\n"
        "expect shot shots/c.png goldens/black.png 255\n",
        options);
    EXPECT_EQ(runner_->getPassed(), 2);
    EXPECT_EQ(runner_->getFailed(), 1);
    EXPECT_NE(diag_.str().find("s.txt:4: shot shots/b.png differs from golden goldens/black.png: "
                               "1 of 800 pixels (0.125%) differ by more than 8, allowed 0.1%"),
              std::string::npos)
        << diag_.str();
    EXPECT_TRUE(std::filesystem::exists(out_ / "shots/a.png"));  // the actual, always
    ASSERT_TRUE(std::filesystem::exists(out_ / "shots/b.diff.png"));
    // A comparison that passes leaves no difference picture.
    EXPECT_FALSE(std::filesystem::exists(out_ / "shots/a.diff.png"));
    EXPECT_EQ(readPicture(out_ / "shots/b.diff.png")->pixelAt(5, 5)[1], 0);  // magenta
    EXPECT_EQ(events_.countSinceMark("file", "shots/b.diff.png"), 1u);
}

TEST_F(ScriptRunnerTest, RefreshingRewritesOnlyGoldensThatAreMissingOrNoLongerMatch) {
    RunnerOptions options;
    options.winSize = {8, 8};
    options.goldenDir = (out_ / "script").string();
    options.refreshGoldens = true;
    std::filesystem::create_directories(out_ / "script");
    engine::RefPtr<engine::Image> white(engine::Image::create(8, 8));
    // Opaque white, so it cannot match the black shot and has to be rewritten.
    std::fill(white->getData(), white->getData() + white->getDataLen(), 255);
    ASSERT_TRUE(white->saveToFile((out_ / "script/white.png").string()));

    // The second golden and its folder `new` do not exist, so refreshing has to create both.
    run("launch\nframes 1\nexpect shot a.png white.png\nexpect shot b.png new/black.png\n",
        options);
    EXPECT_EQ(runner_->getFailed(), 0) << diag_.str();
    // A refreshed golden counts as a passed expectation.
    EXPECT_EQ(runner_->getPassed(), 2);
    EXPECT_NE(diag_.str().find("s.txt:3: refreshed golden"), std::string::npos);
    EXPECT_NE(diag_.str().find("s.txt:4: refreshed golden"), std::string::npos);
    for (const char* name : {"white.png", "new/black.png"}) {
        engine::RefPtr<engine::Image> refreshed = readPicture(out_ / "script" / name);
        ASSERT_TRUE(refreshed) << name;
        // Both goldens now hold the opaque black of the shot, the white one included.
        EXPECT_EQ(refreshed->pixelAt(3, 3)[0], 0);
        EXPECT_EQ(refreshed->pixelAt(3, 3)[3], 255);
    }

    // A golden that still matches is left as it is, byte for byte.
    std::filesystem::last_write_time(
        out_ / "script/white.png",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back rather than computed, since the file system may round the time. Being an hour old,
    // it would visibly change on any rewrite.
    auto before = std::filesystem::last_write_time(out_ / "script/white.png");
    run("expect shot a.png white.png\n");
    EXPECT_EQ(std::filesystem::last_write_time(out_ / "script/white.png"), before);
    // Messages from the first run are still in diag_, but its expectations stood further down the
    // script, so this prefix can only come from the second run.
    EXPECT_EQ(diag_.str().find("s.txt:1: refreshed"), std::string::npos);
}

TEST_F(ScriptRunnerTest, BackgroundStopsTheLoopUntilForeground) {
    run("launch\nframes 1\nbackground\nframes 10\n");
    // Taken while in the background, after 10 host frames the engine did not see.
    uint64_t engineFrames = engine::Director::getInstance().getTotalFrames();
    run("frames 5\nforeground\nframes 2\nbanner\n");
    // The 5 frames before `foreground` do not reach the engine; the 2 after it do.
    EXPECT_EQ(engine::Director::getInstance().getTotalFrames(), engineFrames + 2);
    // 1 + 10 + 5 + 2 frames; the other commands, `banner` included, take none.
    EXPECT_EQ(runner_->getFrame(), 18u);  // host time goes on
    EXPECT_EQ(game_.banners, 1);
    EXPECT_EQ(events_.countSinceMark("app", "banner"), 1u);
}

}  // namespace
}  // namespace script

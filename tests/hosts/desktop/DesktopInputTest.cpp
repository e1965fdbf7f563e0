// The desktop host's window-free parts: fitting, mouse fingers, the recorder and
// synthetic input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "hosts/desktop/InputRecorder.h"
#include "hosts/desktop/MouseFingers.h"
#include "hosts/desktop/SyntheticInput.h"
#include "hosts/desktop/WindowFit.h"

using engine::Size;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Each case checks both directions, window size to picture rectangle and window point back to game
// point, so an error in scale or offset shows up in at least one of them.
TEST(WindowFitTest, KeepsTheAspectCentresAndMapsBackToGamePixels) {
    struct Case {
        int windowW, windowH;
        int x, y, w, h;
    };
    // Pillarbox: the height fits at scale 1, so the picture stays 768 wide and the spare 1000 -
    // 768 = 232 pixels split into 116 on each side. Letterbox: the width limits the scale to 384 /
    // 768 = 0.5, the height becomes 512, and (1000 - 512) / 2 = 244 pixels are left above and
    // below.
    const Case cases[] = {
        {768, 1024, 0, 0, 768, 1024},     // exact
        {1000, 1024, 116, 0, 768, 1024},  // pillarbox
        {384, 1000, 0, 244, 384, 512},    // letterbox, half size
    };
    for (const Case& c : cases) {
        WindowFit fit = WindowFit::fit(Size{768, 1024}, c.windowW, c.windowH);
        EXPECT_EQ(fit.x, c.x);
        EXPECT_EQ(fit.y, c.y);
        EXPECT_EQ(fit.width, c.w);
        EXPECT_EQ(fit.height, c.h);
        // The picture's top-left window corner is the game's top-left (0, H).
        Vec2 topLeft = fit.toGame(static_cast<float>(c.x), static_cast<float>(c.y));
        // Window y grows downwards while game y grows upwards, so the mapping has to flip as well
        // as scale: the picture's top edge gives 1024 and its bottom edge gives 0.
        EXPECT_FLOAT_EQ(topLeft.x, 0.f);
        EXPECT_FLOAT_EQ(topLeft.y, 1024.f);
        Vec2 bottomRight = fit.toGame(static_cast<float>(c.x + c.w), static_cast<float>(c.y + c.h));
        EXPECT_FLOAT_EQ(bottomRight.x, 768.f);
        EXPECT_FLOAT_EQ(bottomRight.y, 0.f);
    }
    // Points in the bars are clamped onto the picture.
    WindowFit fit = WindowFit::fit(Size{768, 1024}, 1000, 1024);
    // Window x 0 lies 116 pixels left of the picture at scale 1, so without clamping this would
    // come out as -116.
    EXPECT_FLOAT_EQ(fit.toGame(0, 0).x, 0.f);
}

TEST(WindowFitTest, TheWindowTakesNinetyPercentOfTheScreenKeepingTheAspect) {
    struct Case {
        int screenW, screenH, w, h;
    };
    // The side that limits the fit gets 90 percent and the other follows from the 3:4 shape. For
    // 1920x1080, 1080 * 0.9 = 972 and 972 * 768 / 1024 = 729. For 800x1280, 800 * 0.9 = 720 and
    // 720 * 1024 / 768 = 960; taking 90 percent of that height instead would give a window wider
    // than the screen.
    const Case cases[] = {
        {1920, 1080, 729, 972},    // landscape: the height decides, smaller than the game
        {2560, 1440, 972, 1296},   // larger than the game: it grows
        {800, 1280, 720, 960},     // portrait: the width decides
        {3840, 2160, 1458, 1944},  // 4K
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        fitWindowToScreen(Size{768, 1024}, c.screenW, c.screenH, &w, &h);
        EXPECT_EQ(w, c.w) << c.screenW << "x" << c.screenH;
        EXPECT_EQ(h, c.h) << c.screenW << "x" << c.screenH;
    }
}

// One callback from MouseFingers, kept by value so that the order, finger and position can be
// checked after the calls.
struct Emitted {
    TouchPhase phase;
    int finger;
    Vec2 at;
};

TEST(MouseFingersTest, OneFingerOrAMirroredPairWithTheModifier) {
    std::vector<Emitted> out;
    MouseFingers fingers([&](TouchPhase p, int f, const Vec2& at) { out.push_back({p, f, at}); });
    // Four calls give three events: Began, one Moved for the first motion, and Ended. The release
    // at a new position adds no Moved of its own before the Ended.
    fingers.press({100, 100}, false);
    fingers.motion({110, 100});
    fingers.motion({110, 100});  // no movement, no event
    fingers.release({120, 100});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].phase, TouchPhase::Began);
    EXPECT_EQ(out[2].phase, TouchPhase::Ended);

    out.clear();
    // With the modifier each press or motion gives two events, finger 0 and then finger 1, so
    // index 3 is the second finger's move. Its position is the mouse reflected through the press
    // point (100, 100): 2 * 100 - 130 = 70 and 2 * 100 - 90 = 110.
    fingers.press({100, 100}, true);
    fingers.motion({130, 90});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[3].finger, 1);
    EXPECT_EQ(out[3].at, (Vec2{70, 110}));
    // Cancelling ends both fingers, which takes the count from 4 to 6. The later release must
    // leave it there, or the game would hear an end for a touch that is already over.
    fingers.cancel();
    EXPECT_EQ(out.back().phase, TouchPhase::Cancelled);
    EXPECT_FALSE(fingers.isDown());
    fingers.release({0, 0});  // nothing down: nothing
    EXPECT_EQ(out.size(), 6u);
}

// Reads the whole file unchanged, line ends included, so recordings can be compared exactly. A
// file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(InputRecorderTest, WritesFrameGapsBeforeEachInputAndAtTheEnd) {
    std::string path = ::testing::TempDir() + "recording.txt";
    {
        // The inner scope destroys the recorder before the file is read back.
        InputRecorder recorder(path, 42, Size{768, 1024});
        ASSERT_TRUE(recorder.isOpen());
        recorder.launch();
        // Setting the frame writes nothing by itself; the gap since the last written frame comes
        // out just before the next input. Here that gives 90, then 95 - 90 = 5, and finish(120)
        // adds the last 25. Inputs on the same frame, such as the move after the down, get no
        // frames line between them.
        recorder.setFrame(90);
        recorder.touch(TouchPhase::Began, 0, {100.25f, 200.f});
        recorder.touch(TouchPhase::Moved, 0, {101.f, 200.f});
        recorder.setFrame(95);
        recorder.touch(TouchPhase::Ended, 0, {101.f, 200.f});
        recorder.backKey();
        recorder.banner();
        EXPECT_TRUE(recorder.finish(120));
    }
    EXPECT_EQ(
        readFile(path),
        "# Recorded by makeover; replay with makeover-script --size 768x1024\n"
        "seed 42\nlaunch\nframes 90\ndown 0 100.25 200\nmove 0 101 200\nframes 5\nup 0 101 200\n"
        "key back\nbanner\nframes 25\n");
}

// The driver takes at most a day of frames a line, so a longer pause is split.
TEST(InputRecorderTest, APauseLongerThanADayReplays) {
    std::string path = ::testing::TempDir() + "long-pause.txt";
    {
        InputRecorder recorder(path, 1, Size{768, 1024});
        recorder.launch();
        // Two full lines and a remainder of 5 show that the split repeats as often as needed and
        // that the remainder is kept. Losing it would make the back key replay too early.
        recorder.setFrame(InputRecorder::kMaxFramesPerLine * 2 + 5);
        recorder.backKey();
        EXPECT_TRUE(recorder.finish(InputRecorder::kMaxFramesPerLine * 2 + 5));
    }
    const std::string day = "frames " + std::to_string(InputRecorder::kMaxFramesPerLine) + "\n";
    EXPECT_NE(readFile(path).find("launch\n" + day + day + "frames 5\nkey back\n"),
              std::string::npos)
        << readFile(path);
}

TEST(InputRecorderTest, ARecordingThatCannotBeWrittenIsReported) {
    // This Linux device opens normally but refuses writes as if the disk were full. Output may sit
    // in a buffer until it is flushed, so finish is where the failure has to be reported.
    InputRecorder recorder("/dev/full", 1, Size{768, 1024});
    recorder.launch();
    EXPECT_FALSE(recorder.finish(10));
    EXPECT_FALSE(recorder.error().empty());
}

TEST(InputRecorderTest, NumbersReadBackToTheSameFloat) {
    // The comparison is exact on purpose: a rounded coordinate could make a replayed touch land
    // differently from the recorded one.
    for (float v : {0.1f, 123.456f, 1e-3f, 767.999f})
        EXPECT_EQ(std::stof(InputRecorder::number(v)), v);
}

TEST(SyntheticInputTest, ReadsEventsInFrameOrderAndRejectsBadLines) {
    // The press on frame 5 is written before the key on frame 3, yet the key must come out first,
    // so the events are ordered by frame and not by line. The comment and the blank line give no
    // events.
    SyntheticInput input =
        SyntheticInput::parse("# a comment\n5 press 10 20 ctrl\n3 key escape\n\n9 quit\n", "in");
    ASSERT_TRUE(input.error.empty()) << input.error;
    ASSERT_EQ(input.events.size(), 3u);
    EXPECT_EQ(input.events[0].kind, SyntheticEvent::Kind::Key);
    EXPECT_TRUE(input.events[1].modifier);

    // In turn these have no frame, too few coordinates, an unknown action, an unknown key, a
    // modifier on a release, a bad focus word, a trailing word, a negative frame and a frame in
    // exponent form.
    const char* bad[] = {
        "press 1 2\n",     "4 press 1\n",  "4 jump\n",  "4 key space\n", "4 release 1 2 ctrl\n",
        "4 focus maybe\n", "4 quit now\n", "-1 quit\n", "1e3 quit\n"};
    for (const char* text : bad) {
        SyntheticInput broken = SyntheticInput::parse(text, "in");
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the source name and line number.
        EXPECT_EQ(broken.error.rfind("in:1: ", 0), 0u) << text << " -> " << broken.error;
        EXPECT_TRUE(broken.events.empty());
    }
    // A folder gets its own message, so a mistyped path is not taken for an input file without
    // events.
    SyntheticInput folder = SyntheticInput::load(::testing::TempDir());
    EXPECT_NE(folder.error.find("is a folder"), std::string::npos) << folder.error;
}

}  // namespace

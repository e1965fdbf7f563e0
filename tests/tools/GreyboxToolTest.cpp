// The executable end to end: exit status and messages as the build sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "ToolTestSupport.h"

namespace greybox {
namespace {

namespace fs = std::filesystem;

// A status of -1 stands for a run that could not be started or did not end by a normal exit, so it
// never equals one of the tool's own exit codes.
struct ToolRun {
    int status = -1;
    std::string output;  // stdout and stderr together
};

class GreyboxToolTest : public testing::ScratchFolderTest {
protected:
    // The arguments go to the shell as they are, so they are split at spaces and the paths given
    // must contain none. Joining stderr to stdout lets a test compare everything the tool printed
    // as one text.
    ToolRun run(const std::string& arguments) const {
        ToolRun r;
        std::string command = std::string(GREYBOX_EXE) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
        // pclose waits for the tool and returns a wait status, not the exit code. The loop above
        // has read to the end of the output by then, so the tool cannot be blocked on a full pipe.
        int status = pclose(pipe);
        // WEXITSTATUS has a meaning only after a normal exit. A tool killed by a signal yields -1
        // and so cannot pass for a reported error.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
};

TEST_F(GreyboxToolTest, DrawsEveryPictureFromItsArtAndCopiesFiles) {
    // The range [1,3] turns one entry into brow1 to brow3, which share one drawing. Its {{color}}
    // is filled from two values in turn: brow1 gets #804020, brow2 #202020 and brow3 #804020
    // again. ball.png names no art but finds ball.svg by its stem, and old.png finds nothing.
    writeFile("pictures/face.json", R"({"pictures":[
        {"name":"brow%d.png","range":[1,3],"size":[120,40],"art":"face/brow.svg",
         "params":{"color":["#804020","#202020"]}},
        {"name":"ball.png","size":[30,30]},
        {"name":"old.png","size":[30,30]}]})");
    writeFile("art/face/brow.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="40">)"
              R"(<rect x="10" width="100" height="40" rx="8" fill="{{color}}"/></svg>)");
    writeFile("art/face/ball.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="30">)"
              R"(<circle cx="15" cy="15" r="15" fill="#2040E0"/></svg>)");
    writeFile("scenes/room.json", "{\"root\":{}}");
    // The copy list is a text file with one path per line.
    writeFile("list.txt", path("scenes/room.json") + "\n");
    ToolRun r = run("--out " + path("out") + " --art " + path("art") + " --stamp " + path("stamp") +
                    " --sheet " + path("sheet.png") + " --copy-list " + path("list.txt") + " " +
                    path("pictures/face.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    // Compared whole, so the warning about old.png must be the only output. It does not change the
    // exit status of 0.
    EXPECT_EQ(r.output,
              "greybox: warning: face.json: no art yet for 1 picture, drawn as placeholders: "
              "old.png\n");
    for (const char* name :
         {"brow1.png", "brow2.png", "brow3.png", "ball.png", "old.png", "room.json"})
        EXPECT_TRUE(fs::exists(path("out/") + name)) << name;
    // The range ends at 3 inclusive, and manifests and drawings are input that must not reach the
    // output folder.
    EXPECT_FALSE(fs::exists(path("out/brow4.png")));
    EXPECT_FALSE(fs::exists(path("out/face.json")));
    EXPECT_FALSE(fs::exists(path("out/brow.svg"))) << "art is drawn, not copied";

    auto brow = testing::decodePng(testing::readFile(path("out/brow2.png")));
    ASSERT_TRUE(brow);
    EXPECT_EQ(brow->getWidth(), 120);
    EXPECT_EQ(brow->getHeight(), 40);
    // The rectangle starts at x = 10, so x = 2 lies in the empty margin and must have an alpha of
    // 0. Channel 3 is alpha and channel 0 is red.
    EXPECT_EQ(brow->pixelAt(2, 20)[3], 0) << "the margin the drawing leaves";
    EXPECT_EQ(brow->pixelAt(60, 20)[0], 0x20) << "the second colour";
    auto third = testing::decodePng(testing::readFile(path("out/brow3.png")));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->pixelAt(60, 20)[0], 0x80) << "colours cycle over the range";

    auto ball = testing::decodePng(testing::readFile(path("out/ball.png")));
    ASSERT_TRUE(ball);
    // The corner is about 21 pixels from the centre of a circle with radius 15, so it stays
    // transparent.
    EXPECT_EQ(ball->pixelAt(0, 0)[3], 0);
    EXPECT_EQ(ball->pixelAt(15, 15)[3], 255);
    EXPECT_EQ(ball->pixelAt(15, 15)[0], 0x20) << "no label in the players' content";

    auto sheet = testing::decodePng(testing::readFile(path("sheet.png")));
    ASSERT_TRUE(sheet) << "the contact sheet";
    EXPECT_GT(sheet->getWidth(), 1000);
    // The placeholder's cell is framed in red; drawn pictures are not.
    int red = 0;
    for (int y = 0; y < sheet->getHeight(); ++y)
        for (int x = 0; x < sheet->getWidth(); ++x) {
            // Strong red with little green and blue. The art's own colours stay out of the count:
            // #804020 has a red of only 128, and the other fills have 32.
            const uint8_t* p = sheet->pixelAt(x, y);
            red += p[0] > 200 && p[1] < 60 && p[2] < 60;
        }
    // The count must lie between 360 and 2304, a wide band that allows for the thickness of the
    // frame but not for a red frame around every picture.
    EXPECT_GT(red, 4 * 90) << "one red frame";
    EXPECT_LT(red, 2 * 4 * 96 * 3) << "only one";
    // The sheet goes only to the path given for it and is no part of the content.
    EXPECT_FALSE(fs::exists(path("out/sheet.png")));
}

TEST_F(GreyboxToolTest, TheLabelledFlavourWritesNamesOnPictures) {
    writeFile("pictures/a.json", R"({"pictures":[{"name":"title.png","size":[200,60]}]})");
    writeFile("art/shell/title.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="60">)"
              R"(<rect width="200" height="60" fill="#FFFFFF"/></svg>)");
    // Both runs use the same manifest and art and differ only in --labels and the output folder,
    // so any difference between the pictures comes from the labels.
    ToolRun plain =
        run("--out " + path("plain") + " --art " + path("art") + " " + path("pictures/a.json"));
    ASSERT_EQ(plain.status, 0) << plain.output;
    ToolRun qa = run("--out " + path("qa") + " --art " + path("art") + " --labels " +
                     path("pictures/a.json"));
    ASSERT_EQ(qa.status, 0) << qa.output;
    auto white = testing::decodePng(testing::readFile(path("plain/title.png")));
    auto labelled = testing::decodePng(testing::readFile(path("qa/title.png")));
    // Both images must have decoded before the loop below reads their pixels.
    ASSERT_TRUE(white && labelled);
    int inkWhite = 0, inkLabelled = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            // The art is solid white, so a red channel below 128 can only come from lettering.
            // Each comparison adds 0 or 1. The labelled picture needs more than 100 such pixels,
            // which leaves the font and the text's position free.
            inkWhite += white->pixelAt(x, y)[0] < 128;
            inkLabelled += labelled->pixelAt(x, y)[0] < 128;
        }
    EXPECT_EQ(inkWhite, 0);
    EXPECT_GT(inkLabelled, 100);
}

TEST_F(GreyboxToolTest, ContentFaultsExitWithOneAndAClearMessage) {
    // The text breaks off before the entry, the list and the object are closed, which makes it
    // malformed JSON rather than a wrong manifest.
    writeFile("bad.json", R"({"pictures":[{"name":"a.png","size":[10,10])");
    writeFile("one.json", R"({"pictures":[{"name":"twin.png","size":[4,4]}]})");
    writeFile("two.json", R"({"pictures":[{"name":"tw%cn.png","range":[1,1],"size":[4,4]}]})");
    writeFile("three.json", R"({"pictures":[{"name":"twin.png","size":[4,4]}]})");

    ToolRun bad = run("--out " + path("out") + " " + path("bad.json"));
    EXPECT_EQ(bad.status, 1);
    // Only the start is compared, because the parser's own description follows the bracket.
    EXPECT_EQ(bad.output.rfind("greybox: error: bad.json: malformed JSON (", 0), 0u) << bad.output;

    // "%c" is a conversion other than the permitted %d, so the name is refused although the entry
    // has a range.
    ToolRun pattern = run("--out " + path("out") + " " + path("two.json"));
    EXPECT_EQ(pattern.status, 1);
    EXPECT_EQ(pattern.output,
              "greybox: error: two.json: pictures[0] name 'tw%cn.png' may hold one %d and no other "
              "conversion\n");

    // Each of these manifests is valid alone; the clash exists only when both are given. The
    // message names them in the order of the command line.
    ToolRun twins = run("--out " + path("out") + " " + path("one.json") + " " + path("three.json"));
    EXPECT_EQ(twins.status, 1);
    EXPECT_EQ(twins.output,
              "greybox: error: two sources for 'twin.png': one.json: pictures[0] and three.json: "
              "pictures[0]\n");

    ToolRun missing = run("--out " + path("out") + " " + path("nothere.json"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output,
              "greybox: error: cannot read manifest " + path("nothere.json") + "\n");

    // A drawing librsvg cannot read names its file; so does a stem found twice.
    writeFile("art/a/twin.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"");
    ToolRun svg = run("--out " + path("out") + " --art " + path("art") + " " + path("one.json"));
    EXPECT_EQ(svg.status, 1);
    EXPECT_EQ(svg.output.rfind("greybox: error: art/a/twin.svg: not a readable SVG (", 0), 0u)
        << svg.output;
    writeFile("art/b/twin.png", "png");
    // The broken twin.svg is still there, yet the message is about the two files: the art folder
    // is checked before anything is drawn.
    ToolRun twice = run("--out " + path("out") + " --art " + path("art") + " " + path("one.json"));
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.output,
              "greybox: error: two art files for 'twin': art/a/twin.svg and art/b/twin.png\n");

    // Nothing was written by any failed run but the one whose drawing failed, which stops
    // at the broken picture.
    EXPECT_FALSE(fs::exists(path("out/twin.png")));
}

// Each room keeps its own manifest; with --source, messages tell same-named ones apart.
TEST_F(GreyboxToolTest, ManifestsOfSeveralRoomsMeetInOneRoot) {
    writeFile("content/rooms/spa/pictures/room.json",
              R"({"pictures":[{"name":"mud.png","size":[4,4]}]})");
    writeFile("content/rooms/bag/pictures/room.json",
              R"({"pictures":[{"name":"bag1.png","size":[4,4]}]})");
    // Both manifests are called room.json, so the file name alone could not tell them apart in a
    // message.
    const std::string both = path("content/rooms/spa/pictures/room.json") + " " +
                             path("content/rooms/bag/pictures/room.json");
    ToolRun r = run("--out " + path("out") + " --source " + path("content") + " " + both);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(path("out/mud.png")));
    EXPECT_TRUE(fs::exists(path("out/bag1.png")));

    // Replaces the bag's manifest, so that both rooms now claim mud.png. The order in both stays
    // the same, which is why spa is named first.
    writeFile("content/rooms/bag/pictures/room.json",
              R"({"pictures":[{"name":"mud.png","size":[4,4]}]})");
    ToolRun twins = run("--out " + path("out") + " --source " + path("content") + " " + both);
    EXPECT_EQ(twins.status, 1);
    // With --source the manifests are named by their paths below that folder, where the tests
    // above show a bare file name.
    EXPECT_EQ(twins.output,
              "greybox: error: two sources for 'mud.png': rooms/spa/pictures/room.json: "
              "pictures[0] and rooms/bag/pictures/room.json: pictures[0]\n");
}

TEST_F(GreyboxToolTest, UsageErrorsExitWithTwo) {
    // In turn: no arguments, an option without its value, an unknown option, and a manifest
    // without --out. Status 2 sets a wrong command line apart from faulty content, which exits
    // with 1.
    for (const char* args : {"", "--out", "--bogus x", "m.json"}) {
        ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.output.find("usage: greybox --out DIR"), std::string::npos) << args;
    }
}

}  // namespace
}  // namespace greybox

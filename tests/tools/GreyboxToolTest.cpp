// The executable end to end: exit status and messages as the build sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "ToolTestSupport.h"

namespace greybox {
namespace {

namespace fs = std::filesystem;

// The status stays -1 when the tool could not be started or did not exit normally, which cannot be
// mistaken for the 0, 1 or 2 that the tests expect.
struct ToolRun {
    int status = -1;
    std::string output;  // stdout and stderr together
};

class GreyboxToolTest : public testing::ScratchFolderTest {
protected:
    // The command goes through the shell, which splits the arguments at spaces, so one string can
    // carry a whole command line.
    ToolRun run(const std::string& arguments) const {
        ToolRun r;
        // popen reads standard output only; the redirection brings the error messages into the
        // same pipe.
        std::string command = std::string(GREYBOX_EXE) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
        // pclose waits for the tool to end and returns its wait status, from which the exit code
        // has to be extracted. It comes after the pipe has been read to its end, so the tool can
        // finish writing first.
        int status = pclose(pipe);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
};

TEST_F(GreyboxToolTest, WritesEveryExpandedPictureAndCopiesFiles) {
    // The first entry is a pattern that expands to three pictures, the second a single one without
    // a label.
    writeFile("pictures/face.json", R"({"pictures":[
        {"name":"brow%d.png","range":[1,3],"size":[120,40],"color":"#804020FF","shape":"roundrect"},
        {"name":"ball.png","size":[30,30],"color":"#2040E0FF","shape":"ellipse","label":false}]})");
    writeFile("scenes/room.json", "{\"root\":{}}");
    // The copy list is a text file with one path per line.
    writeFile("list.txt", path("scenes/room.json") + "\n");
    ToolRun r = run("--out " + path("out") + " --stamp " + path("stamp") + " --copy-list " +
                    path("list.txt") + " " + path("pictures/face.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    // A successful run prints nothing.
    EXPECT_EQ(r.output, "");
    for (const char* name : {"brow1.png", "brow2.png", "brow3.png", "ball.png", "room.json"})
        EXPECT_TRUE(fs::exists(path("out/") + name)) << name;
    // The range [1,3] includes both ends and stops there. The manifest is only read, so it does
    // not appear among the outputs either.
    EXPECT_FALSE(fs::exists(path("out/brow4.png")));
    EXPECT_FALSE(fs::exists(path("out/face.json")));

    auto brow = testing::decodePng(testing::readFile(path("out/brow2.png")));
    ASSERT_TRUE(brow);
    EXPECT_EQ(brow->getWidth(), 120);
    EXPECT_EQ(brow->getHeight(), 40);
    EXPECT_EQ(brow->pixelAt(0, 0)[3], 0);  // rounded corner
    // The label: light ink on the dark fill somewhere in the middle row band.
    int labelPixels = 0;
    // The fill has red 0x80, so a red value above 0xC0 can only come from the lighter ink. Each
    // comparison adds 0 or 1, which makes the sum a pixel count.
    for (int y = 10; y < 30; ++y)
        for (int x = 0; x < 120; ++x) labelPixels += brow->pixelAt(x, y)[0] > 0xC0;
    EXPECT_GT(labelPixels, 20);

    auto ball = testing::decodePng(testing::readFile(path("out/ball.png")));
    ASSERT_TRUE(ball);
    // The corner of the square lies outside the ellipse and stays transparent, while the centre is
    // opaque.
    EXPECT_EQ(ball->pixelAt(0, 0)[3], 0);
    EXPECT_EQ(ball->pixelAt(15, 15)[3], 255);
    // No label: the centre is the plain fill.
    EXPECT_EQ(ball->pixelAt(15, 15)[0], 0x20);
}

TEST_F(GreyboxToolTest, ContentFaultsExitWithOneAndAClearMessage) {
    // The text breaks off before its brackets are closed, so it is not valid JSON. Only the start
    // of the message is compared, because the details in the parentheses come from the parser.
    writeFile("bad.json", R"({"pictures":[{"name":"a.png","size":[10,10],"color":"#00000")");
    writeFile("one.json", R"({"pictures":[{"name":"twin.png","size":[4,4],"color":"#000000FF"}]})");
    // The range is valid here, so the %c is what gets the name refused.
    writeFile(
        "two.json",
        R"({"pictures":[{"name":"tw%cn.png","range":[1,1],"size":[4,4],"color":"#000000FF"}]})");
    writeFile("three.json",
              R"({"pictures":[{"name":"twin.png","size":[4,4],"color":"#FFFFFFFF"}]})");

    ToolRun bad = run("--out " + path("out") + " " + path("bad.json"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.output.rfind("greybox: error: bad.json: malformed JSON (", 0), 0u) << bad.output;

    ToolRun pattern = run("--out " + path("out") + " " + path("two.json"));
    EXPECT_EQ(pattern.status, 1);
    EXPECT_EQ(pattern.output,
              "greybox: error: two.json: pictures[0] name 'tw%cn.png' may hold one %d and no other "
              "conversion\n");

    // Each of the two manifests is valid alone; the clash only arises when one run reads both. The
    // message names them by file name, without the folder.
    ToolRun twins = run("--out " + path("out") + " " + path("one.json") + " " + path("three.json"));
    EXPECT_EQ(twins.status, 1);
    EXPECT_EQ(twins.output,
              "greybox: error: two sources for 'twin.png': one.json: pictures[0] and three.json: "
              "pictures[0]\n");

    // A manifest that cannot be read is named by the full path, as it was given.
    ToolRun missing = run("--out " + path("out") + " " + path("nothere.json"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output,
              "greybox: error: cannot read manifest " + path("nothere.json") + "\n");

    // The manifest is a good one, so the font is the only thing that can fail.
    ToolRun font =
        run("--out " + path("out") + " --font " + path("none.ttf") + " " + path("one.json"));
    EXPECT_EQ(font.status, 1);
    EXPECT_EQ(font.output, "greybox: error: cannot load the font " + path("none.ttf") + "\n");

    // Nothing was written by any failed run.
    EXPECT_FALSE(fs::exists(path("out")));
}

// Each room keeps its own manifest; with --source, messages tell same-named ones apart.
TEST_F(GreyboxToolTest, ManifestsOfSeveralRoomsMeetInOneRoot) {
    writeFile("content/rooms/spa/pictures/room.json",
              R"({"pictures":[{"name":"mud.png","size":[4,4],"color":"#604020FF"}]})");
    writeFile("content/rooms/bag/pictures/room.json",
              R"({"pictures":[{"name":"bag1.png","size":[4,4],"color":"#C04080FF"}]})");
    // Both manifests are called room.json, so the file name alone could not tell them apart in a
    // message.
    const std::string both = path("content/rooms/spa/pictures/room.json") + " " +
                             path("content/rooms/bag/pictures/room.json");
    // The two rooms use different picture names and so share the output folder without a clash.
    ToolRun r = run("--out " + path("out") + " --source " + path("content") + " " + both);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(path("out/mud.png")));
    EXPECT_TRUE(fs::exists(path("out/bag1.png")));

    // Now the bag room claims mud.png as well. The message gives both paths relative to the
    // --source folder.
    writeFile("content/rooms/bag/pictures/room.json",
              R"({"pictures":[{"name":"mud.png","size":[4,4],"color":"#C04080FF"}]})");
    ToolRun twins = run("--out " + path("out") + " --source " + path("content") + " " + both);
    EXPECT_EQ(twins.status, 1);
    EXPECT_EQ(twins.output,
              "greybox: error: two sources for 'mud.png': rooms/spa/pictures/room.json: "
              "pictures[0] and rooms/bag/pictures/room.json: pictures[0]\n");
}

TEST_F(GreyboxToolTest, UsageErrorsExitWithTwo) {
    // In turn: no arguments, an option without its value, an unknown option, and a manifest
    // without --out. They exit with 2, which keeps a wrong call apart from faulty content, and
    // show the usage text.
    for (const char* args : {"", "--out", "--bogus x", "m.json"}) {
        ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.output.find("usage: greybox --out DIR"), std::string::npos) << args;
    }
}

}  // namespace
}  // namespace greybox

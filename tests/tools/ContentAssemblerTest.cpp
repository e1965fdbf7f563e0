/*
 * Collects pictures and source files in a ContentAssembler, writes them into a scratch folder and
 * checks the resulting bytes, file times and messages. Names are settled while adding: two sources
 * for one output name are refused there, before anything is written. Faults of reading and writing
 * appear only in write, which draws the pictures through the renderer, copies the files and
 * records the outcome in a stamp file. Several tests write twice into the same folder with a new
 * assembler each time, so whatever the second run knows of the first has to come from disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ContentAssembler.h"
#include "PictureRenderer.h"
#include "ToolTestSupport.h"
#include "tests/engine/support/FileSizeLimit.h"

namespace greybox {
namespace {

namespace fs = std::filesystem;

class ContentAssemblerTest : public testing::ScratchFolderTest {
protected:
    // The size of 10 by 6 is what the first test looks for in the decoded PNG. Tests of name
    // clashes pass their own source, since that text appears in the error.
    static GreyboxPicture makePicture(const std::string& name,
                                      const std::string& source = "m.json: pictures[0]") {
        GreyboxPicture picture;
        picture.name = name;
        picture.width = 10;
        picture.height = 6;
        picture.source = source;
        return picture;
    }
    PictureRenderer renderer_{nullptr, false};  // every picture a placeholder
};

TEST_F(ContentAssemblerTest, PicturesAndFilesLandFlatInTheRoot) {
    writeFile("src/scenes/room.json", "{}");
    writeFile("src/sounds/a.mp3", "ID3");
    writeFile("src/.gitkeep", "");
    ContentAssembler assembler;
    std::string error;
    ASSERT_TRUE(assembler.addPicture(makePicture("p.png"), &error));
    ASSERT_TRUE(assembler.addFile(path("src/scenes/room.json"), &error));
    ASSERT_TRUE(assembler.addFile(path("src/sounds/a.mp3"), &error));
    // Accepted without an error but not kept: four adds leave a size of 3, and no such file
    // reaches the output.
    ASSERT_TRUE(assembler.addFile(path("src/.gitkeep"), &error));
    EXPECT_EQ(assembler.size(), 3u);
    ASSERT_TRUE(assembler.write(path("out"), renderer_, path("stamp"), &error)) << error;

    // The folders scenes and sounds are dropped, and only the last part of each path names the
    // output. This is why names must be unique over all source folders.
    EXPECT_EQ(testing::readFile(path("out/room.json")),
              testing::readFile(path("src/scenes/room.json")));
    EXPECT_EQ(testing::readFile(path("out/a.mp3")).size(), 3u);
    EXPECT_FALSE(fs::exists(path("out/.gitkeep")));
    auto image = testing::decodePng(testing::readFile(path("out/p.png")));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 10);
    EXPECT_EQ(image->getHeight(), 6);
}

TEST_F(ContentAssemblerTest, TwoSourcesForOneNameAreAnError) {
    writeFile("a/x.png", "png");
    writeFile("b/y.json", "{}");
    writeFile("c/y.json", "{}");
    ContentAssembler assembler;
    std::string error;
    ASSERT_TRUE(assembler.addPicture(makePicture("x.png", "face.json: pictures[3]"), &error));
    // A refused add leaves the first source in place, so the next clash over x.png still names
    // face.json. The three refusals cover picture against picture, file against picture and file
    // against file.
    EXPECT_FALSE(assembler.addPicture(makePicture("x.png", "hair.json: pictures[0]"), &error));
    EXPECT_EQ(error, "two sources for 'x.png': face.json: pictures[3] and hair.json: pictures[0]");
    EXPECT_FALSE(assembler.addFile(path("a/x.png"), &error));
    EXPECT_EQ(error, "two sources for 'x.png': face.json: pictures[3] and " + path("a/x.png"));
    ASSERT_TRUE(assembler.addFile(path("b/y.json"), &error));
    EXPECT_FALSE(assembler.addFile(path("c/y.json"), &error));
    EXPECT_EQ(error, "two sources for 'y.json': " + path("b/y.json") + " and " + path("c/y.json"));
}

TEST_F(ContentAssemblerTest, StaleOutputsAreRemovedAndOthersLeftAlone) {
    writeFile("out/unrelated.txt", "mine");
    std::string error;
    {
        ContentAssembler first;
        ASSERT_TRUE(first.addPicture(makePicture("old.png"), &error));
        ASSERT_TRUE(first.addPicture(makePicture("kept.png"), &error));
        ASSERT_TRUE(first.write(path("out"), renderer_, path("stamp"), &error)) << error;
    }
    // Taken between the two writes, to be compared after the second.
    auto keptTime = fs::last_write_time(path("out/kept.png"));
    ContentAssembler second;
    ASSERT_TRUE(second.addPicture(makePicture("kept.png"), &error));
    ASSERT_TRUE(second.write(path("out"), renderer_, path("stamp"), &error)) << error;
    EXPECT_FALSE(fs::exists(path("out/old.png")));
    EXPECT_TRUE(fs::exists(path("out/unrelated.txt")));
    // Unchanged bytes are not rewritten.
    EXPECT_EQ(fs::last_write_time(path("out/kept.png")), keptTime);
    const std::vector<uint8_t> stamp = testing::readFile(path("stamp"));
    const std::string line(stamp.begin(), stamp.end());
    // A stamp line starts with the output's name, followed by a tab. One newline in all means one
    // entry, so old.png has left the stamp as well as the folder.
    EXPECT_EQ(line.substr(0, line.find('\t')), "kept.png");
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}

// What packs the content (the browser build's preloaded files) is rebuilt when the stamp
// changes: a picture whose bytes change under the same name changes it; an unchanged run
// leaves the stamp's file as it was.
TEST_F(ContentAssemblerTest, TheStampChangesWithWhatWasWrittenAndOnlyThen) {
    std::string error;
    // Every call uses a new assembler but the same output folder and stamp, like repeated builds.
    // The checks inside are EXPECTs because the lambda returns a value.
    auto writeWithWidth = [&](int width) {
        ContentAssembler assembler;
        GreyboxPicture picture = makePicture("p.png");
        picture.width = width;
        EXPECT_TRUE(assembler.addPicture(picture, &error));
        EXPECT_TRUE(assembler.write(path("out"), renderer_, path("stamp"), &error)) << error;
        return testing::readFile(path("stamp"));
    };
    const auto first = writeWithWidth(10);
    // Has to be read before the second run, which might otherwise have touched the file already.
    // The run with width 12 comes last because it is meant to replace the stamp.
    const auto firstTime = fs::last_write_time(path("stamp"));
    EXPECT_EQ(writeWithWidth(10), first);
    EXPECT_EQ(fs::last_write_time(path("stamp")), firstTime);
    EXPECT_NE(writeWithWidth(12), first);
}

TEST_F(ContentAssemblerTest, UnreadableSourceFailsTheWrite) {
    ContentAssembler assembler;
    std::string error;
    // Adding does not look at the file, so a missing one is accepted here and fails only when
    // write tries to read it.
    ASSERT_TRUE(assembler.addFile(path("missing.json"), &error));
    EXPECT_FALSE(assembler.write(path("out"), renderer_, "", &error));
    EXPECT_EQ(error, "cannot read " + path("missing.json"));
}

TEST_F(ContentAssemblerTest, AFullDiskKeepsTheOldFileWholeAndFailsTheWrite) {
    // Big enough to hold nothing of the new picture: the old bytes must survive.
    std::vector<uint8_t> old(64, 'o');
    writeFile("out/a.png", std::string(old.begin(), old.end()));
    ContentAssembler assembler;
    std::string error;
    GreyboxPicture big = makePicture("a.png");
    // Whatever the picture compresses to, it cannot fit in 32 bytes: a PNG's signature takes 8 and
    // its header chunk 25, which is 33 already.
    big.width = big.height = 256;
    ASSERT_TRUE(assembler.addPicture(big, &error));
    bool written = true;
    {
        engine::testing::FileSizeLimit limit(32);
        written = assembler.write(path("out"), renderer_, path("stamp"), &error);
    }
    EXPECT_FALSE(written);
    // rfind with position 0 tests for a prefix, leaving the rest of the message open.
    EXPECT_EQ(error.rfind("cannot write " + path("out/a.png"), 0), 0u) << error;
    EXPECT_EQ(testing::readFile(path("out/a.png")), old);
    // One entry in the folder means that a.png is alone and no half-written temporary file stayed
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("out")), fs::directory_iterator()), 1);
    // With no stamp after a failed write, nothing claims that the output is complete.
    EXPECT_FALSE(fs::exists(path("stamp")));
}

}  // namespace
}  // namespace greybox

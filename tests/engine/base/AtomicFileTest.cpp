/*
 * Checks that a file written through AtomicFile or writeFileAtomically appears whole or not at
 * all. Each test works in its own temporary folder and looks at two things afterwards: the
 * target's text, and the folder's entries, which would reveal a leftover temporary file. Failures
 * are provoked with a file size limit, with paths that cannot be written and with device files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/AtomicFile.h"
#include "tests/engine/support/FileSizeLimit.h"

namespace fs = std::filesystem;
using engine::AtomicFile;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "atomicfile-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer. Afterwards pattern holds the real folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Only the named files, no temporary left behind.
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to make comparisons
        // stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(AtomicFileTest, CommitReplacesTheTargetWhole) {
    const fs::path target = folder_ / "out.txt";
    std::ofstream(target) << "old";
    AtomicFile file(target.string());
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(file.write("new "));
    // The second write appends to the first, which the text after the commit shows.
    EXPECT_TRUE(file.write("text"));
    EXPECT_EQ(read(target), "old");  // nothing shows before the commit
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(read(target), "new text");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(AtomicFileTest, AbandonedFileLeavesTheTargetAsItWas) {
    const fs::path target = folder_ / "out.txt";
    std::ofstream(target) << "old";
    {
        AtomicFile file(target.string());
        ASSERT_TRUE(file.open());
        // Without a commit, the destructor at the closing brace has to discard this text.
        file.write("half");
    }
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(AtomicFileTest, FullDiskIsAFailureAndLeavesNothing) {
    const fs::path target = folder_ / "big.bin";
    std::string error;
    std::vector<char> bytes(64 * 1024, 'x');
    bool ok;
    {
        // The 65,536 bytes exceed the limit of 4,096, which plays the part of a full disk. The
        // inner scope keeps the limit to this one write, so the checks below run outside it.
        engine::testing::FileSizeLimit limit(4096);
        ok = engine::writeFileAtomically(target.string(), bytes.data(), bytes.size(), &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    // The target did not exist before, so neither a partial big.bin nor a temporary file may
    // remain.
    EXPECT_TRUE(entries().empty());
}

TEST_F(AtomicFileTest, UnwritableTargetsAreReported) {
    std::string error;
    // Three bad targets follow: a file in a folder that does not exist, a folder itself, and an
    // empty path.
    EXPECT_FALSE(
        engine::writeFileAtomically((folder_ / "missing" / "x.txt").string(), "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(engine::writeFileAtomically(folder_.string(), "x", &error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    EXPECT_FALSE(engine::writeFileAtomically("", "x", &error));
}

// A device cannot be renamed over: it is written in place, and /dev/full's error shows.
TEST_F(AtomicFileTest, DevicesAreWrittenInPlace) {
    std::string error;
    EXPECT_FALSE(engine::writeFileAtomically("/dev/full", "x", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    // Had the write gone through a rename, a regular file would now stand in place of the device.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(engine::writeFileAtomically("/dev/null", "x"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace

/*
 * Checks that ContentResolver hands out files below the content root and refuses names, search
 * folders and symbolic links that lead elsewhere. The fixture builds a small tree in which the
 * forbidden files really exist, so a refusal cannot be mistaken for a file that was not found. The
 * resolver is a process-wide singleton, so its root and search paths are saved before each test
 * and restored after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A content root with a sibling folder outside it, the resolver pointed at the root, and
// every log line collected; the resolver's settings come back after each test.
class ContentResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the folder after the test keeps tests that run at the same time out of each
        // other's files.
        base_ = fs::temp_directory_path() /
                (std::string("makeover-resolver-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted earlier run may have left files or links here, and creating an existing link
        // again would throw.
        fs::remove_all(base_);
        put("root/inside.txt");
        put("root/sub/deep.txt");
        put("outside/secret.txt");
        put("secret.txt");
        savedRoot_ = resolver().getContentRoot();
        savedPaths_ = resolver().getSearchPaths();
        resolver().setContentRoot((base_ / "root").string());
        // Search paths from before would add other places to look and could change what a name
        // resolves to.
        resolver().clearSearchPaths();
        setLogToStderr(false);
        sink_ = addLogSink([this](LogLevel, const std::string& line) { log_ += line + "\n"; });
    }
    void TearDown() override {
        removeLogSink(sink_);
        setLogToStderr(true);
        resolver().setContentRoot(savedRoot_);
        resolver().clearSearchPaths();
        // Added back one by one in their saved order, after the root they are relative to has been
        // restored.
        for (const std::string& path : savedPaths_) resolver().addSearchPath(path);
        fs::remove_all(base_);
    }
    static ContentResolver& resolver() { return ContentResolver::getInstance(); }
    // Each file contains its own path as text, so reading it shows which file a name really led
    // to.
    void put(const std::string& name) {
        fs::create_directories((base_ / name).parent_path());
        std::ofstream(base_ / name) << name;
    }
    // Both arguments are relative to base_, and the link itself holds the full path of its target.
    void link(const std::string& target, const std::string& at) {
        fs::create_symlink(base_ / target, base_ / at);
    }

    fs::path base_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::string log_;
    int sink_ = 0;
};

TEST_F(ContentResolverTest, NamesThatWouldLeaveTheRootAreRefusedAndLogged) {
    EXPECT_TRUE(resolver().resolve("inside.txt"));
    EXPECT_TRUE(resolver().resolve("sub/deep.txt"));
    const char* refused[] = {"../secret.txt",
                             "../outside/secret.txt",
                             "sub/../../secret.txt",
                             "/etc/hostname",
                             "sub\\deep.txt",
                             "./inside.txt",
                             "sub//deep.txt",
                             "sub/",
                             "",
                             "inside.txt\n"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the refusal of an earlier one cannot satisfy the check below.
        log_.clear();
        // The list mixes names that climb out, absolute names and names in an unusual form.
        // "./inside.txt" and "sub//deep.txt" would reach files inside the root, yet are refused
        // for their form.
        EXPECT_FALSE(resolver().resolve(name));
        EXPECT_NE(log_.find("refused"), std::string::npos) << log_;
    }
    // The root's own absolute path is no back door either.
    EXPECT_FALSE(resolver().resolve((base_ / "root/inside.txt").string()));
}

TEST_F(ContentResolverTest, SearchFoldersThatWouldLeaveTheRootAreRefused) {
    for (const char* folder : {"..", "../outside", "sub/../..", "/tmp", "sub/"}) {
        SCOPED_TRACE(folder);
        log_.clear();
        resolver().addSearchPath(folder);
        // A refused folder must not enter the list at all, or later lookups would go through it.
        EXPECT_TRUE(resolver().getSearchPaths().empty());
        EXPECT_NE(log_.find("refused search path"), std::string::npos) << log_;
    }
    resolver().addSearchPath((base_ / "outside").string());
    // The file exists in the outside folder, so finding it would mean the absolute search path had
    // been accepted.
    EXPECT_FALSE(resolver().resolve("secret.txt"));
    resolver().addSearchPath("sub");
    // An accepted folder is taken relative to the root, so a bare file name now resolves inside
    // sub.
    EXPECT_EQ(resolver().resolve("deep.txt"), (base_ / "root/sub/deep.txt").string());
}

TEST_F(ContentResolverTest, LinksThatLeadOutOfTheRootAreRefused) {
    link("outside/secret.txt", "root/link.txt");
    link("outside", "root/linkdir");
    link("outside", "root/out");
    link("root/sub/deep.txt", "root/near.txt");
    EXPECT_FALSE(resolver().resolve("link.txt"));
    // The name itself is harmless, so this refusal has to come from where the link points.
    EXPECT_NE(log_.find("leads out of the content root"), std::string::npos) << log_;
    // Here the link is a folder in the middle of the path and the last part is an ordinary file.
    EXPECT_FALSE(resolver().resolve("linkdir/secret.txt"));
    // "out" looks like a plain folder name, but through the link it would expose
    // outside/secret.txt.
    resolver().addSearchPath("out");
    EXPECT_FALSE(resolver().resolve("secret.txt"));
    EXPECT_FALSE(resolver().readBytes("link.txt"));

    // Links that stay inside are ordinary names, and a root reached through a link works.
    EXPECT_EQ(resolver().readText("near.txt"), "root/sub/deep.txt");
    link("root", "root-link");
    // The root's own path now contains a link, so a file's real location has to be judged against
    // the root's real location.
    resolver().setContentRoot((base_ / "root-link").string());
    EXPECT_EQ(resolver().readText("inside.txt"), "root/inside.txt");
    // The outward link stays refused under the linked root too.
    EXPECT_FALSE(resolver().resolve("link.txt"));
}

}  // namespace
}  // namespace engine

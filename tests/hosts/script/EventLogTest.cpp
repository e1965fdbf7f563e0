/*
 * Checks the event log both as a file of JSON lines and as a counter that scripts can query. A
 * record takes the frame set last, goes to the file if one is open, and is counted by kind and
 * subject until the next mark. The file appears under its final name only after a successful
 * close, so the tests close the log before they read it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "hosts/script/EventLog.h"
#include "tests/engine/support/FileSizeLimit.h"

namespace script {
namespace {

// Splits a file into lines without their line ends; a missing file gives an empty list.
std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(EventLog, WritesOneObjectALineWithTimeFrameAndKindFirst) {
    std::string path =
        (std::filesystem::temp_directory_path() / "makeover-EventLog.WritesOneObjectALine.jsonl")
            .string();
    {
        EventLog log;
        ASSERT_TRUE(log.open(path));
        log.setFrame(30);
        // The caller's own kind and frame must not replace those of the log. Frame 30 gives time
        // 0.5, at 60 frames a second.
        log.record("host", {{"method", "showAdmobJNI"}, {"kind", "forged"}, {"frame", 1}});
        log.record("log", {{"text", "bad \xff byte"}});
        EXPECT_FALSE(std::filesystem::exists(path)) << "in place only once closed";
        EXPECT_TRUE(log.close());
    }
    std::vector<std::string> got = lines(path);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], R"({"time":0.5,"frame":30,"kind":"host","method":"showAdmobJNI"})");
    // Invalid UTF-8 is replaced, never thrown.
    EXPECT_EQ(nlohmann::json::parse(got[1])["kind"], "log");
    std::filesystem::remove(path);
}

// A log that could not be written whole is reported at close and leaves no file behind.
TEST(EventLog, AFailedWriteIsReportedAtCloseAndLeavesNoLog) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "makeover-EventLog.FailedWrite";
    // Clears what an interrupted earlier run may have left, since the test ends by requiring an
    // empty folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "events.jsonl").string();
    EventLog log;
    ASSERT_TRUE(log.open(path));
    std::string error;
    bool closed;
    {
        // Ten lines of more than 50 bytes each are well past the 100 byte limit. The close happens
        // while the limit holds, because buffered output may reach the file only then; the limit
        // ends before the results are checked.
        engine::testing::FileSizeLimit limit(100);  // as if the disk filled after a line
        for (int i = 0; i < 10; ++i) log.record("log", {{"text", "a line of some length"}});
        closed = log.close(&error);
    }
    EXPECT_FALSE(closed);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    // An empty folder means that neither the log nor any temporary file beside it remains.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(folder);
}

TEST(EventLog, CountsByKindAndSubjectSinceTheLastMark) {
    EventLog log;  // no file: counting still works
    // The subject is the value of the field that subjectField names for the kind, here "file".
    // Without a subject all three sounds count; with "a.mp3" only two do.
    log.record("sound", {{"file", "a.mp3"}});
    log.record("sound", {{"file", "b.mp3"}});
    log.record("sound", {{"file", "a.mp3"}});
    log.record("scene", {{"layer", "StartScene"}});
    EXPECT_EQ(log.countSinceMark("sound"), 3u);
    EXPECT_EQ(log.countSinceMark("sound", "a.mp3"), 2u);
    EXPECT_EQ(log.countSinceMark("sound", "c.mp3"), 0u);
    EXPECT_EQ(log.countSinceMark("scene", "StartScene"), 1u);
    EXPECT_EQ(log.countSinceMark("music"), 0u);

    log.mark("next");
    EXPECT_EQ(log.countSinceMark("sound"), 0u);
    EXPECT_EQ(log.countSinceMark("mark"), 0u);  // the mark itself is not counted
    log.record("sound", {{"file", "a.mp3"}});
    EXPECT_EQ(log.countSinceMark("sound", "a.mp3"), 1u);
}

TEST(EventLog, SubjectFieldsByKind) {
    EXPECT_STREQ(EventLog::subjectField("host"), "method");
    EXPECT_STREQ(EventLog::subjectField("music"), "file");
    EXPECT_STREQ(EventLog::subjectField("log"), "text");
    EXPECT_STREQ(EventLog::subjectField("scene"), "layer");
    // A kind without a subject field gives null, so callers must check before using the result as
    // a string.
    EXPECT_EQ(EventLog::subjectField("other"), nullptr);
}

}  // namespace
}  // namespace script

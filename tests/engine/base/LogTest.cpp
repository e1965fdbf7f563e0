#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

using namespace engine;

namespace {

// Every missing-content line carries its kind to the sinks that ask for whole entries; the
// plain sinks still see the level and the line.
TEST(Log, MissingContentReachesTheSinksAsItsKind) {
    std::vector<LogKind> kinds;
    std::vector<std::string> plain;
    const int entries = addLogSink([&](const LogEntry& e) { kinds.push_back(e.kind); });
    const int lines = addLogSink([&](LogLevel, const std::string& line) { plain.push_back(line); });
    setLogToStderr(false);
    resetWarningsOnce();
    logMissing("IMAGE", "missing picture '%s'", "a.png");
    logMissingOnce("SKELETON", "k", "no bone '%s'", "b");
    logMissingOnce("SKELETON", "k", "no bone '%s'", "b");
    logWarning("AUDIO", "no audio device");
    removeLogSink(entries);
    removeLogSink(lines);
    setLogToStderr(true);
    EXPECT_EQ(kinds, (std::vector<LogKind>{LogKind::MissingContent, LogKind::MissingContent,
                                           LogKind::General}));
    EXPECT_EQ(plain, (std::vector<std::string>{"IMAGE: missing picture 'a.png'",
                                               "SKELETON: no bone 'b'", "AUDIO: no audio device"}));
}

}  // namespace

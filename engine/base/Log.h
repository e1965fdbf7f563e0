// Logging: printf-style lines to stderr and to every registered sink.
// The game's diagnostics are plain fixed lines ("banner:26"); engine failures use
// logWarning with a category ("IMAGE: cannot decode a.png"). A warning about content that
// was looked up and is not there (a picture, a scene file, a node, a skeleton, an animation,
// a sound) goes through logMissing and carries that kind, so a check can tell broken content
// from other warnings without reading the text. Hosts register a sink that writes each line
// into their event log.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning };
// What a warning is about; every missing-content line is a warning.
enum class LogKind { General, MissingContent };

struct LogEntry {
    LogLevel level;
    LogKind kind;
    const std::string& line;
};

using LogSink = std::function<void(LogLevel level, const std::string& line)>;
using LogEntrySink = std::function<void(const LogEntry& entry)>;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* category, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Logs only the first warning for each (category, key) pair, e.g. one line per missing
// file however often it is asked for.
void logWarningOnce(const char* category, const std::string& key, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The same for content that was looked up and is not there, or cannot be read.
void logMissing(const char* category, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void logMissingOnce(const char* category, const std::string& key, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Forgets which warnings were logged (tests start afresh).
void resetWarningsOnce();

// Returns an id for removeLogSink. A sink sees the level and the line, or the whole entry.
int addLogSink(LogSink sink);
int addLogSink(LogEntrySink sink);
void removeLogSink(int id);
// Echo to stderr (on by default); tests and the script driver turn it off.
void setLogToStderr(bool enabled);

}  // namespace engine

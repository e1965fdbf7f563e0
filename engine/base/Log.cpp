/*
 * Turns printf-style calls into finished lines and passes each to stderr and to the registered
 * sinks. The public functions format first, then hand the line to emit(), which does the delivery.
 * The sinks, the stderr switch and the record of once-only warnings live in one state object,
 * created on first use, so logging works even during static initialisation.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::map<int, LogEntrySink> sinks;
    int nextId = 1;
    bool toStderr = true;
    std::set<std::string> warnedOnce;
};

LogState& state() {
    static LogState s;
    return s;
}

// Measures first, then writes: the first vsnprintf uses up the argument list it is given, hence
// the copy. "banner:%d" with 26 measures 9, so the string gets 9 characters and the second call a
// limit of 10, the terminator included. A formatting error or empty result gives an empty line.
std::string formatLine(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string line(static_cast<size_t>(n), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    return line;
}

void emit(LogLevel level, LogKind kind, const std::string& line) {
    LogState& s = state();
    if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    // Copy: a sink may add or remove sinks.
    std::vector<LogEntrySink> sinks;
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    // The entry refers to the line rather than owning it, so a sink that keeps the text must copy
    // it.
    const LogEntry entry{level, kind, line};
    for (auto& sink : sinks) sink(entry);
}

std::string categorised(const char* category, const char* format, va_list args) {
    return std::string(category) + ": " + formatLine(format, args);
}

// The newline keeps pairs apart: "A" with "BC" and "AB" with "C" would otherwise share one record.
bool firstTime(const char* category, const std::string& key) {
    return state().warnedOnce.insert(std::string(category) + '\n' + key).second;
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    emit(LogLevel::Info, LogKind::General, line);
}

void logWarning(const char* category, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Warning, LogKind::General, categorised(category, format, args));
    va_end(args);
}

void logWarningOnce(const char* category, const std::string& key, const char* format, ...) {
    if (!firstTime(category, key)) return;
    va_list args;
    va_start(args, format);
    emit(LogLevel::Warning, LogKind::General, categorised(category, format, args));
    va_end(args);
}

void logMissing(const char* category, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogLevel::Warning, LogKind::MissingContent, categorised(category, format, args));
    va_end(args);
}

void logMissingOnce(const char* category, const std::string& key, const char* format, ...) {
    if (!firstTime(category, key)) return;
    va_list args;
    va_start(args, format);
    emit(LogLevel::Warning, LogKind::MissingContent, categorised(category, format, args));
    va_end(args);
}

void resetWarningsOnce() { state().warnedOnce.clear(); }

int addLogSink(LogEntrySink sink) {
    LogState& s = state();
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

int addLogSink(LogSink sink) {
    return addLogSink(
        LogEntrySink([sink = std::move(sink)](const LogEntry& e) { sink(e.level, e.line); }));
}

void removeLogSink(int id) { state().sinks.erase(id); }

void setLogToStderr(bool enabled) { state().toStderr = enabled; }

}  // namespace engine

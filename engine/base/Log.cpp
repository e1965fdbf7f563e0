/*
 * Formats printf-style messages into one string, then hands it to stderr and the registered sinks.
 * Settings, sinks and the record of warnings already given live in one shared state.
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
    std::map<int, LogSink> sinks;
    int nextId = 1;
    bool toStderr = true;
    std::set<std::string> warnedOnce;
};

LogState& state() {
    // Built on first use, so logging works even during static initialisation.
    static LogState s;
    return s;
}

std::string formatLine(const char* format, va_list args) {
    va_list copy;
    // Measuring consumes an argument list, so it runs on a copy and leaves args for the real
    // formatting.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // An empty result or a formatting error both yield an empty string.
    if (n <= 0) return {};
    std::string line(static_cast<size_t>(n), '\0');
    // The extra byte is for the terminator: "banner:26" measures 9 and needs 10.
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    return line;
}

void emit(LogLevel level, const std::string& line) {
    LogState& s = state();
    if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    // Copy: a sink may add or remove sinks.
    std::vector<LogSink> sinks;
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    // A sink removed during this loop still receives the current line; one added starts with the
    // next.
    for (auto& sink : sinks) sink(level, line);
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    emit(LogLevel::Info, line);
}

void logWarning(const char* category, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = std::string(category) + ": " + formatLine(format, args);
    va_end(args);
    emit(LogLevel::Warning, line);
}

void logWarningOnce(const char* category, const std::string& key, const char* format, ...) {
    // The newline keeps pairs apart: ("a", "bc") and ("ab", "c") would otherwise collide.
    if (!state().warnedOnce.insert(std::string(category) + '\n' + key).second) return;
    va_list args;
    va_start(args, format);
    std::string line = std::string(category) + ": " + formatLine(format, args);
    va_end(args);
    emit(LogLevel::Warning, line);
}

void resetWarningsOnce() { state().warnedOnce.clear(); }

int addLogSink(LogSink sink) {
    LogState& s = state();
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void removeLogSink(int id) { state().sinks.erase(id); }

void setLogToStderr(bool enabled) { state().toStderr = enabled; }

}  // namespace engine

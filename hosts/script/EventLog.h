// The run's event log: events.jsonl under the output folder, one JSON object a line with
// "time" (seconds of host time, whole frames of 1/60 s), "frame", "kind", "subject" and
// the event's own fields. It also keeps (kind, subject) in memory, so `expect events` can
// count what happened since the last mark.
//
// Kinds: "log" (subject: the line), "scene" (subject: class name of the new scene's
// first child), "file" (subject: the name under the output folder), "mark" (subject: the
// mark's name), and whatever other modules send through record(): "host" (subject: the
// host method's name), "sound" and "music" (subject: the file).
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace script {

class EventLog {
public:
    // Opens (truncates) the file; false when it cannot be written. Without a file the log
    // still counts events.
    bool open(const std::string& path);

    // The frame being run; events get this frame and its time.
    void setFrame(uint64_t frame) { frame_ = frame; }
    uint64_t getFrame() const { return frame_; }

    // The one entry point for every kind. `fields` is a JSON object added to the line
    // (keys time, frame, kind and subject are the log's own).
    void record(const std::string& kind, const std::string& subject,
                const nlohmann::json& fields = nlohmann::json::object());
    // Records a "mark" event; counting starts again after it.
    void mark(const std::string& name);
    // Events of `kind` (and of that subject, when given) since the last mark.
    size_t countSinceMark(const std::string& kind,
                          const std::optional<std::string>& subject = std::nullopt) const;

private:
    struct KindCount {
        size_t total = 0;
        std::map<std::string, size_t> bySubject;
    };
    std::ofstream file_;
    uint64_t frame_ = 0;
    // Since the last mark only: memory stays bounded by the distinct subjects of a stretch.
    std::map<std::string, KindCount> counts_;
};

}  // namespace script

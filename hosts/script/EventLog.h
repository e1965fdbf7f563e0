// The run's event log: events.jsonl under the output folder, one JSON object a line with
// "time" (seconds of host time, whole frames of 1/60 s), "frame", "kind" and the event's
// own fields. It also counts events by kind and subject in memory, so `expect events` can
// ask what happened since the last mark.
//
// The subject of an event is one of its fields, chosen by kind: "host" -> method,
// "sound" and "music" -> file, "log" -> text, "scene" -> layer, "file" -> name,
// "mark" -> name, "app" -> event, "failure" -> by. Other kinds have no subject.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/base/AtomicFile.h"

namespace script {

class EventLog {
public:
    // Starts the file; false when it cannot be written. Without a file the log still counts
    // events. Lines go to a temporary file beside it, which becomes `path` on close().
    bool open(const std::string& path);
    // Puts the file in place; false (with `error`) when any line could not be written.
    bool close(std::string* error = nullptr);

    // The frame being run; events get this frame and its time.
    void setFrame(uint64_t frame) { frame_ = frame; }
    uint64_t getFrame() const { return frame_; }

    // The one entry point for every kind, for the driver and for the modules that feed it
    // (audio, host bridge). `fields` is a JSON object; its keys time, frame and kind are
    // the log's own and are dropped.
    void record(const std::string& kind, const nlohmann::json& fields = nlohmann::json::object());
    // Records a "mark" event; counting starts again after it.
    void mark(const std::string& name);
    // Events of `kind` (and of that subject, when given) since the last mark.
    size_t countSinceMark(const std::string& kind,
                          const std::optional<std::string>& subject = std::nullopt) const;

    // Sees every line as it is recorded (the monkey checks the log is well-formed).
    void setObserver(std::function<void(const nlohmann::ordered_json&)> observer) {
        observer_ = std::move(observer);
    }

    // The field that names the subject of an event of `kind`, or null when it has none.
    static const char* subjectField(const std::string& kind);

private:
    struct KindCount {
        size_t total = 0;
        std::map<std::string, size_t> bySubject;
    };
    std::unique_ptr<engine::AtomicFile> file_;
    std::function<void(const nlohmann::ordered_json&)> observer_;
    uint64_t frame_ = 0;
    // Since the last mark only: memory stays bounded by the distinct subjects of a stretch.
    std::map<std::string, KindCount> counts_;
};

}  // namespace script

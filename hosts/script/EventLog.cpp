/*
 * Writes events as JSON lines and counts them in memory by kind and subject. record() builds the
 * line, updates the counters, writes and calls the observer; mark() goes through it, and
 * countSinceMark() reads only the counters. setFrame() has to come before the events of a frame,
 * since record() takes the frame and time from it.
 */
#include "hosts/script/EventLog.h"

#include <cstring>

#include "engine/base/AtomicFile.h"
#include "hosts/script/Compare.h"

namespace script {

bool EventLog::open(const std::string& path) {
    file_ = std::make_unique<engine::AtomicFile>(path);
    if (file_->open()) return true;
    // A null file_ is how record() and close() know that there is nothing to write.
    file_.reset();
    return false;
}

bool EventLog::close(std::string* error) {
    if (!file_) return true;
    const bool ok = file_->commit();
    // The text is copied out before reset() destroys the file that holds it.
    if (!ok && error) *error = file_->error();
    file_.reset();
    return ok;
}

const char* EventLog::subjectField(const std::string& kind) {
    static const std::pair<const char*, const char*> kFields[] = {
        {"host", "method"}, {"sound", "file"},  {"music", "file"},
        {"log", "text"},    {"scene", "layer"}, {"file", "name"},
        {"mark", "name"},   {"app", "event"},   {"failure", "by"},
    };
    for (const auto& [k, field] : kFields) {
        if (kind == k) return field;
    }
    return nullptr;
}

void EventLog::record(const std::string& kind, const nlohmann::json& fields) {
    // Ordered, so every line starts with time, frame and kind.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    // Frame 100 gives 1.6667.
    line["time"] = roundForDisplay(static_cast<double>(frame_) / 60.0);
    line["frame"] = frame_;
    line["kind"] = kind;
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (!line.contains(it.key())) line[it.key()] = it.value();
        }
    }
    KindCount& count = counts_[kind];
    ++count.total;
    if (const char* field = subjectField(kind)) {
        auto it = line.find(field);
        // A string subject is counted by its bare text and any other by its JSON, so layer 2 is
        // found under "2".
        if (it != line.end())
            ++count.bySubject[it->is_string() ? it->get<std::string>() : it->dump()];
    }
    if (file_) {
        // Invalid UTF-8 in a log line must not stop the run: replace it.
        file_->write(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
        file_->flush();  // a crash still leaves every line before it, under the temporary name
    }
    if (observer_) observer_(line);
}

void EventLog::mark(const std::string& name) {
    record("mark", {{"name", name}});
    // Cleared after recording, so the mark itself is not counted in the stretch it opens.
    counts_.clear();
}

size_t EventLog::countSinceMark(const std::string& kind,
                                const std::optional<std::string>& subject) const {
    auto it = counts_.find(kind);
    if (it == counts_.end()) return 0;
    // The total also includes events that lack their subject field, so it can exceed the sum over
    // subjects.
    if (!subject) return it->second.total;
    auto found = it->second.bySubject.find(*subject);
    return found == it->second.bySubject.end() ? 0 : found->second;
}

}  // namespace script

#include "hosts/script/EventLog.h"

#include "hosts/script/Compare.h"

namespace script {

bool EventLog::open(const std::string& path) {
    file_.open(path, std::ios::out | std::ios::trunc);
    return file_.is_open();
}

void EventLog::record(const std::string& kind, const std::string& subject,
                      const nlohmann::json& fields) {
    nlohmann::json line = nlohmann::json::object();
    line["time"] = roundForDisplay(static_cast<double>(frame_) / 60.0);
    line["frame"] = frame_;
    line["kind"] = kind;
    line["subject"] = subject;
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (!line.contains(it.key())) line[it.key()] = it.value();
        }
    }
    KindCount& count = counts_[kind];
    ++count.total;
    ++count.bySubject[subject];
    if (file_.is_open()) {
        // Invalid UTF-8 in a log line must not stop the run: replace it.
        file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        file_.flush();  // a crash still leaves every line before it
    }
}

void EventLog::mark(const std::string& name) {
    record("mark", name);
    counts_.clear();
}

size_t EventLog::countSinceMark(const std::string& kind,
                                const std::optional<std::string>& subject) const {
    auto it = counts_.find(kind);
    if (it == counts_.end()) return 0;
    if (!subject) return it->second.total;
    auto found = it->second.bySubject.find(*subject);
    return found == it->second.bySubject.end() ? 0 : found->second;
}

}  // namespace script

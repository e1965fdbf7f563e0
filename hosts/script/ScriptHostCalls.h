// The driver's record of the host-app calls the game makes (ads, alert, multi-touch
// switching, photo path, save, e-mail): every call the host bridge reports becomes a
// "host" event, every photo the host keeps a "file" event, every one it could not keep a "failure"
// event, and the host's state goes into the state dump. The answers themselves come from the hosts'
// shared HostServices; none of them calls back into the game: the banner callback comes only from
// the script's `banner` command.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
struct HostCallEvent;
}

namespace script {

class EventLog;

class ScriptHostCalls {
public:
    ScriptHostCalls(EventLog& events, std::string outDir);

    // The run's output folder: photos, album and outbox go below it.
    const std::string& outDir() const { return outDir_; }

    // A call the host bridge reported (answered or skipped).
    void observe(const engine::HostCallEvent& call);
    // A photo kept by the host (`by`: the host method that kept it).
    void fileWritten(const std::string& path, const std::string& by);
    // Saving or mailing a photo failed; nothing was kept.
    void fileFailed(const std::string& by, const std::string& reason);

    bool isBannerShown() const { return bannerShown_; }
    bool isMultiTouch() const { return multiTouch_; }
    int getAlerts() const { return alerts_; }
    int getInterstitials() const { return interstitials_; }
    // Adds the host's keys ("host.bannerShown" and the like) to a state dump.
    void addToStateDump(nlohmann::json& dump) const;

private:
    EventLog& events_;
    std::string outDir_;
    bool bannerShown_ = false;
    bool multiTouch_ = true;
    int alerts_ = 0;
    int interstitials_ = 0;
    int photosSaved_ = 0;
    int photosMailed_ = 0;
};

}  // namespace script

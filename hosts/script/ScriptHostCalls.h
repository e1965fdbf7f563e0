// The driver's answers to the host-app calls the game makes (ads, alert, multi-touch
// switching, photo path, save, e-mail). Every call is recorded as a "host" event; none
// of them calls back into the game: the banner callback comes only from the script's
// `banner` command. The photo path points into the output folder, so the pictures the
// game writes land beside the run's other outputs.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace script {

class EventLog;

class ScriptHostCalls {
  public:
    // The photo file, relative to the output folder.
    static constexpr const char* kPhotoName = "photos/photo.png";

    ScriptHostCalls(EventLog& events, std::string outDir);

    // Answers a static call by class, method and signature: the returned text for a
    // method that returns one (the photo path), "" for the others, and nothing (with a
    // warning in the log) for a method this host does not implement.
    std::optional<std::string> call(const std::string& className, const std::string& method,
                                    const std::string& signature);
    // The method names call() answers, for hosts that register them with a bridge.
    static const std::vector<std::string>& methods();

    bool isBannerShown() const { return bannerShown_; }
    bool isMultiTouch() const { return multiTouch_; }
    int getAlerts() const { return alerts_; }
    int getInterstitials() const { return interstitials_; }
    // Adds the host's keys ("host.bannerShown" and the like) to a state dump.
    void addToStateDump(nlohmann::json& dump) const;

  private:
    std::string photoPath() const;
    void recordPhoto(const char* method);

    EventLog& events_;
    std::string outDir_;
    bool bannerShown_ = false;
    bool multiTouch_ = false;
    int alerts_ = 0;
    int interstitials_ = 0;
    int photosSaved_ = 0;
    int photosMailed_ = 0;
};

}  // namespace script

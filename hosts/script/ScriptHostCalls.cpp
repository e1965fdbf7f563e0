/*
 * Turns host calls and photo results into event-log entries and keeps flags and counters beside
 * them. Calls enter through observe, photo results through fileWritten and fileFailed, and
 * addToStateDump copies the current values out, so a script can check either the log or the state.
 */
#include "hosts/script/ScriptHostCalls.h"

#include <filesystem>

#include "engine/host/HostBridge.h"
#include "hosts/script/EventLog.h"

namespace script {

ScriptHostCalls::ScriptHostCalls(EventLog& events, std::string outDir)
    : events_(events), outDir_(std::move(outDir)) {}

void ScriptHostCalls::observe(const engine::HostCallEvent& call) {
    // Callback reports are dropped here: they are neither logged nor counted.
    if (call.callback) return;
    nlohmann::json fields = {{"class", call.className},
                             {"method", call.method},
                             {"signature", call.signature},
                             {"handled", call.handled}};
    events_.record("host", fields);
    // A skipped call is logged but changes no state, so an unanswered showAdmobJNI leaves
    // bannerShown_ as it was.
    if (!call.handled) return;
    const std::string& m = call.method;
    if (m == "showAdmobJNI")
        bannerShown_ = true;
    else if (m == "hideAdmobJNI")
        bannerShown_ = false;
    else if (m == "showChartBoostJNI" || m == "showAdmobInterstitialAdJNI")
        ++interstitials_;
    else if (m == "showMessage")
        ++alerts_;
    else if (m == "setPointMuti")
        multiTouch_ = true;
    else if (m == "setPointSingle")
        multiTouch_ = false;
}

void ScriptHostCalls::fileWritten(const std::string& path, const std::string& by) {
    // The error code keeps relative from throwing; if no relative name can be made, the event
    // carries the full path as its name.
    std::error_code ec;
    std::string name = std::filesystem::relative(path, outDir_, ec).generic_string();
    events_.record("file", {{"name", ec ? path : name}, {"path", path}, {"by", by}});
    // Counted when the photo really is kept, not when the game asks.
    if (by == "savePrintScreen") ++photosSaved_;
    if (by == "sendEmailPrintScreen") ++photosMailed_;
}

void ScriptHostCalls::fileFailed(const std::string& by, const std::string& reason) {
    events_.record("failure", {{"by", by}, {"error", reason}});
}

void ScriptHostCalls::addToStateDump(nlohmann::json& dump) const {
    dump["host.bannerShown"] = bannerShown_;
    dump["host.multiTouch"] = multiTouch_;
    dump["host.alerts"] = alerts_;
    dump["host.interstitials"] = interstitials_;
    dump["host.photosSaved"] = photosSaved_;
    dump["host.photosMailed"] = photosMailed_;
}

}  // namespace script

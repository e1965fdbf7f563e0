#include "hosts/script/ScriptHostCalls.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/Log.h"
#include "hosts/script/EventLog.h"

namespace script {

ScriptHostCalls::ScriptHostCalls(EventLog& events, std::string outDir)
    : events_(events), outDir_(std::move(outDir)) {}

const std::vector<std::string>& ScriptHostCalls::methods() {
    static const std::vector<std::string> kMethods = {
        "showAdmobJNI", "hideAdmobJNI",  "showChartBoostJNI", "showAdmobInterstitialAdJNI",
        "showMessage",  "getSDPictures", "savePrintScreen",   "sendEmailPrintScreen",
        "setPointMuti", "setPointSingle"};
    return kMethods;
}

std::string ScriptHostCalls::photoPath() const {
    return (std::filesystem::path(outDir_) / kPhotoName).string();
}

void ScriptHostCalls::recordPhoto(const char* method) {
    // The game wrote the file before asking for it to be kept; say so when it is there.
    std::error_code ec;
    if (std::filesystem::is_regular_file(photoPath(), ec))
        events_.record("file", {{"name", kPhotoName}, {"path", photoPath()}, {"by", method}});
}

std::optional<std::string> ScriptHostCalls::call(const std::string& className,
                                                 const std::string& method,
                                                 const std::string& signature) {
    const auto& known = methods();
    if (std::find(known.begin(), known.end(), method) == known.end()) {
        engine::logWarning("HOST", "%s.%s%s is not implemented by the script host; skipped",
                           className.c_str(), method.c_str(), signature.c_str());
        return std::nullopt;
    }
    std::string result;
    if (method == "showAdmobJNI")
        bannerShown_ = true;
    else if (method == "hideAdmobJNI")
        bannerShown_ = false;
    else if (method == "showChartBoostJNI" || method == "showAdmobInterstitialAdJNI")
        ++interstitials_;
    else if (method == "showMessage")
        ++alerts_;
    else if (method == "setPointMuti")
        multiTouch_ = true;
    else if (method == "setPointSingle")
        multiTouch_ = false;
    else if (method == "getSDPictures") {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(photoPath()).parent_path(), ec);
        result = photoPath();
    }
    nlohmann::json fields = {{"class", className}, {"method", method}, {"signature", signature}};
    if (!result.empty()) fields["result"] = result;
    events_.record("host", fields);
    if (method == "savePrintScreen") {
        ++photosSaved_;
        recordPhoto("savePrintScreen");
    } else if (method == "sendEmailPrintScreen") {
        ++photosMailed_;
        recordPhoto("sendEmailPrintScreen");
    }
    return result;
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

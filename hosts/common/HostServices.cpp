#include "hosts/common/HostServices.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/input/EventDispatcher.h"
#include "game/app/HostClasses.h"
#include "hosts/common/AtomicFile.h"

namespace fs = std::filesystem;
using engine::HostBridge;
using engine::HostValue;

namespace {
using Args = std::vector<HostValue>;

std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 * 2);
    size_t lineLength = 0;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
        lineLength += 4;
        if (lineLength == 76) {  // MIME lines stay short
            out += "\r\n";
            lineLength = 0;
        }
    }
    if (lineLength) out += "\r\n";
    return out;
}

// Empty when the folder exists or was made; otherwise why not.
std::string ensureFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    return error ? "cannot create " + folder + ": " + error.message() : std::string();
}

std::optional<std::string> readBytes(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::string uniquePath(const std::string& folder, const std::string& stem,
                       const std::string& extension) {
    for (int n = 1;; ++n) {
        fs::path path = fs::path(folder) / (stem + std::to_string(n) + extension);
        if (!fs::exists(path)) return path.string();
    }
}
}  // namespace

void HostServices::install(HostFolders folders, HostCallbacks callbacks) {
    folders_ = std::move(folders);
    callbacks_ = std::move(callbacks);
    auto& bridge = HostBridge::getInstance();
    const char* helper = hostclasses::kHelper;
    auto voidCall = [&bridge, helper](const char* method, std::function<void()> action) {
        bridge.registerMethod(helper, method, "()V", [action](const Args&) {
            action();
            return HostValue{};
        });
    };
    voidCall("showAdmobJNI", [this] {
        bannerShown_ = true;
        if (callbacks_.bannerVisible) callbacks_.bannerVisible(true);
    });
    voidCall("hideAdmobJNI", [this] {
        bannerShown_ = false;
        if (callbacks_.bannerVisible) callbacks_.bannerVisible(false);
    });
    voidCall("showChartBoostJNI", [this] {
        if (callbacks_.interstitial) callbacks_.interstitial("chartboost");
    });
    voidCall("showAdmobInterstitialAdJNI", [this] {
        if (callbacks_.interstitial) callbacks_.interstitial("admob");
    });
    voidCall("showMessage", [this] {
        if (callbacks_.showAlert) callbacks_.showAlert();
    });
    voidCall("savePrintScreen", [this] { savePhoto(); });
    voidCall("sendEmailPrintScreen", [this] { emailPhoto(); });
    bridge.registerMethod(helper, "getSDPictures", "()Ljava/lang/String;",
                          [this](const Args&) { return HostValue{nextPhotoPath()}; });

    auto multiTouch = [](bool on) {
        return [on](const Args&) {
            engine::Director::getInstance().getEventDispatcher().setMultipleTouchEnabled(on);
            return HostValue{};
        };
    };
    bridge.registerMethod(hostclasses::kActivity, "setPointMuti", "()V", multiTouch(true));
    bridge.registerMethod(hostclasses::kActivity, "setPointSingle", "()V", multiTouch(false));
}

void HostServices::fail(const char* by, const std::string& why) {
    bool mail = std::string_view(by) == "sendEmailPrintScreen";
    engine::logWarning("HOST", "%s: %s", mail ? "e-mail not written" : "photo not saved",
                       why.c_str());
    if (callbacks_.fileFailed) callbacks_.fileFailed(by, why);
}

std::string HostServices::nextPhotoPath() {
    if (std::string why = ensureFolder(folders_.pictures); !why.empty())
        engine::logWarning("HOST", "photo path: %s", why.c_str());
    std::string path = uniquePath(folders_.pictures, "makeover-photo-", ".png");
    photoPaths_.push_back(path);
    return path;
}

void HostServices::savePhoto() {
    const char* by = "savePrintScreen";
    // The game writes the photo to the path it was given; no file there means it failed.
    std::optional<std::string> photo;
    if (!photoPaths_.empty()) photo = readBytes(photoPaths_.back());
    if (!photo) return fail(by, "no photo was written to save");
    if (std::string why = ensureFolder(folders_.album); !why.empty()) return fail(by, why);
    fs::path source = photoPaths_.back();
    std::string target = uniquePath(folders_.album, source.stem().string() + "-", ".png");
    if (std::string why = writeFileAtomically(target, *photo); !why.empty()) return fail(by, why);
    filesWritten_.push_back(target);
    if (callbacks_.fileWritten) callbacks_.fileWritten(target, by);
}

void HostServices::emailPhoto() {
    const char* by = "sendEmailPrintScreen";
    std::optional<std::string> photo;
    if (!photoPaths_.empty()) photo = readBytes(photoPaths_.back());
    if (!photo) return fail(by, "no photo was written to attach");
    if (std::string why = ensureFolder(folders_.outbox); !why.empty()) return fail(by, why);
    std::string target = uniquePath(folders_.outbox, "makeover-mail-", ".eml");
    std::vector<unsigned char> picture(photo->begin(), photo->end());
    std::string draft = mimeDraft(fs::path(photoPaths_.back()).filename().string(), picture);
    if (std::string why = writeFileAtomically(target, draft); !why.empty()) return fail(by, why);
    filesWritten_.push_back(target);
    if (callbacks_.fileWritten) callbacks_.fileWritten(target, by);
}

std::string HostServices::mimeDraft(const std::string& pictureName,
                                    const std::vector<unsigned char>& picture) {
    const std::string boundary = "makeover-boundary-7f3a";
    std::string out;
    out += "Subject: My makeover\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=utf-8\r\n\r\n";
    out += "Look at my makeover!\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: image/png; name=\"" + pictureName + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=\"" + pictureName + "\"\r\n\r\n";
    out += base64(picture);
    out += "--" + boundary + "--\r\n";
    return out;
}

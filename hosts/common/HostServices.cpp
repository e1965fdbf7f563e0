/*
 * Answers the game's host calls through the engine's bridge and carries out the ones that concern
 * photos. Installing registers lambdas that hold `this`, so the object must stay alive and in
 * place for as long as the bridge can call them. The photo-path call picks a free name and
 * remembers it; saving and e-mailing later take the last remembered path, check the file there and
 * write their result under another free name. Both end in one of two reports, success with the
 * path or failure with a reason.
 */
#include "hosts/common/HostServices.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Image.h"
#include "game/app/HostClasses.h"

namespace fs = std::filesystem;
using engine::HostBridge;
using engine::HostValue;

namespace {
using Args = std::vector<HostValue>;

// Packs three bytes into 24 bits and writes them as four 6-bit digits; missing bytes count as zero
// and their digits become '='. The single byte 77 gives digits 19 and 16, so "TQ==". Empty input
// gives an empty string.
std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three, plus a line break for each 57 bytes, which
    // fill one line of 76 characters. The break after a short last line is not counted; the string
    // grows for it.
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
    // Ends a short last line only: after a full line the count is back at zero, so 57 bytes get
    // one line break, not two.
    if (lineLength) out += "\r\n";
    return out;
}

// A folder that is already there is no error, so callers ask for it before each write.
bool ensureFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        engine::logWarning("HOST", "cannot create folder %s: %s", folder.c_str(),
                           error.message().c_str());
    return !error;
}

// The first free "<stem><n><extension>" in `folder`, or empty (logged) when the folder
// cannot be read: an unreadable folder or a looping link must not look like a free name.
std::string uniquePath(const std::string& folder, const std::string& stem,
                       const std::string& extension) {
    for (int n = 1; n < 1000000; ++n) {
        fs::path path = fs::path(folder) / (stem + std::to_string(n) + extension);
        std::error_code error;
        // The link itself is examined, not its target, so a dangling link counts as a taken name.
        // "No such file" is the one error that passes, since it means the name is free.
        fs::file_status status = fs::symlink_status(path, error);
        if (error && error != std::errc::no_such_file_or_directory) {
            engine::logWarning("HOST", "cannot look into %s: %s", folder.c_str(),
                               error.message().c_str());
            return {};
        }
        // Nothing is created here: until the file is written, asking again gives the same path.
        if (!fs::exists(status)) return path.string();
    }
    engine::logWarning("HOST", "no free file name left in %s", folder.c_str());
    return {};
}

// The whole file, or nothing when it cannot be read.
std::optional<std::vector<unsigned char>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A photo is handed on only when it decodes whole: a truncated PNG is not a photo.
bool isCompletePicture(const std::vector<unsigned char>& bytes) {
    // An empty file reads as an empty vector rather than as nothing, so it is ruled out before the
    // decoder sees it.
    return !bytes.empty() && engine::Image::createWithEncoded(bytes.data(), bytes.size());
}
}  // namespace

// Folders and callbacks are stored before the first registration, and the handlers look them up
// when called. Installing again replaces both but keeps the recorded paths and the banner flag.
void HostServices::install(HostFolders folders, HostCallbacks callbacks) {
    folders_ = std::move(folders);
    callbacks_ = std::move(callbacks);
    auto& bridge = HostBridge::getInstance();
    const char* helper = hostclasses::kHelper;
    // The action is copied into the registered handler, because it must outlive this call; the
    // empty value is the answer of a void method.
    auto voidCall = [&bridge, helper](const char* method, std::function<void()> action) {
        bridge.registerMethod(helper, method, "()V", [action](const Args&) {
            action();
            return HostValue{};
        });
    };
    voidCall("showAdmobJNI", [this] {
        // The flag changes before the callback runs, so a callback that asks bannerShown() gets
        // the new state. Here and below, an unset callback is skipped.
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
    bridge.registerMethod(helper, "getSDPictures", "()Ljava/lang/String;", [this](const Args&) {
        // No path is an answer the game handles: it writes nothing.
        std::optional<std::string> path = nextPhotoPath();
        return path ? HostValue{*path} : HostValue{};
    });

    // Builds one handler for each state. `on` is captured by value since it is gone once the outer
    // lambda returns.
    auto multiTouch = [this](bool on) {
        return [this, on](const Args&) {
            engine::Director::getInstance().getEventDispatcher().setMultipleTouchEnabled(on);
            if (callbacks_.multiTouch) callbacks_.multiTouch(on);
            return HostValue{};
        };
    };
    bridge.registerMethod(hostclasses::kActivity, "setPointMuti", "()V", multiTouch(true));
    bridge.registerMethod(hostclasses::kActivity, "setPointSingle", "()V", multiTouch(false));
}

// The path is recorded when it is handed out, before any photo exists there, so latestPhoto() has
// to check for the file.
std::optional<std::string> HostServices::nextPhotoPath() {
    if (!ensureFolder(folders_.pictures)) return std::nullopt;
    std::string path = uniquePath(folders_.pictures, "makeover-photo-", ".png");
    if (path.empty()) return std::nullopt;
    photoPaths_.push_back(path);
    if (callbacks_.photoPath) callbacks_.photoPath(path);
    return path;
}

// `by` is the host method's name; a name other than "savePrintScreen" is logged as e-mail.
void HostServices::failed(const std::string& by, const std::string& reason) {
    engine::logWarning("HOST", "%s: %s", by == "savePrintScreen" ? "save" : "e-mail",
                       reason.c_str());
    if (callbacks_.fileFailed) callbacks_.fileFailed(by, reason);
}

// Looks only at the last path handed out and never falls back to an earlier photo. A returned
// picture also means photoPaths_ is not empty, which both callers rely on when they use back().
std::optional<std::vector<unsigned char>> HostServices::latestPhoto(const std::string& by) {
    if (photoPaths_.empty()) {
        failed(by, "no photo was taken");
        return std::nullopt;
    }
    const std::string& path = photoPaths_.back();
    std::error_code error;
    if (!fs::exists(path, error)) {
        failed(by, "the photo " + path + " was not written");
        return std::nullopt;
    }
    std::optional<std::vector<unsigned char>> picture = readFile(path);
    if (!picture) {
        failed(by, "cannot read the photo " + path);
        return std::nullopt;
    }
    if (!isCompletePicture(*picture)) {
        failed(by, "the photo " + path + " is not a complete picture");
        return std::nullopt;
    }
    return picture;
}

void HostServices::savePhoto() {
    const char* by = "savePrintScreen";
    std::optional<std::vector<unsigned char>> picture = latestPhoto(by);
    if (!picture) return;
    if (!ensureFolder(folders_.album)) {
        failed(by, "cannot create the album folder " + folders_.album);
        return;
    }
    // The copy keeps the photo's name and adds its own number: makeover-photo-3.png is saved as
    // makeover-photo-3-1.png, and a second time as makeover-photo-3-2.png.
    fs::path source = photoPaths_.back();
    std::string target = uniquePath(folders_.album, source.stem().string() + "-", ".png");
    if (target.empty()) {
        failed(by, "cannot find a free name in " + folders_.album);
        return;
    }
    std::string error;
    if (!engine::writeFileAtomically(target, picture->data(), picture->size(), &error)) {
        failed(by, error);
        return;
    }
    written(target, by);
}

void HostServices::emailPhoto() {
    const char* by = "sendEmailPrintScreen";
    std::optional<std::vector<unsigned char>> picture = latestPhoto(by);
    if (!picture) return;
    if (!ensureFolder(folders_.outbox)) {
        failed(by, "cannot create the outbox folder " + folders_.outbox);
        return;
    }
    std::string target = uniquePath(folders_.outbox, "makeover-mail-", ".eml");
    if (target.empty()) {
        failed(by, "cannot find a free name in " + folders_.outbox);
        return;
    }
    std::string error;
    // Only the file name goes into the draft, without the folder it lies in.
    const std::string draft = mimeDraft(fs::path(photoPaths_.back()).filename().string(), *picture);
    if (!engine::writeFileAtomically(target, draft, &error)) {
        failed(by, error);
        return;
    }
    written(target, by);
}

// Recorded before the callback, which therefore already finds the path in filesWritten().
void HostServices::written(const std::string& path, const std::string& by) {
    filesWritten_.push_back(path);
    if (callbacks_.fileWritten) callbacks_.fileWritten(path, by);
}

std::string HostServices::mimeDraft(const std::string& pictureName,
                                    const std::vector<unsigned char>& picture) {
    // The hyphens are not in the base64 alphabet, so the encoded photo can never contain this
    // delimiter.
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
    // The encoded text ends with a line break, so the closing delimiter starts on a line of its
    // own, as MIME requires.
    out += base64(picture);
    out += "--" + boundary + "--\r\n";
    return out;
}

// What the host app does for the game, shared by every host: it answers each host call the
// game makes (ads, alert, multi-touch, photo path, save and e-mail) through the engine's
// host bridge. Photos are written by the game to the path handed out here; saving copies
// the latest photo into the album folder, e-mailing writes a MIME draft with the photo
// attached into the outbox folder. What a host shows (the alert, the banner strip) is
// left to its callbacks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct HostFolders {
    std::string pictures;  // where the game writes photos
    std::string album;     // saved photos
    std::string outbox;    // e-mail drafts
};

struct HostCallbacks {
    std::function<void()> showAlert;
    std::function<void(bool visible)> bannerVisible;
    std::function<void(const std::string& kind)> interstitial;
    // A photo saved into the album or mailed into the outbox; `by` is the host method.
    std::function<void(const std::string& path, const std::string& by)> fileWritten;
    // Saving or mailing failed: nothing was written; `reason` says why.
    std::function<void(const std::string& by, const std::string& reason)> fileFailed;
    // The path handed to the game for its next photo.
    std::function<void(const std::string& path)> photoPath;
    // The game allows several fingers at once, or only one again.
    std::function<void(bool enabled)> multiTouch;
};

class HostServices {
public:
    // Registers the handlers with the host bridge (replacing earlier ones).
    void install(HostFolders folders, HostCallbacks callbacks);

    const HostFolders& folders() const { return folders_; }
    // Paths handed out by the photo-path call, in order.
    const std::vector<std::string>& photoPaths() const { return photoPaths_; }
    // Files written by saving and e-mailing, in order.
    const std::vector<std::string>& filesWritten() const { return filesWritten_; }
    bool bannerShown() const { return bannerShown_; }

    // The MIME draft of an e-mail with `picture` attached (exposed for tests).
    static std::string mimeDraft(const std::string& pictureName,
                                 const std::vector<unsigned char>& picture);

private:
    std::optional<std::string> nextPhotoPath();
    // The latest photo's bytes when it is a complete picture; otherwise reports why not.
    std::optional<std::vector<unsigned char>> latestPhoto(const std::string& by);
    void savePhoto();
    void emailPhoto();
    void written(const std::string& path, const std::string& by);
    void failed(const std::string& by, const std::string& reason);

    HostFolders folders_;
    HostCallbacks callbacks_;
    std::vector<std::string> photoPaths_;
    std::vector<std::string> filesWritten_;
    bool bannerShown_ = false;
};

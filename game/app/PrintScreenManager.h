// Photos of the current room: the room host drawn into one shared render texture with the
// room's UI panels hidden, written once per screenshot as a PNG with alpha to the path the
// host app gives, then handed to the host to store in the album or send by e-mail.
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace engine {
class RenderTexture;
}

class PrintScreenManager {
public:
    // What the host is asked for after the file is written.
    static constexpr int kShareAlbum = 1;
    static constexpr int kShareEmail = 3;
    // The delay between queueing the file and the host call.
    static constexpr float kHandOverDelay = 0.2f;

    // Created on first use and kept for the whole run.
    static PrintScreenManager* getInstance();

    // A new screenshot of the room host in the shared texture. The room's UI panels stay
    // hidden afterwards; the photo layer shows them again when it closes.
    engine::RenderTexture* printScreen();
    void savePrintScreen();
    void sendEmailPrintScreen();
    void beginSavePrintScreen();
    // The delayed host call of the current share mode.
    void savePrintScreening();

    engine::RenderTexture* getShotTexture() const { return shotTexture.get(); }
    bool getIsSaved() const { return isSaved; }
    // Where the current screenshot's file stands: none asked for, queued, written, failed.
    enum class PhotoFile { kNone, kPending, kWritten, kFailed };
    PhotoFile getPhotoFile() const { return photoFile; }
    int getShareMode() const { return shareMode; }

private:
    PrintScreenManager() = default;
    void hideRoomPanels();
    static void onPhotoWritten(engine::RenderTexture*, const std::string& file, bool ok);

    engine::RefPtr<engine::RenderTexture> shotTexture;
    bool isSaved = false;
    int shareMode = kShareAlbum;
    PhotoFile photoFile = PhotoFile::kNone;
};

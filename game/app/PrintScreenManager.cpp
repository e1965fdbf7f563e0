#include "game/app/PrintScreenManager.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/HostClasses.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomTable.h"
#include "game/draw/DrawImageManager.h"

using namespace engine;

PrintScreenManager* PrintScreenManager::getInstance() {
    static PrintScreenManager* instance = new PrintScreenManager();
    return instance;
}

RenderTexture* PrintScreenManager::printScreen() {
    // A new picture has no file yet, so the next share press has to write one.
    isSaved = false;
    photoFile = PhotoFile::kNone;
    const Size win = Director::getInstance().getWinSize();
    const int width = static_cast<int>(win.width);
    const int height = static_cast<int>(win.height);
    // Made once; only a new run of the game in the same process with another window size
    // (tests, replays) needs a new one.
    if (!shotTexture || shotTexture->getPixelsWide() != width ||
        shotTexture->getPixelsHigh() != height) {
        if (shotTexture && shotTexture->getParent()) shotTexture->removeFromParent();
        shotTexture = RenderTexture::create(width, height);
        if (!shotTexture) return nullptr;
    }
    // The end of a stroke still queued belongs in the photo.
    if (DrawImageManager* paint = DrawImageManager::peekInstance()) paint->flushDrawImage();
    // Cleared, so the transparent parts of one photo never show the one before.
    shotTexture->beginWithClear(0.f, 0.f, 0.f, 0.f);
    GameScene* host = GameScene::gameScene;
    MenuLayer* menu = host ? host->menuLayer : nullptr;
    // The earlier state is put back after drawing, so a menu that was already hidden does not
    // appear.
    const bool menuWasVisible = menu && menu->isVisible();
    if (menu) menu->setVisible(false);
    // Must come before drawNode, or the panels would be in the picture. Unlike the menu they are
    // not restored here.
    hideRoomPanels();
    if (host)
        shotTexture->drawNode(host);
    else
        logWarning("PHOTO", "photo: no room host to draw; the screenshot is empty");
    shotTexture->end();
    if (menu) menu->setVisible(menuWasVisible);
    return shotTexture.get();
}

// Hides the first panels in order, as many as the room's entry says: 2 for the dress-up room hides
// uiNode1 and uiNode2 and leaves uiNode3. The bound of 3 keeps the index inside the array whatever
// the table holds.
void PrintScreenManager::hideRoomPanels() {
    GameMain* girlLayer = GameMain::gameMainInstance;
    if (!girlLayer) return;
    Node* const panels[] = {girlLayer->uiNode1, girlLayer->uiNode2, girlLayer->uiNode3};
    const int hidden = RoomTable::entry(GameScene::_houseIndex).photoHiddenPanels;
    for (int i = 0; i < hidden && i < 3; ++i)
        if (panels[i]) panels[i]->setVisible(false);
}

void PrintScreenManager::savePrintScreen() {
    // Set before the shared path starts; savePrintScreening reads the mode when the delay ends, so
    // the mode set last counts.
    shareMode = kShareAlbum;
    beginSavePrintScreen();
}

void PrintScreenManager::sendEmailPrintScreen() {
    shareMode = kShareEmail;
    beginSavePrintScreen();
}

void PrintScreenManager::beginSavePrintScreen() {
    // A second share of the same screenshot skips the path request and the write and goes straight
    // to the delayed host call.
    if (!isSaved) {
        std::optional<std::string> path = HostBridge::getInstance().callString(
            hostclasses::kHelper, "getSDPictures", "()Ljava/lang/String;");
        if (!path)
            logWarning("PHOTO", "photo: the host gave no photo path; nothing is written");
        else if (shotTexture && shotTexture->saveToFile(*path, onPhotoWritten))
            photoFile = PhotoFile::kPending;
    }
    if (Scene* running = Director::getInstance().getRunningScene()) {
        // The write is only queued above, so the host call waits kHandOverDelay. It runs for
        // repeat shares too, whether or not a file was queued this time.
        running->runAction(Sequence::create(
            DelayTime::create(kHandOverDelay),
            CallFunc::create([] { PrintScreenManager::getInstance()->savePrintScreening(); })));
    }
    isSaved = true;
}

// Static so that it can be passed as a plain callback; it reaches the state through the single
// instance.
void PrintScreenManager::onPhotoWritten(RenderTexture*, const std::string& file, bool ok) {
    PrintScreenManager* self = getInstance();
    self->photoFile = ok ? PhotoFile::kWritten : PhotoFile::kFailed;
    // A photo that never reached its file is written again on the next press.
    if (!ok) {
        self->isSaved = false;
        logWarning("PHOTO", "photo: cannot write %s", file.c_str());
    }
}

void PrintScreenManager::savePrintScreening() {
    const char* method = shareMode == kShareEmail ? "sendEmailPrintScreen" : "savePrintScreen";
    // The host is asked even when the picture never reached its file: it keeps only a
    // complete photo, and telling the player that nothing was kept is its job. Nothing
    // partial is at the path, since the write goes through a temporary file.
    if (photoFile == PhotoFile::kFailed)
        logWarning("PHOTO", "photo: the picture was not written; %s will find no photo", method);
    HostBridge::getInstance().callVoid(hostclasses::kHelper, method, "()V");
}

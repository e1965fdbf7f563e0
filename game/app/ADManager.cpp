/*
 * Passes ad and alert requests on to argument-free host methods by name, and shifts the menu once
 * the banner is up.
 */
#include "game/app/ADManager.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/host/HostBridge.h"
#include "game/app/GameScene.h"
#include "game/app/HostClasses.h"
#include "game/app/MenuLayer.h"

namespace {
void callHelper(const char* method) {
    engine::HostBridge::getInstance().callVoid(hostclasses::kHelper, method, "()V");
}
}  // namespace

void ADManager::showBanner() {
    engine::log("banner:26");
    callHelper("showAdmobJNI");
}

void ADManager::hideBanner() {
    engine::log("banner:37");
    callHelper("hideAdmobJNI");
}

void ADManager::showCBInterstial() {
    engine::log("banner:48");
    callHelper("showChartBoostJNI");
}

void ADManager::showAmobInterstial() { callHelper("showAdmobInterstitialAdJNI"); }

void ADManager::showAlert() { callHelper("showMessage"); }

void ADManager::bannerCallBack() {
    // Scales a 120-unit offset from a 1024-high layout: a 1024-high window gives -120, a 2048-high
    // one -240.
    float y = -120.f * engine::Director::getInstance().getWinSize().height / 1024.f;
    GameScene* host = GameScene::gameScene;
    if (host && host->menuLayer) {
        host->menuLayer->setPositionY(y);
        engine::log("callback if");
    } else {
        engine::log("callback else");
    }
    // Stored in both branches, so the offset is kept even when there is no menu to move yet.
    GameScene::menuOffY = y;
}

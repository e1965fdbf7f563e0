#include "game/app/AppDelegate.h"

#include <ctime>

#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/particle/ParticleNodeType.h"
#include "game/app/ADManager.h"
#include "game/app/GameSoundManager.h"
#include "game/app/HostClasses.h"
#include "game/app/LogoMediator.h"

void AppDelegate::initGLContextAttrs() {
    engine::Director::getInstance().setContextAttributes(
        engine::ContextAttributes{8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = engine::Director::getInstance();
    if (!director.hasView()) director.setView(engine::View{"My Game", director.getWinSize()});

    // Seeds srand48 and the engine's generator alike; a host that wants a repeatable run
    // reseeds after this.
    engine::seedRandom(static_cast<uint64_t>(std::time(nullptr)));

    engine::HostBridge::getInstance().registerCallback(hostclasses::kBannerCallback,
                                                       [] { ADManager::bannerCallBack(); });
    // One finger at a time, as after leaving the spa (the one room that asks for more), so
    // no room behaves differently for whether the spa was visited.
    engine::HostBridge::getInstance().callVoid(hostclasses::kActivity, "setPointSingle", "()V");
    // The UI files of the rooms hold particle systems.
    engine::registerParticleNodeType();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);
    director.runWithScene(LogoMediator::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
    GameSoundManager::getInstance()->DidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
    GameSoundManager::getInstance()->WillEnterForeground();
}

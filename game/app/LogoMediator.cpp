/*
 * Shows the splash picture on its own scene and hands over to the title scene through one timed
 * action, with no touch handling in between.
 */
#include "game/app/LogoMediator.h"

#include <algorithm>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "game/app/ADManager.h"
#include "game/app/StartScene.h"

using namespace engine;

Scene* LogoMediator::createScene() {
    Scene* scene = Scene::create();
    scene->addChild(LogoMediator::create());
    return scene;
}

LogoMediator* LogoMediator::create() { return createAutoreleased<LogoMediator>(); }

bool LogoMediator::init() {
    if (!Layer::init()) return false;
    // Keeps the ad banner off the splash; init does not show it again.
    ADManager::hideBanner();

    Size win = Director::getInstance().getWinSize();
    Sprite* logo = Sprite::create("Default.png");
    logo->setPosition(win.width / 2, win.height / 2);
    // The larger ratio wins, so a picture of 640 by 960 covers both window sides: 768 by 1024
    // gives max(1.2, 1.07) = 1.2.
    logo->setScale(std::max(win.width / 640.f, win.height / 960.f));
    addChild(logo);

    runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([] {
                                   Director::getInstance().replaceScene(
                                       StartScene::createScene(false));
                               })));
    return true;
}

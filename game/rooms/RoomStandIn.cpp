/*
 * A room layer that draws nothing itself and hands touches to the menu layer of the current
 * GameScene.
 */
#include "game/rooms/RoomStandIn.h"

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"

using namespace engine;

bool RoomStandIn::init() { return Layer::init(); }

void RoomStandIn::onEnter() {
    Layer::onEnter();
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [](Touch* touch, Event*) {
        // Looked up on every touch rather than captured, so a missing host or menu layer simply
        // leaves the touch unclaimed.
        GameScene* host = GameScene::gameScene;
        if (!host || !host->menuLayer) return false;
        if (host->menuLayer->menuButton(touch, false, host->menuFlag, host->menuHasBack))
            return true;
        // Reached only when the first call returned false; this result is ignored and the touch
        // stays unclaimed either way.
        host->menuLayer->menuButton(touch, true, host->menuFlag, host->menuHasBack);
        return false;
    };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches,
                                                                                        this);
}

/*
 * Listens for touches from the moment the room is entered and passes each new one to the current
 * room host, whose answer decides whether it is taken.
 */
#include "support/RoomStandIn.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "game/mediators/RoomHost.h"

using namespace engine;

bool RoomStandIn::init() { return Layer::init(); }

void RoomStandIn::onEnter() {
    Layer::onEnter();
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [](Touch* touch, Event*) {
        RoomHost* host = RoomHost::current();
        // The host is looked up at every touch, not kept from onEnter, so a touch that comes while
        // there is none is simply declined.
        if (!host) return false;
        return host->offerTouchToMenu(touch);
    };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches,
                                                                                        this);
}

void RoomStandIn::skipped(const char* step) {
    logWarningOnce("MENU", step, "menu: the room for %s is not built; step skipped", step);
}

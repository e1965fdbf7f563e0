/*
 * Supplies building blocks that a card calls at different points of its life, and keeps no state
 * between calls. The nodes become children of the card, so the raw pointers handed back are good
 * only as long as the card keeps those children.
 */
#include "game/mission/MessionCard.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/Sprite.h"
#include "game/mediators/GameReaderManager.h"
#include "game/mediators/RoomHost.h"

using namespace engine;

Sprite* createMessionDimmer(const Size& win) {
    Sprite* dimmer = Sprite::create("background.png");
    if (!dimmer) dimmer = Sprite::create();
    const Size picture = dimmer->getContentSize();
    dimmer->setAnchorPoint({0.5f, 0.5f});
    dimmer->setPosition({win.width / 2, win.height / 2});
    // The scale is window size over picture size: a 1 by 1 picture on a 960 by 640 window gets 960
    // and 640. An empty sprite has size 0, so the window size is used directly and nothing is
    // divided by zero.
    dimmer->setScale(picture.width > 0 ? win.width / picture.width : win.width,
                     picture.height > 0 ? win.height / picture.height : win.height);
    dimmer->setOpacity(0);
    return dimmer;
}

MessionCardLayers addMessionCardLayers(Node* card, const char* what) {
    const Size win = Director::getInstance().getWinSize();
    MessionCardLayers layers;
    layers.dimmer = createMessionDimmer(win);
    card->addChild(layers.dimmer);
    card->setContentSize(win);
    layers.panel = GameReaderManager::getNodeReaderFile("renwu.csb", "center", 0);
    if (!layers.panel) {
        logMissing("MISSION", "renwu.csb has no panel; %s shows nothing", what);
        // The empty node keeps the panel pointer non-null, so cards can scale it and run actions
        // on it without checking.
        layers.panel = Node::create();
    }
    card->addChild(layers.panel);
    return layers;
}

EventListener* swallowMessionTouches(Node* card, std::function<bool(Touch*, Event*)> began) {
    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = std::move(began);
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches,
                                                                                        card);
    return touches;
}

void showMenuButtons(bool show) {
    if (RoomHost* host = RoomHost::current()) host->showMenuButtons(show);
}

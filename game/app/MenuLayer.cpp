#include "game/app/MenuLayer.h"

#include "game/app/GameScene.h"

int MenuLayer::menuButton(engine::Touch*, bool, bool, bool) {
    setPositionY(GameScene::menuOffY);
    return 0;
}

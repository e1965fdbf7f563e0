#include "game/app/GameMain.h"

#include "engine/director/Director.h"
#include "game/app/GameScene.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"

using engine::Node;

GameMain* GameMain::gameMainInstance = nullptr;

GameMain* GameMain::create() { return engine::createAutoreleased<GameMain>(); }

GameMain::~GameMain() {
    if (gameMainInstance == this) gameMainInstance = nullptr;
}

Node* GameMain::addFromFile(const char* file, const char* child, int placement) {
    Node* node = GameReaderManager::getNodeReaderFile(file, child, placement);
    if (node) addChild(node);
    return node;
}

bool GameMain::init() {
    if (!Layer::init()) return false;
    houseIndex = GameScene::_houseIndex;
    switch (houseIndex) {
        case HOUSE_DRESSUP:
        case HOUSE_SHOW: {
            // The room builds the girl inside this node.
            engine::Size win = engine::Director::getInstance().getWinSize();
            girlNode = Node::create();
            girlNode->setScale(GameOther::getWindowBigScale());
            girlNode->setAnchorPoint({0.5f, 0.5f});
            girlNode->setPosition(win.width / 2, win.height / 2);
            addChild(girlNode);
            break;
        }
        case HOUSE_SPA:
            girlNode = addFromFile("mask.csb", "center", 1);
            break;
        case HOUSE_MAKEUP:
            girlNode = addFromFile("makeup.csb", "center", 1);
            break;
        case HOUSE_PURSE:
            girlNode = addFromFile("bag.csb", "center", 1);
            uiNode1 = addFromFile("bag_seban.csb", "right_center", 0);
            uiNode2 = addFromFile("bag_ui.csb", "bottom", 2);
            uiNode3 = addFromFile("bag_ui2.csb", "left_center", 0);
            break;
        default:
            break;  // the street: no girl
    }
    gameMainInstance = this;
    return true;
}

void GameMain::setEyesClosed(bool closed) {
    Node* zangwu = GameReaderManager::getNodeFromParent(girlNode, "zangwu");
    if (Node* mask = GameReaderManager::getNodeFromParent(zangwu, "biyan_mask"))
        mask->setVisible(closed);
}

void GameMain::Renwuzhengyan() { setEyesClosed(false); }

void GameMain::RenwuBiyan() { setEyesClosed(true); }

/*
 * Builds the node a room works on and its panels as the room's table entry directs, and shuts or
 * opens the girl's eyes by showing or hiding a mask. The house comes from GameScene's static,
 * which must be set before create. GameScene then passes girlNode to the room's factory, so this
 * layer has to be built before the room.
 */
#include "game/app/GameMain.h"

#include "engine/director/Director.h"
#include "game/app/GameScene.h"
#include "game/app/RoomTable.h"
#include "game/mediators/GameOther.h"
#include "game/mediators/GameReaderManager.h"
#include "game/state/GameStatic.h"

using engine::Node;

GameMain* GameMain::gameMainInstance = nullptr;
const StaticReset kReset{[] { GameMain::gameMainInstance = nullptr; }};

GameMain* GameMain::create() { return engine::createAutoreleased<GameMain>(); }

GameMain::~GameMain() {
    if (gameMainInstance == this) gameMainInstance = nullptr;
}

Node* GameMain::addFromFile(const RoomUiFile& ui) {
    // A room with fewer than three panels leaves the file null, and the matching uiNode stays
    // null, as it does when loading gives no node. Users of the panels must test for that.
    if (!ui.file) return nullptr;
    Node* node = GameReaderManager::getNodeReaderFile(ui.file, ui.child, ui.placement);
    if (node) addChild(node);
    return node;
}

bool GameMain::init() {
    if (!Layer::init()) return false;
    houseIndex = GameScene::_houseIndex;
    const RoomEntry& room = RoomTable::entry(houseIndex);
    // With None, girlNode keeps its null and the room's factory receives null.
    switch (room.girl) {
        case RoomGirl::EmptyNode: {
            // The room builds the girl inside this node.
            engine::Size win = engine::Director::getInstance().getWinSize();
            girlNode = Node::create();
            girlNode->setScale(GameOther::getWindowBigScale());
            girlNode->setAnchorPoint({0.5f, 0.5f});
            girlNode->setPosition(win.width / 2, win.height / 2);
            addChild(girlNode);
            break;
        }
        case RoomGirl::FromFile:
            girlNode = addFromFile(room.girlFile);
            break;
        case RoomGirl::None:
            break;
    }
    // Panels the girl layer builds itself (the workshop's); other rooms store their own.
    uiNode1 = addFromFile(room.panels[0]);
    uiNode2 = addFromFile(room.panels[1]);
    uiNode3 = addFromFile(room.panels[2]);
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

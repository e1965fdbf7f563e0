// Shoe mode: the room entered from its house on the street first mends a broken shoe and
// lets the player choose its heel and toe, then turns into the wardrobe. The repair itself
// is still to be built: until then shoe mode turns into the wardrobe at once, as it does
// when a repair is finished. Its hooks are here so that the repair fills them in.
#include "engine/base/Log.h"
#include "game/mediators/GameReaderManager.h"
#include "game/rooms/DressUpMediator.h"
#include "game/state/GameData.h"

using namespace engine;

void DressUpMediator::initShoesMode() {
    log("dress-up: shoe repair is not built; straight to the wardrobe");
    turnIntoWardrobe();
}

Node* DressUpMediator::shoesListArea() const {
    return GameReaderManager::getNodeFromParent(_shoesNode, "quyu_dikuang_shoes");
}

bool DressUpMediator::shoesTouchBegan(Touch*) { return false; }

// Heel item i is worn from skin pifu(i + 2) and recorded as i + 1; the toe the same way.
void DressUpMediator::onShoesListClick(Sprite* sprite, int index) {
    GameData* data = GameData::getInstance();
    if (DropMediator::_curListType == kListHeel) {
        dressUp(sprite, "shoes1_dressup", index + 1, true);
        data->setXiegengIndex(index + 1);
    } else if (DropMediator::_curListType == kListToe) {
        dressUp(sprite, "shoes2_dressup", index + 1, true);
        data->setXiejianIndex(index + 1);
    }
}

void DressUpMediator::onVirtualDropBegin(Touch*) {}

void DressUpMediator::onVirtualDropMove(Touch*) {}

void DressUpMediator::onVirtualDropEnd(Touch*) {}

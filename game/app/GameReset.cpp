#include "game/app/GameReset.h"

#include "game/app/GameBGLayer.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/StartScene.h"
#include "game/mediators/DropMediator.h"
#include "game/mediators/GameOther.h"
#include "game/rooms/MakeBag.h"
#include "game/state/GameData.h"
#include "game/street/MacheLayer.h"

void resetGameStatics() {
    GameScene::gameScene = nullptr;
    GameScene::_houseIndex = HOUSE_DRESSUP;
    GameScene::selectHouseLastIndex = 0;
    GameScene::backIsEnterStreet = false;
    GameScene::menuOffY = 0.f;
    StartScene::isSound = true;
    StartScene::_isNoStart = false;
    GameBGLayer::_houseIndex = 0;
    GameBGLayer::gameBGLayer = nullptr;
    GameMain::gameMainInstance = nullptr;
    GameEffectLayer::_s_instance = nullptr;

    GameOther::resetProgress();
    GameOther::arrowSprite = nullptr;
    GameOther::starVector.clear();
    GameOther::isLightCircleShow = false;
    GameOther::listSpriteFrameMap.clear();

    MacheLayer::macheLayer = nullptr;
    MacheLayer::onLastGiftDelivered = nullptr;
    DropMediator::_curListType = 0;
    MakeBag::makeBagMediatorInstance = nullptr;
    MakeBag::_node = nullptr;

    GameData::resetForTesting();
    GameSoundManager::getInstance()->stopAllEffect();
}

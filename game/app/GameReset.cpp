#include "game/app/GameReset.h"

#include "game/app/GameBGLayer.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameMain.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/StartScene.h"
#include "game/mediators/DropMediator.h"
#include "game/mediators/GameOther.h"
#include "game/mission/MacheLayer.h"
#include "game/rooms/MakeBag.h"
#include "game/rooms/MakeUpMediator.h"
#include "game/state/GameData.h"

const std::vector<const GameStatic*>& gameStatics() {
    static const std::vector<const GameStatic*> all = [] {
        std::vector<const GameStatic*> list;
        for (const auto* part : {&GameOther::progressStatics(), &GameScene::hostStatics(),
                                 &StartScene::titleStatics()})
            for (const GameStatic& value : *part) list.push_back(&value);
        return list;
    }();
    return all;
}

void resetGameStatics() {
    for (const GameStatic* value : gameStatics()) value->reset();
    GameBGLayer::_houseIndex = 0;
    GameBGLayer::gameBGLayer = nullptr;
    GameMain::gameMainInstance = nullptr;
    GameEffectLayer::_s_instance = nullptr;

    GameOther::arrowSprite = nullptr;
    GameOther::starVector.clear();
    GameOther::isLightCircleShow = false;
    GameOther::listSpriteFrameMap.clear();

    MacheLayer::macheLayer = nullptr;
    MacheLayer::onLastGiftDelivered = nullptr;
    DropMediator::_curListType = 0;
    MakeBag::makeBagMediatorInstance = nullptr;
    MakeBag::_node = nullptr;
    MakeUpMediator::makeupMediatorInstance = nullptr;
    MakeUpMediator::_node = nullptr;
    MakeUpMediator::lastFaceProbes.clear();

    GameData::resetForTesting();
    GameSoundManager::getInstance()->stopAllEffect();
}

/*
 * Collects the listed statics from the three classes that define them, and resets them along with
 * the layer pointers, the game data and the playing effects.
 */
#include "game/app/GameReset.h"

#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/StartScene.h"
#include "game/mediators/GameOther.h"
#include "game/state/GameData.h"

const std::vector<const GameStatic*>& gameStatics() {
    static const std::vector<const GameStatic*> all = [] {
        std::vector<const GameStatic*> list;
        // The list keeps addresses of elements, so the source vectors must outlive it and must not
        // be resized.
        for (const auto* part : {&GameOther::progressStatics(), &GameScene::hostStatics(),
                                 &StartScene::titleStatics()})
            for (const GameStatic& value : *part) list.push_back(&value);
        return list;
    }();
    return all;
}

void resetGameStatics() {
    for (const GameStatic* value : gameStatics()) value->reset();
    StaticReset::resetAll();
    GameData::resetForTesting();
    GameSoundManager::getInstance()->stopAllEffect();
}

/*
 * Builds the one store of choices on first use and hands every caller the same pointer, with
 * nothing chosen at the start.
 */
#include "game/state/GameData.h"

#include <memory>

namespace {
std::unique_ptr<GameData>& instanceSlot() {
    static std::unique_ptr<GameData> instance;
    return instance;
}
}  // namespace

GameData* GameData::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) {
        instance.reset(new GameData());
        instance->initDressupData();
        instance->initMakeupData();
    }
    return instance.get();
}

// Pointers taken from getInstance dangle after this; the next getInstance call builds a new store.
void GameData::resetForTesting() { instanceSlot().reset(); }

void GameData::initDressupData() {
    hairIndex = 0;
    necklaceIndex = 0;
    earringIndex = 0;
    dressIndex = 0;
    bagIndex = 0;
    messionHairIndex = 0;
    messionNeckIndex = 0;
    messionEarringIndex = 0;
    messionDressIndex = 0;
}

void GameData::initMakeupData() {
    setHairIndex(0);
    setEarringIndex(0);
    setNecklaceIndex(0);
    setBagIndex(0);
    // Null drops the reference held on the captured face.
    setMakeUpRender(nullptr);
}

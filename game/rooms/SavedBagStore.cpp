/*
 * Edits the picture list and GameData's bag index together, since the index is a position that
 * shifts with each insertion.
 */
#include "game/rooms/SavedBagStore.h"

#include "game/state/GameData.h"

using engine::RefPtr;
using engine::RenderTexture;

void SavedBagStore::insertNewest(Pictures& bags, RenderTexture* picture) {
    if (!picture) return;
    GameData* data = GameData::getInstance();
    const int worn = data->getBagIndex();
    // The worn picture's place before the insertion, if the list still has it.
    const bool wornExists = worn >= 1 && static_cast<size_t>(worn) <= bags.size();
    if (bags.size() >= kMaxBags) bags.resize(kMaxBags - 1);
    const bool wornKept = wornExists && static_cast<size_t>(worn) <= bags.size();
    bags.insert(bags.begin(), RefPtr<RenderTexture>(picture));
    // With 20 bags, worn 3 becomes 4, but worn 20 was just cut off and becomes 0.
    if (worn != 0) data->setBagIndex(wornKept ? worn + 1 : 0);
}

void SavedBagStore::startEmpty(Pictures& bags) {
    bags.clear();
    GameData::getInstance()->setBagIndex(0);
}

// The saved bag designs: pictures held by the room host (GameScene::savedBags()), newest
// first, at most kMaxBags, and the two values that go with them: the pendant shown on
// every saved bag (GameOther::zhuangshiImageIndex) and the bag the girl wears (GameData's
// bag index, 1 + the picture's place in the list, 0 for none). The workshop writes it;
// the dress-up room and the show stage read it.
#pragma once

#include <vector>

#include "engine/base/Object.h"
#include "engine/render/RenderTexture.h"

class SavedBagStore {
public:
    using Pictures = std::vector<engine::RefPtr<engine::RenderTexture>>;
    static constexpr size_t kMaxBags = 20;

    // Puts `picture` first. With kMaxBags already held, the oldest of them goes. The worn
    // bag stays the same picture (its index moves up by one); when that picture is the
    // one that went, the girl wears no bag.
    static void insertNewest(Pictures& bags, engine::RenderTexture* picture);
    // A new room host starts with no pictures, so no bag is worn either.
    static void startEmpty(Pictures& bags);
};

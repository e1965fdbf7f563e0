// The room's scenery, loaded from the room's backdrop file (the street draws its own).
#pragma once

#include "engine/scene/Layer.h"

class GameBGLayer : public engine::Layer {
public:
    // The room the next backdrop is built for.
    static int _houseIndex;
    // The backdrop built last.
    static GameBGLayer* gameBGLayer;

    static GameBGLayer* create(int house);
    bool init() override;
    ~GameBGLayer() override;
};

// Stand-in until the story is built: it leaves at once, as a skipped story would, and
// changes no progress.
#pragma once

#include "engine/scene/Layer.h"

class ChahuaLayer : public engine::Layer {
public:
    static ChahuaLayer* create() { return engine::createAutoreleased<ChahuaLayer>(); }
    void onEnter() override;
};

#include "game/street/ChahuaLayer.h"

void ChahuaLayer::onEnter() {
    Layer::onEnter();
    scheduleOnce([this](float) { removeFromParent(); }, 0.f, "leave");
}

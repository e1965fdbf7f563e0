// Stand-in until the in-room menu is built: it sits where the menu sits (under the banner
// offset) and uses no touch.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Touch;
}

class MenuLayer : public engine::Layer {
public:
    static MenuLayer* create() { return engine::createAutoreleased<MenuLayer>(); }
    // Non-zero when the menu used the touch.
    int menuButton(engine::Touch* touch, bool collapseOnly, bool flag, bool hasBack);
};

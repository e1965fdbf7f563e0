/*
 * A node given the director's window size when init() runs, anchored at its bottom-left corner.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    setAnchorPoint(Vec2{0.f, 0.f});
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace engine

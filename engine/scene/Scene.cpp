/*
 * Takes the window size from the Director while init() runs, so the Director must know it by then.
 */
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    setAnchorPoint(Vec2{0.f, 0.f});
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace engine

/*
 * Forwards frames, input and app lifecycle calls to the engine's shared director and holds no
 * state of its own. Touches and keys are queued rather than handled on the spot, so they need a
 * later tick to take effect.
 */
#include "hosts/script/ScriptGame.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace script {

void ScriptGame::tick(float dt) { engine::Director::getInstance().tick(dt); }

void ScriptGame::touch(engine::TouchPhase phase, int finger, const engine::Vec2& location) {
    engine::Director::getInstance().queueTouch(phase, finger, location);
}

void ScriptGame::key(engine::KeyCode key, bool pressed) {
    engine::Director::getInstance().queueKey(key, pressed);
}

void ScriptGame::background() { engine::Director::getInstance().stopAnimation(); }

void ScriptGame::foreground() { engine::Director::getInstance().startAnimation(); }

engine::Node* ScriptGame::sceneRoot() const {
    return engine::Director::getInstance().getRunningScene();
}

}  // namespace script

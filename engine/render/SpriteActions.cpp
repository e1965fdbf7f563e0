/*
 * Instant actions that write a stored flag into the flip state of their target sprite. Both
 * update() methods go through one checked cast, which yields null for anything but a sprite, and
 * then nothing is changed.
 */
#include "engine/render/SpriteActions.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

// A null target is passed over silently; only a node of another type is logged.
Sprite* spriteOrWarn(Node* target, const char* action) {
    if (!target) return nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite)
        logWarningOnce("ACTION", action, "%s: target is a %s, not a sprite; nothing flipped",
                       action, target->getTypeName().c_str());
    return sprite;
}

}  // namespace

FlipX* FlipX::create(bool flipped) { return createAutoreleased<FlipX>(flipped); }
bool FlipX::init(bool flipped) {
    flipped_ = flipped;
    return true;
}
FlipX* FlipX::clone() const { return create(flipped_); }
// Reversing gives the opposite flag, not the sprite's earlier state: the reverse of FlipX(true)
// unflips a sprite that was already flipped before.
FlipX* FlipX::reverse() const { return create(!flipped_); }
void FlipX::update(float) {
    if (Sprite* sprite = spriteOrWarn(target_, "FlipX")) sprite->setFlippedX(flipped_);
}

FlipY* FlipY::create(bool flipped) { return createAutoreleased<FlipY>(flipped); }
bool FlipY::init(bool flipped) {
    flipped_ = flipped;
    return true;
}
FlipY* FlipY::clone() const { return create(flipped_); }
FlipY* FlipY::reverse() const { return create(!flipped_); }
void FlipY::update(float) {
    if (Sprite* sprite = spriteOrWarn(target_, "FlipY")) sprite->setFlippedY(flipped_);
}

}  // namespace engine

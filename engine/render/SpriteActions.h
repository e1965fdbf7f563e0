// Instant actions that only make sense on a sprite. They live with the sprite, so the
// action module stays below the renderer.
#pragma once

#include "engine/action/InstantActions.h"

namespace engine {

// Mirrors a sprite's picture (its scale is left alone); on any other node it is skipped
// with a warning.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    bool init(bool flipped);
    FlipX* clone() const override;
    FlipX* reverse() const override;
    void update(float t) override;

private:
    bool flipped_ = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped);
    bool init(bool flipped);
    FlipY* clone() const override;
    FlipY* reverse() const override;
    void update(float t) override;

private:
    bool flipped_ = false;
};

}  // namespace engine

// The mouse as fingers: the left button is finger 0; with the modifier key held when the
// button goes down, finger 1 follows the mirror image of the mouse about the press point,
// for two-finger gestures.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

class MouseFingers {
public:
    using Emit =
        std::function<void(engine::TouchPhase phase, int finger, const engine::Vec2& point)>;
    explicit MouseFingers(Emit emit) : emit_(std::move(emit)) {}

    void press(const engine::Vec2& point, bool modifier);
    void motion(const engine::Vec2& point);
    void release(const engine::Vec2& point);
    // Focus lost mid-press: every finger down is cancelled.
    void cancel();

    bool isDown() const { return down_; }

private:
    engine::Vec2 mirror(const engine::Vec2& point) const { return pressPoint_ * 2.f - point; }

    Emit emit_;
    bool down_ = false;
    bool twoFingers_ = false;
    engine::Vec2 pressPoint_;
    engine::Vec2 last_;
};

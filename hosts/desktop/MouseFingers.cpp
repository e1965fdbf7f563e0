/*
 * Turns mouse events into touch phases for emit_: press() starts a gesture, release() or cancel()
 * ends it, and calls that don't fit the current state are ignored.
 */
#include "hosts/desktop/MouseFingers.h"

using engine::TouchPhase;

void MouseFingers::press(const engine::Vec2& point, bool modifier) {
    if (down_) return;
    down_ = true;
    // Read only here, so letting the key go mid-drag still ends finger 1 properly.
    twoFingers_ = modifier;
    pressPoint_ = point;
    last_ = point;
    emit_(TouchPhase::Began, 0, point);
    if (twoFingers_) emit_(TouchPhase::Began, 1, mirror(point));
}

void MouseFingers::motion(const engine::Vec2& point) {
    if (!down_ || point == last_) return;
    last_ = point;
    emit_(TouchPhase::Moved, 0, point);
    // Pressed at (100, 100) and moved to (130, 90), finger 1 goes to (70, 110).
    if (twoFingers_) emit_(TouchPhase::Moved, 1, mirror(point));
}

void MouseFingers::release(const engine::Vec2& point) {
    if (!down_) return;
    down_ = false;
    emit_(TouchPhase::Ended, 0, point);
    if (twoFingers_) emit_(TouchPhase::Ended, 1, mirror(point));
}

void MouseFingers::cancel() {
    if (!down_) return;
    down_ = false;
    emit_(TouchPhase::Cancelled, 0, last_);
    if (twoFingers_) emit_(TouchPhase::Cancelled, 1, mirror(last_));
}

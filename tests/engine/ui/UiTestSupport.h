// A finger for ui tests: touches go through the director's queue, one frame per step,
// so drags take virtual time as they would on a device.
#pragma once

#include "engine/director/Director.h"
#include "support/EngineTest.h"

namespace engine::testing {

class UiTest : public EngineTest {
protected:
    void press(Vec2 p, int id = 0) { step(TouchPhase::Began, p, id); }
    void moveTo(Vec2 p, int id = 0) { step(TouchPhase::Moved, p, id); }
    void lift(Vec2 p, int id = 0) { step(TouchPhase::Ended, p, id); }
    void cancel(Vec2 p, int id = 0) { step(TouchPhase::Cancelled, p, id); }
    // From `from` to `to` in `steps` equal moves, one per frame; the finger stays down.
    void drag(Vec2 from, Vec2 to, int steps) {
        press(from);
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * (static_cast<float>(i) / steps));
    }

private:
    void step(TouchPhase phase, Vec2 p, int id) {
        Director::getInstance().queueTouch(phase, id, p);
        frames(1);
    }
};

}  // namespace engine::testing

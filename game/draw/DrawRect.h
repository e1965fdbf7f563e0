// The paint engine's small value types: the paint mode, one queued piece of brush work and
// one loaded picture of a registry.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "engine/render/Image.h"

// How a painted pixel combines the canvas c with the paint p, per byte of RGBA.
enum DRAWTYPE {
    DRAW_COPY = 0,   // c = p where the mask allows
    DRAW_COVER = 1,  // c moves towards p by up to 20 %, most at the dab's centre, where the mask allows
    DRAW_CLEAR = 2,  // c = 0.6 c + 0.4 p everywhere
};

// One queued piece of brush work, in picture pixels; rows are counted from the bottom.
struct DrawRect {
    int minX = 0;
    int maxX = 0;  // inclusive
    int minY = 0;
    int maxY = 0;  // inclusive
    int centerX = 0;
    int centerY = 0;
    // true: only pixels strictly inside the brush circle around the centre; false: the whole
    // rectangle.
    bool isRound = false;
};

// A picture loaded from `fileName`, which is also its key in the registry that owns it.
struct DrawImageIcon {
    std::string fileName;
    engine::RefPtr<engine::Image> image;
};

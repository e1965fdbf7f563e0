// One queued piece of brush work, in picture pixels; rows are counted from the bottom.
#pragma once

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

// Clear mode: every touched pixel moves 40 % of the way to the paint, mask or not. With the
// blank canvas file as paint this is the eraser that fades a painting out pass by pass.
#pragma once

#include "game/draw/DrawManager.h"

class DrawClearManager : public DrawManager {
public:
    // One pixel of the rule at (x, y) of the sprite's node space.
    void onDrawClearImage(int x, int y);
    // Applies the pieces of _drawRects in order.
    void drawClearData();
};

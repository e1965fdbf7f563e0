// Copy mode: the paint's pixel replaces the canvas's wherever the mask allows.
#pragma once

#include "game/draw/DrawCoverManager.h"

class DrawCopyManager : public DrawCoverManager {
public:
    void onDrawCopyImage(int x, int y);
    void drawCopyData();
};

// Cover mode: a dab moves each pixel towards the paint by w = 0.2 * (R - d) / R, d its whole
// distance from the dab's centre: 20 % at the centre, nothing at the rim; the mask applies.
#pragma once

#include "game/draw/DrawClearManager.h"

class DrawCoverManager : public DrawClearManager {
public:
    // One pixel of the rule at (x, y), weighted by its distance to the piece's centre.
    void onDrawCoverImage(const DrawRect& piece, int x, int y);
    void drawCoverData();

private:
    // Blend weight by squared distance for the radius it was built for.
    std::vector<float> weights_;
    int weightsRadius_ = 0;
};

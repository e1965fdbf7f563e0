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
    // Blend weights of every (dx, dy) within R of a centre, for the radius it was built for:
    // the row of a span is read straight from it.
    std::vector<float> stamp_;
    int stampRadius_ = 0;
    // Weights of one span when it lies outside the stamp, reused between spans.
    std::vector<float> spanWeights_;
};

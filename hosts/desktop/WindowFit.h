// Where the game's picture sits in the window: as large as fits with the game's aspect
// kept, centred, and how window pixels (y down) map to game pixels (y up).
#pragma once

#include "engine/base/Geometry.h"

struct WindowFit {
    // The picture's rectangle in window pixels (top-left origin).
    int x = 0, y = 0, width = 0, height = 0;
    // Game pixels per window pixel.
    float scale = 1.f;
    engine::Size game;

    static WindowFit fit(const engine::Size& game, int windowWidth, int windowHeight);
    // A window point as a game point; points outside the picture are clamped to its edge.
    engine::Vec2 toGame(float windowX, float windowY) const;
};

// The largest window with the game's aspect that fits in 90 % of the screen's width and
// height (so on a landscape screen, about 90 % of its height).
void fitWindowToScreen(const engine::Size& game, int screenWidth, int screenHeight, int* width,
                       int* height);

/*
 * Places the game's picture in a window and maps window points back into it. The smaller of the
 * two side ratios sets the size, so neither side overflows; fitWindowToScreen() uses the same rule
 * to choose the window itself.
 */
#include "hosts/desktop/WindowFit.h"

#include <algorithm>
#include <cmath>

WindowFit WindowFit::fit(const engine::Size& game, int windowWidth, int windowHeight) {
    WindowFit f;
    f.game = game;
    // A 768x1024 game in a 1000x800 window has ratios 1.302 and 0.78125; the second wins, giving a
    // 600x800 picture at x 200 with scale 1.28.
    float shown = std::min(windowWidth / game.width, windowHeight / game.height);
    f.width = std::max(1, static_cast<int>(std::lround(game.width * shown)));
    f.height = std::max(1, static_cast<int>(std::lround(game.height * shown)));
    f.x = (windowWidth - f.width) / 2;
    f.y = (windowHeight - f.height) / 2;
    f.scale = game.width / f.width;
    return f;
}

engine::Vec2 WindowFit::toGame(float windowX, float windowY) const {
    float gx = (windowX - x) * game.width / width;
    float gy = game.height - (windowY - y) * game.height / height;
    return {std::clamp(gx, 0.f, game.width), std::clamp(gy, 0.f, game.height)};
}

void fitWindowToScreen(const engine::Size& game, int screenWidth, int screenHeight, int* width,
                       int* height) {
    // Leave room for the desktop's panels and the window frame; smaller or larger than
    // the game, the window takes what fits.
    float usableW = screenWidth * 0.9f, usableH = screenHeight * 0.9f;
    float shown = std::min(usableW / game.width, usableH / game.height);
    *width = std::max(1, static_cast<int>(game.width * shown));
    *height = std::max(1, static_cast<int>(game.height * shown));
}

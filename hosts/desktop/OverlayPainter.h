// Paints the host's own overlays (the alert, toasts, the banner placeholder) into the
// game's picture, so they show on every video driver and in screenshots. The picture is
// RGBA8 with rows top first; coordinates here are picture pixels, y down.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/desktop/TextPicture.h"

struct OverlayRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

struct OverlayColor {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

class OverlayPainter {
public:
    // `pixels` is width * height RGBA8 pixels, opaque, that the painter blends into.
    OverlayPainter(uint8_t* pixels, int width, int height)
        : pixels_(pixels), width_(width), height_(height) {}

    void fill(const OverlayRect& rect, OverlayColor color);
    // White-on-transparent text tinted with `color`, centred in `box` (clipped to it).
    void text(const TextPicture& text, const OverlayRect& box, OverlayColor color);

private:
    void blend(int x, int y, OverlayColor color, int alpha);

    uint8_t* pixels_;
    int width_, height_;
};

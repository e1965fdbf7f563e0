// Paints the host's own overlays (the alert, toasts, the banner placeholder) into the
// game's picture, so they show on every video driver and in screenshots. The picture is
// 4 bytes a pixel, rows top first, in the window texture's byte order (R, G, B, A or
// B, G, R, A); coordinates here are picture pixels, y down.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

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

enum class ByteOrder { Rgba, Bgra };

class OverlayPainter {
public:
    // `pixels` is width * height opaque pixels, `stride` bytes a row (0: width * 4), that
    // the painter blends into.
    OverlayPainter(uint8_t* pixels, int width, int height, ByteOrder order = ByteOrder::Rgba,
                   int stride = 0)
        : pixels_(pixels),
          width_(width),
          height_(height),
          stride_(stride ? stride : width * 4),
          order_(order) {}

    void fill(const OverlayRect& rect, OverlayColor color);
    // White-on-transparent text tinted with `color`, centred in `box` (clipped to it).
    void text(const TextPicture& text, const OverlayRect& box, OverlayColor color);

private:
    void blend(int x, int y, OverlayColor color, int alpha);
    // The colour with its channels in the picture's byte order.
    OverlayColor ordered(OverlayColor color) const {
        if (order_ == ByteOrder::Bgra) std::swap(color.r, color.b);
        return color;
    }

    uint8_t* pixels_;
    int width_, height_;
    int stride_;
    ByteOrder order_;
};

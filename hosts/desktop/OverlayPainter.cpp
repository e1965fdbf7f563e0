/*
 * Blends solid rectangles and tinted text straight into the caller's pixels. Both public methods
 * first put the colour into the buffer's byte order and clip to the picture, so the per-pixel
 * arithmetic checks neither. Painting is immediate, so later calls cover earlier ones.
 */
#include "hosts/desktop/OverlayPainter.h"

#include <algorithm>

namespace {

// v / 255 rounded, exact for every v up to 255 * 255 + 127, without a division: a toast
// is blended on every frame it shows.
inline uint8_t divide255(unsigned v) {
    return static_cast<uint8_t>((v + 128 + ((v + 128) >> 8)) >> 8);
}

}  // namespace

// Needs a point inside the picture, a colour already through ordered() and alpha within 0 to 255,
// since a larger one would wrap `keep`.
void OverlayPainter::blend(int x, int y, OverlayColor color, int alpha) {
    uint8_t* px = pixels_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 4;
    const unsigned keep = 255u - alpha;
    px[0] = divide255(color.r * alpha + px[0] * keep);
    px[1] = divide255(color.g * alpha + px[1] * keep);
    px[2] = divide255(color.b * alpha + px[2] * keep);
    px[3] = 255;
}

void OverlayPainter::fill(const OverlayRect& rect, OverlayColor color) {
    color = ordered(color);
    int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
    // A rectangle wholly outside the picture leaves an empty range, so nothing is drawn.
    int x1 = std::min(width_, rect.x + rect.width), y1 = std::min(height_, rect.y + rect.height);
    const unsigned keep = 255u - color.a;
    const unsigned r = color.r * color.a, g = color.g * color.a, b = color.b * color.a;
    for (int y = y0; y < y1; ++y) {
        uint8_t* px = pixels_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x0) * 4;
        for (int x = x0; x < x1; ++x, px += 4) {
            px[0] = divide255(r + px[0] * keep);
            px[1] = divide255(g + px[1] * keep);
            px[2] = divide255(b + px[2] * keep);
            px[3] = 255;
        }
    }
}

void OverlayPainter::text(const TextPicture& text, const OverlayRect& box, OverlayColor color) {
    color = ordered(color);
    // Text wider than its box starts left of it and loses both ends equally: 140 in 100 gives an
    // offset of -20.
    int left = box.x + (box.width - text.width) / 2;
    int top = box.y + (box.height - text.height) / 2;
    for (int row = 0; row < text.height; ++row) {
        int y = top + row;
        if (y < std::max(0, box.y) || y >= std::min(height_, box.y + box.height)) continue;
        for (int col = 0; col < text.width; ++col) {
            int x = left + col;
            if (x < std::max(0, box.x) || x >= std::min(width_, box.x + box.width)) continue;
            int coverage = text.rgba[(static_cast<size_t>(row) * text.width + col) * 4 + 3];
            // Coverage scales the colour's own alpha: 128 with alpha 128 blends at 64.
            if (coverage) blend(x, y, color, coverage * color.a / 255);
        }
    }
}

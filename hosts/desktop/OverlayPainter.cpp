#include "hosts/desktop/OverlayPainter.h"

#include <algorithm>

void OverlayPainter::blend(int x, int y, OverlayColor color, int alpha) {
    uint8_t* px = pixels_ + (static_cast<size_t>(y) * width_ + x) * 4;
    px[0] = static_cast<uint8_t>((color.r * alpha + px[0] * (255 - alpha) + 127) / 255);
    px[1] = static_cast<uint8_t>((color.g * alpha + px[1] * (255 - alpha) + 127) / 255);
    px[2] = static_cast<uint8_t>((color.b * alpha + px[2] * (255 - alpha) + 127) / 255);
    px[3] = 255;
}

void OverlayPainter::fill(const OverlayRect& rect, OverlayColor color) {
    int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
    int x1 = std::min(width_, rect.x + rect.width), y1 = std::min(height_, rect.y + rect.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) blend(x, y, color, color.a);
}

void OverlayPainter::text(const TextPicture& text, const OverlayRect& box, OverlayColor color) {
    int left = box.x + (box.width - text.width) / 2;
    int top = box.y + (box.height - text.height) / 2;
    for (int row = 0; row < text.height; ++row) {
        int y = top + row;
        if (y < std::max(0, box.y) || y >= std::min(height_, box.y + box.height)) continue;
        for (int col = 0; col < text.width; ++col) {
            int x = left + col;
            if (x < std::max(0, box.x) || x >= std::min(width_, box.x + box.width)) continue;
            int coverage = text.rgba[(static_cast<size_t>(row) * text.width + col) * 4 + 3];
            if (coverage) blend(x, y, color, coverage * color.a / 255);
        }
    }
}

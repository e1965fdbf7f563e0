#include "ShapePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Image.h"

namespace greybox {
namespace {

constexpr int kSamples = 8;

// Whether the point (in pixels, origin top-left) lies inside the shape.
using InsideTest = std::function<bool(double x, double y)>;

InsideTest insideTest(Shape shape, int width, int height) {
    const double w = width, h = height, cx = w / 2, cy = h / 2;
    switch (shape) {
        case Shape::Rect:
            return [](double, double) { return true; };
        case Shape::RoundRect: {
            const double r = std::min(w, h) / 5;
            return [=](double x, double y) {
                double qx = std::max(std::abs(x - cx) - (cx - r), 0.0);
                double qy = std::max(std::abs(y - cy) - (cy - r), 0.0);
                return qx * qx + qy * qy <= r * r;
            };
        }
        case Shape::Ellipse:
            return [=](double x, double y) {
                double dx = (x - cx) / cx, dy = (y - cy) / cy;
                return dx * dx + dy * dy <= 1.0;
            };
        case Shape::Frame: {
            const double t = ShapePainter::frameWidth(width, height);
            return [=](double x, double y) { return x < t || y < t || x > w - t || y > h - t; };
        }
        case Shape::Blank:
            break;
    }
    return [](double, double) { return false; };
}

}  // namespace

int ShapePainter::frameWidth(int width, int height) {
    int shorter = std::min(width, height);
    return std::max(1, std::min(std::clamp(shorter / 16, 2, 6), shorter / 2));
}

void ShapePainter::paint(engine::Image& image, Shape shape, Rgba color) {
    const int width = image.getWidth(), height = image.getHeight();
    std::fill(image.getData(), image.getData() + image.getDataLen(), uint8_t{0});
    if (shape == Shape::Blank || color.a == 0) return;
    InsideTest inside = insideTest(shape, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The shapes are convex or bounded by pixel-aligned lines, so a pixel whose
            // four corners agree is wholly in or out.
            int corners = inside(x, y) + inside(x + 1, y) + inside(x, y + 1) + inside(x + 1, y + 1);
            double coverage = corners / 4.0;
            if (corners != 0 && corners != 4) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                coverage = hits / double(kSamples * kSamples);
            }
            if (coverage <= 0) continue;
            uint8_t* p = image.pixelAt(x, y);
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
            p[3] = static_cast<uint8_t>(std::lround(color.a * coverage));
            if (p[3] == 0) p[0] = p[1] = p[2] = 0;
        }
    }
}

}  // namespace greybox

/*
 * Draws shapes into RGBA images with straight alpha: colour bytes stay at full strength and soft
 * edges live in the alpha byte. fill() turns an inside test into pixels for the shapes that need
 * one. Painting a picture clears the image, draws the shape or gradient into a scratch image as
 * large as its area, and copies that into place. paintParts() blends over what is already there,
 * so it has to run after paint(), which would erase the parts.
 */
#include "ShapePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Object.h"
#include "engine/render/Image.h"

namespace greybox {
namespace {

// Samples per side of an edge pixel, so its coverage is counted in steps of 1/64.
constexpr int kSamples = 8;

// Inside tests for points in pixels, origin top-left.
struct RoundRectInside {
    // The test measures how far a point lies beyond the inner box left after taking r off each
    // side. For 100x50 with r 10, the corner (0, 0) is 10 out both ways and 200 > 100 puts it
    // outside, while (0, 25) is 10 out one way only and is just inside.
    double cx, cy, r;
    bool operator()(double x, double y) const {
        double qx = std::max(std::abs(x - cx) - (cx - r), 0.0);
        double qy = std::max(std::abs(y - cy) - (cy - r), 0.0);
        return qx * qx + qy * qy <= r * r;
    }
};

struct EllipseInside {
    // The centre doubles as the two radii, which makes the ellipse touch all four sides. Both must
    // be above zero, as they are divisors.
    double cx, cy;
    bool operator()(double x, double y) const {
        double dx = (x - cx) / cx, dy = (y - cy) / cy;
        return dx * dx + dy * dy <= 1.0;
    }
};

// Bands along the diagonal, `period` pixels from one band to the next.
struct StripesInside {
    // Counted along a row or a column, not across the band: with period 8, x 0 to 3 of the top row
    // are inside, 4 to 7 outside, and 8 starts the next band.
    double period;
    bool operator()(double x, double y) const { return std::fmod(x + y, period) < period / 2; }
};

// Dots on a grid of `step`, every other row shifted by half a step.
struct DotsInside {
    double step;
    bool operator()(double x, double y) const {
        double row = std::floor(y / step);
        double shift = std::fmod(row, 2.0) == 0.0 ? 0.0 : step / 2;
        // floor() is needed left of the first shifted dot, where x - shift is negative: with step
        // 10, the point (2, 13) gives cell -1 and a centre at x 0, a dot cut in half by the edge.
        double cx = std::floor((x - shift) / step) * step + shift + step / 2;
        double cy = row * step + step / 2;
        double r = step * 0.3;
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    }
};

struct FrameInside {
    double w, h, t;
    bool operator()(double x, double y) const { return x < t || y < t || x > w - t || y > h - t; }
};

template <class Inside>
void fill(engine::Image& image, const Inside& inside, Rgba color) {
    const int width = image.getWidth(), height = image.getHeight();
    // Inside flags of the pixel corners, one row of corners above and one below.
    std::vector<uint8_t> above(width + 1), below(width + 1);
    for (int x = 0; x <= width; ++x) above[x] = inside(x, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x <= width; ++x) below[x] = inside(x, y + 1);
        for (int x = 0; x < width; ++x) {
            // The shapes are convex or bounded by pixel-aligned lines, so a pixel whose
            // four corners agree is wholly in or out.
            int corners = above[x] + above[x + 1] + below[x] + below[x + 1];
            // Skipped pixels keep what the image held, so the caller has to clear it first.
            if (corners == 0) continue;
            int alpha = color.a;
            if (corners != 4) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                // Adding half the divisor rounds to nearest: opaque colour with 16 of 64 hits
                // gives alpha 64, and 64 hits give back the full 255.
                alpha = (color.a * hits + kSamples * kSamples / 2) / (kSamples * kSamples);
                if (alpha == 0) continue;
            }
            uint8_t* p = image.pixelAt(x, y);
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
            p[3] = static_cast<uint8_t>(alpha);
        }
        // The lower corners of this row are the upper ones of the next, so they are not tested
        // twice.
        std::swap(above, below);
    }
}

}  // namespace

int ShapePainter::frameWidth(int width, int height) {
    int shorter = std::min(width, height);
    // A sixteenth of the shorter side, held to 2..6, but no more than half that side and at least
    // 1: 256 gives 6, 48 gives 3, and 3 gives 1.
    return std::max(1, std::min(std::clamp(shorter / 16, 2, 6), shorter / 2));
}

void ShapePainter::paint(engine::Image& image, Shape shape, Rgba color) {
    std::fill(image.getData(), image.getData() + image.getDataLen(), uint8_t{0});
    if (color.a == 0) return;
    const double w = image.getWidth(), h = image.getHeight();
    switch (shape) {
        case Shape::Rect: {
            const uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
            for (size_t i = 0; i < image.getDataLen(); i += 4)
                std::copy(rgba, rgba + 4, image.getData() + i);
            break;
        }
        case Shape::RoundRect:
            fill(image, RoundRectInside{w / 2, h / 2, std::min(w, h) / 5}, color);
            break;
        case Shape::Ellipse:
            fill(image, EllipseInside{w / 2, h / 2}, color);
            break;
        case Shape::Frame:
            fill(image, FrameInside{w, h, double(frameWidth(image.getWidth(), image.getHeight()))},
                 color);
            break;
        case Shape::Stripes:
            // A fifth of the shorter side in whole pixels, never under 8: 100x60 gives 12, 30x30
            // gives 8.
            fill(image, StripesInside{std::max(8.0, std::floor(std::min(w, h) / 5))}, color);
            break;
        case Shape::Dots:
            fill(image, DotsInside{std::max(8.0, std::floor(std::min(w, h) / 5))}, color);
            break;
        case Shape::Gradient:  // without stops: the plain colour
            paint(image, Shape::Rect, color);
            break;
        case Shape::Blank:
            break;
    }
}

void ShapePainter::paint(engine::Image& image, const GreyboxPicture& picture) {
    std::fill(image.getData(), image.getData() + image.getDataLen(), uint8_t{0});
    Area area = picture.area;
    if (area.width <= 0 || area.height <= 0) area = {0, 0, image.getWidth(), image.getHeight()};
    // Drawing at the area's size fits corner radius, frame width and pattern to the area and not
    // to the whole picture.
    engine::RefPtr<engine::Image> part(engine::Image::create(area.width, area.height));
    if (!part) return;
    // paintGradient() needs at least two stops; with fewer, the picture falls back to its plain
    // colour.
    if (picture.shape == Shape::Gradient && picture.stops.size() >= 2) {
        paintGradient(*part, picture.stops);
    } else {
        paint(*part, picture.shape, picture.color);
    }
    // The parser keeps areas inside the picture; clip anyway for callers that do not.
    for (int y = 0; y < area.height; ++y) {
        int ty = area.y + y;
        if (ty < 0 || ty >= image.getHeight()) continue;
        for (int x = 0; x < area.width; ++x) {
            int tx = area.x + x;
            if (tx < 0 || tx >= image.getWidth()) continue;
            // A plain copy is enough, as everything underneath was cleared above.
            std::copy_n(part->pixelAt(x, y), 4, image.pixelAt(tx, ty));
        }
    }
}

void ShapePainter::paintParts(engine::Image& image, const std::vector<GreyboxPart>& parts) {
    for (const GreyboxPart& part : parts) {
        engine::RefPtr<engine::Image> piece(engine::Image::create(part.width, part.height));
        if (!piece) continue;
        // A part carries no stops, so a gradient part comes out as a plain rectangle.
        paint(*piece, part.shape, part.color);
        for (int y = 0; y < part.height; ++y) {
            const int ty = part.y + y;
            if (ty < 0 || ty >= image.getHeight()) continue;
            for (int x = 0; x < part.width; ++x) {
                const int tx = part.x + x;
                if (tx < 0 || tx >= image.getWidth()) continue;
                const uint8_t* s = piece->pixelAt(x, y);
                // Skipping these also keeps outA at 255 or more, so the division below has no zero
                // divisor.
                if (s[3] == 0) continue;
                uint8_t* d = image.pixelAt(tx, ty);
                const int sa = s[3], da = d[3];
                // Kept at 255 times its value so that rounding happens only once, at the end.
                // White with alpha 128 over opaque black gives 65025, hence colour 128 and alpha
                // 255.
                const int outA = sa * 255 + da * (255 - sa);  // alpha times 255
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>(
                        (s[c] * sa * 255 + d[c] * da * (255 - sa) + outA / 2) / outA);
                d[3] = static_cast<uint8_t>((outA + 127) / 255);
            }
        }
    }
}

void ShapePainter::paintGradient(engine::Image& image, const std::vector<Rgba>& stops) {
    const int height = image.getHeight();
    const size_t spans = stops.size() - 1;
    for (int y = 0; y < height; ++y) {
        // Row centres run from the first stop at the top row to the last at the bottom.
        double t = height > 1 ? double(y) / (height - 1) * spans : 0.0;
        // The cap matters on the bottom row, where t equals spans. With 3 stops and 5 rows, row 1
        // has t 0.5, halfway between the first two stops; row 4 has t 2, which becomes i 1 with f
        // 1, exactly the last stop.
        size_t i = std::min(static_cast<size_t>(t), spans - 1);
        double f = t - double(i);
        const Rgba& a = stops[i];
        const Rgba& b = stops[i + 1];
        auto mix = [f](uint8_t from, uint8_t to) {
            return static_cast<uint8_t>(std::lround(from + (to - from) * f));
        };
        const uint8_t rgba[4] = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
        for (int x = 0; x < image.getWidth(); ++x) std::copy(rgba, rgba + 4, image.pixelAt(x, y));
    }
}

}  // namespace greybox

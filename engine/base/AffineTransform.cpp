/*
 * Builds rotation matrices, rectangle bounds and inverses for the affine transform. The rectangle
 * version pushes corners through the point version of apply, and inverse relies on determinant to
 * detect a matrix that cannot be undone.
 */
#include "engine/base/AffineTransform.h"

#include <cmath>
#include <numbers>

namespace engine {

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    // Exact values at the quarter turns keep rotated layouts free of drift.
    double rad = -static_cast<double>(degrees) * std::numbers::pi / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    float m = std::fmod(degrees, 90.f);
    // 90 degrees gives a cosine near 6e-17, rounded here to 0, and a sine of -1, so (1, 0) maps to
    // exactly (0, -1).
    if (m == 0.f) {
        cs = std::round(cs);
        sn = std::round(sn);
    }
    return {static_cast<float>(cs),
            static_cast<float>(sn),
            static_cast<float>(-sn),
            static_cast<float>(cs),
            0.f,
            0.f};
}

Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p0 = apply(Vec2{r.getMinX(), r.getMinY()});
    Vec2 p1 = apply(Vec2{r.getMaxX(), r.getMinY()});
    Vec2 p2 = apply(Vec2{r.getMinX(), r.getMaxY()});
    Vec2 p3 = apply(Vec2{r.getMaxX(), r.getMaxY()});
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme.
    float x0 = std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x));
    float x1 = std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x));
    float y0 = std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y));
    float y1 = std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::inverse() const {
    float det = determinant();
    if (det == 0.f) return identity();  // degenerate (scale 0): nothing maps back
    float id = 1.f / det;
    // Scale 2 with tx 10 inverts to scale 0.5 with tx -5: 3 maps to 16 and back to 3.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

}  // namespace engine

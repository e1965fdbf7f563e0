/*
 * Brings textures and transforms into pixman's formats, cuts turned quads into bands, and compares
 * the finished pictures. Maps stay in double precision through inversion and band cutting, and
 * become 16.16 fixed point only in toPixmanTransform. Red and blue are swapped on the way into
 * pixman and again when its result is compared with ours.
 */
#include "bench/render/PixmanPeer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/Texture.h"

namespace benchpixman {

pixman_image_t* toPixman(const engine::Texture& t, std::vector<uint32_t>& buffer) {
    const int w = t.getPixelsWide(), h = t.getPixelsHigh();
    buffer.resize(static_cast<size_t>(w) * h);
    const uint32_t* src = t.getPremultipliedPixels();
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = swapRedBlue(src[i]);
    // The image uses the buffer's memory directly, so the buffer must outlive it and not be
    // resized. The caller releases the image.
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, buffer.data(), w * 4);
}

Affine Affine::inverse() const {
    const double det = a * d - b * c;
    // A map that flattens the plane has no inverse; the all-zero map avoids the division.
    if (det == 0) return Affine{0, 0, 0, 0, 0, 0};
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The inverse linear part applied to the negated offset: scale 2 with tx 10 gives 0.5 and -5,
    // so 14 goes back to 2.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

pixman_transform_t toPixmanTransform(const Affine& m) {
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    // pixman's rows are (a c tx) and (b d ty), hence b and c trade places; the last row stays 0 0
    // 1.
    t.matrix[0][0] = pixman_double_to_fixed(m.a);
    t.matrix[0][1] = pixman_double_to_fixed(m.c);
    t.matrix[0][2] = pixman_double_to_fixed(m.tx);
    t.matrix[1][0] = pixman_double_to_fixed(m.b);
    t.matrix[1][1] = pixman_double_to_fixed(m.d);
    t.matrix[1][2] = pixman_double_to_fixed(m.ty);
    return t;
}

std::vector<Box> bandsOf(const Affine& toTexel, double u0, double v0, double u1, double v1,
                         const Box& box, int bandRows) {
    std::vector<Box> bands;
    // Each composite call costs pixman a setup: an upright quad is one band, trimmed.
    if (toTexel.b == 0 && toTexel.c == 0) bandRows = std::max(1, box.y1 - box.y0);
    const Affine toTarget = toTexel.inverse();
    struct P {
        double x, y;
    };
    P corners[4];
    // Listed around the quad, so corners i and i + 1 share an edge.
    const double us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i)
        corners[i] = {toTarget.a * us[i] + toTarget.c * vs[i] + toTarget.tx,
                      toTarget.b * us[i] + toTarget.d * vs[i] + toTarget.ty};
    for (int y = box.y0; y < box.y1; y += bandRows) {
        // The last band may be shorter: 70 rows in bands of 32 give 32, 32 and 6.
        const double ya = y, yb = std::min(y + bandRows, box.y1);
        double lo = 1e30, hi = -1e30;
        auto take = [&](double x) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        };
        // The quad is convex, so its widest extent within a band lies at a corner inside it or
        // where a side crosses the band's top or bottom.
        for (int i = 0; i < 4; ++i) {
            const P& p = corners[i];
            const P& q = corners[(i + 1) % 4];
            if (p.y >= ya && p.y <= yb) take(p.x);
            // A negative product means the ends lie on opposite sides, so q.y - p.y cannot be
            // zero. From (0,0) to (10,40), row 32 is crossed at x = 8.
            for (double edge : {ya, yb})
                if ((p.y - edge) * (q.y - edge) < 0)
                    take(p.x + (q.x - p.x) * (edge - p.y) / (q.y - p.y));
        }
        // Nothing was taken, so the band misses the quad; the 1e30 start values must not reach the
        // casts to int.
        if (lo > hi) continue;
        // An extent of 3.4 to 8.2 becomes columns 2 to 10, then is held within the box.
        Box band{std::max(box.x0, static_cast<int>(std::floor(lo)) - 1), y,
                 std::min(box.x1, static_cast<int>(std::ceil(hi)) + 1), static_cast<int>(yb)};
        if (!band.empty()) bands.push_back(band);
    }
    return bands;
}

double differingShare(const uint32_t* ours, const uint32_t* theirs, size_t count, int tolerance) {
    if (count == 0) return 0.0;
    size_t off = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t a = ours[i], b = swapRedBlue(theirs[i]);
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                             static_cast<int>((b >> shift) & 0xff)));
        // Counts a pixel once, by its worst channel, alpha included; a difference equal to the
        // tolerance still passes.
        off += worst > tolerance;
    }
    return static_cast<double>(off) / static_cast<double>(count);
}

}  // namespace benchpixman

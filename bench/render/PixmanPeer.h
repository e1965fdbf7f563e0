// What both renderer benchmarks need to set pixman beside our renderer: pixel order
// conversion, transforms, the picture comparison that shows both drew the same, and the
// interleaved timing that gives the ratio.
#pragma once

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/MarginCheck.h"

namespace engine {
class Texture;
}

namespace benchpixman {

// Ours is R in the low byte, pixman's a8r8g8b8 B; both premultiplied. The swap is its own
// inverse.
inline uint32_t swapRedBlue(uint32_t p) {
    return (p & 0xff00ff00u) | ((p & 0xff) << 16) | ((p >> 16) & 0xff);
}

// The whole texture as a pixman image over `buffer` (filled here).
pixman_image_t* toPixman(const engine::Texture& t, std::vector<uint32_t>& buffer);

// A 2D affine map in double precision: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const;
};

pixman_transform_t toPixmanTransform(const Affine& m);

// Half-open pixel box, rows down.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// What a careful caller composites for a picture drawn through a transform: `box` (the
// quad's bounds on the target) cut into bands of `bandRows` rows (an upright quad is one
// band), each narrowed to the
// columns where the texel rectangle [u0, u1) x [v0, v1) lands in it (`toTexel` maps target
// pixels to texels), with a pixel to spare on each side for filtering; empty bands are
// left out. pixman composites every pixel of the boxes it is given, so a turned quad's
// bounds would cost it twice the quad.
// Bands of 32 rows measured best for pixman's turned sprites (16 and 64 to 2000 tried):
// each composite call has a setup of its own.
constexpr int kBandRows = 32;
std::vector<Box> bandsOf(const Affine& toTexel, double u0, double v0, double u1, double v1,
                         const Box& box, int bandRows = kBandRows);

// Share (0..1) of the pixels where any channel of ours (R low) and pixman's (B low) differ
// by more than `tolerance`.
double differingShare(const uint32_t* ours, const uint32_t* theirs, size_t count,
                      int tolerance = 4);

// Ours and pixman's in turns within one benchmark, so a busy machine slows both alike. Sets
// the counters ours_ms, pixman_ms, ratio, ratio_best and ratio_median (ours / pixman).
template <class Ours, class Theirs>
void timeInTurns(benchmark::State& state, Ours&& ours, Theirs&& theirs) {
    const benchmargin::TurnTimes t = benchmargin::timeInTurns(state, ours, theirs);
    benchmargin::setRatioCounters(state, "ours", t.first, "pixman", t.second);
}

}  // namespace benchpixman

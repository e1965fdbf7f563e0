// What both renderer benchmarks need to set pixman beside our renderer: pixel order
// conversion, transforms, the picture comparison that shows both drew the same, and the
// interleaved timing that gives the ratio.
#pragma once

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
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

// Share (0..1) of the pixels where any channel of ours (R low) and pixman's (B low) differ
// by more than `tolerance`.
double differingShare(const uint32_t* ours, const uint32_t* theirs, size_t count,
                      int tolerance = 4);

// Both sides in turns within one benchmark, so a busy machine slows both alike. Sets the
// counters ours_ms, pixman_ms, ratio (of the sums), ratio_best (of the fastest turns) and
// ratio_median (the median of the per-turn ratios, the figure the margins use).
template <class Ours, class Theirs>
void timeInTurns(benchmark::State& state, Ours&& ours, Theirs&& theirs) {
    using Clock = std::chrono::steady_clock;
    double oursSum = 0, pixmanSum = 0, oursMin = 1e9, pixmanMin = 1e9;
    std::vector<double> turns;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        theirs();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double b = std::chrono::duration<double, std::milli>(t2 - t1).count();
        oursSum += a;
        pixmanSum += b;
        oursMin = std::min(oursMin, a);
        pixmanMin = std::min(pixmanMin, b);
        turns.push_back(a / b);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSum / n;
    state.counters["pixman_ms"] = pixmanSum / n;
    state.counters["ratio"] = oursSum / pixmanSum;
    state.counters["ratio_best"] = oursMin / pixmanMin;
    state.counters["ratio_median"] = benchmargin::median(turns);
}

}  // namespace benchpixman

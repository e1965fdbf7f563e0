// The heavy frame drawn by our renderer and by pixman with the same filter, one thread,
// alone and in turns; BM_Kind draws each kind of sprite alone, ours and pixman's in turns,
// in nanoseconds per covered pixel; clear and a full-frame blit beside memcpy of the frame.
#include "bench/render/HeavyFrameBench.h"

#include <cstring>
#include <vector>

#include "bench/MarginCheck.h"
#include "bench/render/HeavyFrame.h"
#include "bench/render/PixmanPeer.h"
#include "engine/render/Renderer.h"

using namespace engine;
using namespace benchheavy;

namespace {

void BM_FrameOurs(benchmark::State& state) {
    const Frame& f = heavyFrame();
    Renderer r(kWidth, kHeight);
    r.setSampling(state.range(0) ? Sampling::Bilinear : Sampling::Nearest);
    for (auto _ : state) {
        drawOurs(r, f);
        benchmark::DoNotOptimize(r.getPixels());
        benchmark::ClobberMemory();
    }
}

void BM_FramePixman(benchmark::State& state) {
    const Frame& f = heavyFrame();
    PixmanFrame& p = pixmanFrame();
    const pixman_filter_t filter = state.range(0) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
    const Caller caller = state.range(1) ? Caller::Plain : Caller::Fair;
    for (auto _ : state) {
        drawPixman(p, f, filter, caller);
        benchmark::DoNotOptimize(p.target.data());
        benchmark::ClobberMemory();
    }
}

// Both renderers in turns within one benchmark, so a busy machine slows both alike; the
// ratio of the fastest frames is reported beside the ratio of the means. Range 0: bilinear,
// range 1: pixman as the plain caller.
}  // namespace

void BM_FrameRatio(benchmark::State& state) {
    const Frame& f = heavyFrame();
    PixmanFrame& p = pixmanFrame();
    const bool bilinear = state.range(0) != 0;
    const Caller caller = state.range(1) ? Caller::Plain : Caller::Fair;
    Renderer r(kWidth, kHeight);
    r.setSampling(bilinear ? Sampling::Bilinear : Sampling::Nearest);
    const pixman_filter_t filter = bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
    benchpixman::timeInTurns(
        state, [&] { drawOurs(r, f); }, [&] { drawPixman(p, f, filter, caller); });
}

namespace {

// One kind of sprite (range 0: 0 1:1, 1 scaled, 2 rotated; range 1: bilinear; range 2:
// pixman as the plain caller), ours and pixman's in turns over the frame left by the
// previous turn: nanoseconds per covered pixel, the medians of the turns.
void BM_Kind(benchmark::State& state) {
    const Frame& f = heavyFrame();
    PixmanFrame& p = pixmanFrame();
    const int kind = static_cast<int>(state.range(0));
    const bool bilinear = state.range(1) != 0;
    const Caller caller = state.range(2) ? Caller::Plain : Caller::Fair;
    const double covered = coveredPixels(f, kind);
    Renderer r(kWidth, kHeight);
    r.setSampling(bilinear ? Sampling::Bilinear : Sampling::Nearest);
    const pixman_filter_t filter = bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
    drawOurs(r, f);
    drawPixman(p, f, filter, caller);
    const benchmargin::TurnTimes t = benchmargin::timeInTurns(
        state, [&] { drawOurs(r, f, kind); }, [&] { drawPixman(p, f, filter, caller, kind); });
    std::vector<double> ours, theirs, turns;
    for (size_t i = 0; i < t.first.size(); ++i) {
        ours.push_back(t.first[i] * 1e6 / covered);
        theirs.push_back(t.second[i] * 1e6 / covered);
        turns.push_back(ours.back() / theirs.back());
    }
    state.counters["ours_ns_px"] = benchmargin::median(ours);
    state.counters["pixman_ns_px"] = benchmargin::median(theirs);
    state.counters["ratio_median"] = benchmargin::median(turns);
    state.counters["Mpx"] = covered / 1e6;
}

void BM_Clear(benchmark::State& state) {
    Renderer r(kWidth, kHeight);
    for (auto _ : state) {
        r.clear(Color4B{10, 20, 30, 255});
        benchmark::DoNotOptimize(r.getPixels());
        benchmark::ClobberMemory();
    }
}

void BM_Blit(benchmark::State& state) {
    const Texture& bg = *heavyFrame().background;
    Renderer r(kWidth, kHeight);
    for (auto _ : state) {
        r.drawTexture(bg, Rect{Vec2{}, bg.getContentSize()}, false, AffineTransform::identity(),
                      bg.getContentSize(), Color4B{255, 255, 255, 255});
        benchmark::DoNotOptimize(r.getPixels());
        benchmark::ClobberMemory();
    }
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x12345678u), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FrameOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePixman)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"bilinear", "plain"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRatio)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"bilinear", "plain"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_Kind)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->ArgNames({"kind", "bilinear", "plain"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

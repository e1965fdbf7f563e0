/*
 * Registers a pair of benchmarks for each recorded frame and later prints their results by looking
 * the same names up again. An index into the shared frame list ties it together: registration
 * captures it, the benchmark body fetches its frame with it, and the table rebuilds the run name
 * from it. The table therefore needs the prefix used at registration and a reporter that has
 * already seen the runs.
 */
#include "bench/render/RealFrameBench.h"

#include <cstdio>

#include "bench/render/PixmanPeer.h"
#include "engine/render/Renderer.h"

using namespace engine;

std::vector<benchframes::RealFrame>& realFrames() {
    // Recorded on the first call only; later calls return this same vector, so indices stay valid
    // as long as no caller changes it.
    static std::vector<benchframes::RealFrame> frames =
        benchframes::recordRealFrames(MAKEOVER_SCENARIO_DIR, MAKEOVER_CONTENT_DIR);
    return frames;
}

namespace {

// One real frame replayed by both in turns; its pixman side is prepared before the turns.
void BM_RealFrameRatio(benchmark::State& state, size_t index,
                       benchframes::PixmanReplay::Caller caller) {
    const benchframes::RealFrame& frame = realFrames()[index];
    // An unreached frame is still registered, so it must stop here, before the list is
    // dereferenced.
    if (!frame.list) {
        state.SkipWithError(("not reached: " + frame.error).c_str());
        return;
    }
    const bool bilinear = state.range(0) != 0;
    Renderer r(frame.list->width, frame.list->height);
    r.setSampling(bilinear ? Sampling::Bilinear : Sampling::Nearest);
    benchframes::PixmanReplay p(*frame.list, bilinear, caller);
    benchpixman::timeInTurns(
        state, [&] { benchframes::replay(*frame.list, r); }, [&] { p.draw(); });
}

}  // namespace

std::string realRunName(const std::string& prefix, size_t index) {
    return prefix + realFrames()[index].name;
}

void registerRealFrames(const std::string& prefix, double minTime,
                        benchframes::PixmanReplay::Caller caller) {
    for (size_t i = 0; i < realFrames().size(); ++i) {
        // The index is captured by value because the body runs after this loop has ended.
        auto* b = benchmark::RegisterBenchmark(
                      realRunName(prefix, i).c_str(),
                      [i, caller](benchmark::State& s) { BM_RealFrameRatio(s, i, caller); })
                      ->Arg(0)
                      ->Arg(1)
                      ->Unit(benchmark::kMillisecond);
        if (minTime > 0) b->MinTime(minTime);
    }
}

// Median ours / pixman per real frame, with both sides' mean times.
void printRealFrameTable(const benchmargin::CounterReporter& counters, const std::string& prefix) {
    std::printf("\n%-14s %28s %28s\n", "real frame", "nearest ours/pixman (ms)",
                "bilinear ours/pixman (ms)");
    for (size_t i = 0; i < realFrames().size(); ++i) {
        std::printf("%-14s", realFrames()[i].name.c_str());
        for (int bilinear = 0; bilinear < 2; ++bilinear) {
            // Must match the registered name plus its Arg: prefix "BM_RealFrame/", a frame named
            // "shop" and bilinear 1 give "BM_RealFrame/shop/1".
            const std::string run = realRunName(prefix, i) + "/" + std::to_string(bilinear);
            const double median = counters.value(run, "ratio_median");
            if (median < 0)
                std::printf(" %28s", "not measured");
            else
                std::printf("        %5.2f (%6.3f / %6.3f)", median, counters.value(run, "ours_ms"),
                            counters.value(run, "pixman_ms"));
        }
        std::printf("\n");
    }
}

// The renderer against pixman: the heavy frame and its kinds of sprite (HeavyFrameBench.cpp)
// and the real game's frames (RealFrameBench.h), each pair timed in turns, pixman as a
// careful caller and, beside it, as the plain one of earlier rounds. The run first shows
// that both draw the same pictures (SamePicture.h), and ends with the ratios ours / pixman
// and clear / blit against memcpy of the frame. With --check-margins only the interleaved
// pairs against the careful caller run, briefly, and the program fails when ours has
// fallen behind it; --op-costs prints where each real frame's time goes (OpCosts.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/MarginCheck.h"
#include "bench/render/HeavyFrameBench.h"
#include "bench/render/OpCosts.h"
#include "bench/render/PixmanReplay.h"
#include "bench/render/RealFrameBench.h"
#include "bench/render/SamePicture.h"

namespace {

using Caller = benchframes::PixmanReplay::Caller;

// Prints the usual table, then the ratios from the same run: the heavy frame's, each real
// frame's (medians of the interleaved turns) and clear / blit against memcpy.
class RatioReporter : public benchmargin::CounterReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        CounterReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds_[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* label, const std::string& a, const std::string& b) {
            if (seconds_.count(a) && seconds_.count(b))
                std::printf("%-28s %.2f  (%.3f ms / %.3f ms)\n", label, seconds_[a] / seconds_[b],
                            seconds_[a] * 1e3, seconds_[b] * 1e3);
        };
        ratio("nearest  ours / pixman", "BM_FrameOurs/0", "BM_FramePixman/bilinear:0/plain:0");
        ratio("bilinear ours / pixman", "BM_FrameOurs/1", "BM_FramePixman/bilinear:1/plain:0");
        ratio("nearest  ours / plain pixman", "BM_FrameOurs/0",
              "BM_FramePixman/bilinear:0/plain:1");
        ratio("bilinear ours / plain pixman", "BM_FrameOurs/1",
              "BM_FramePixman/bilinear:1/plain:1");
        ratio("clear / memcpy", "BM_Clear", "BM_Memcpy");
        ratio("full-frame blit / memcpy", "BM_Blit", "BM_Memcpy");
        std::printf(
            "\nagainst pixman as a careful caller (the clear skipped, opaque pictures as "
            "x8r8g8b8, trimmed boxes, bands):");
        printRealFrameTable(*this, "BM_RealFrame/");
        std::printf("\nagainst pixman as the plain caller (every clear, a8r8g8b8, whole boxes):");
        printRealFrameTable(*this, "BM_RealFramePlain/");
    }

private:
    std::map<std::string, double> seconds_;
};

// The heavy frame takes 0.40 to 0.59 of the careful pixman caller's time (pixman's turned
// sprites move from run to run); the check fails past 0.8, which the transformed spans
// before their prefetch (0.75 to 0.87 of the plain caller) would trip and load does not. A
// frame takes 10 to 25 ms, so the pairs run longer than the paint ticks do, for enough
// turns to find the best ones.
constexpr double kFrameMargin = 0.8;
constexpr double kFrameCheckMinTime = 1.0;
// The real frames take 0.27 to 1.13 of the careful caller's time (1:1 copies of large
// opaque pictures run at the memory's speed on both sides; the bag workshop is nearly all
// such copies); the check fails past 1.6, as their runs are short (a frame takes 0.1 to 2
// ms) and a loaded machine moves them more. A renderer that lost its spans, its copies or
// its skipping of hidden draws would trip it.
constexpr double kRealFrameMargin = 1.6;
constexpr double kRealFrameCheckMinTime = 0.05;

// --frames-out=DIR: also write both pictures of every real frame into DIR.
std::string takeFramesOut(int& argc, char** argv) {
    constexpr std::string_view kFramesOut = "--frames-out=";
    std::string dir;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).substr(0, kFramesOut.size()) == kFramesOut)
            dir = argv[i] + kFramesOut.size();
        else
            argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    const bool checkMargins = benchmargin::takeFlag(argc, argv);
    const std::string framesOut = takeFramesOut(argc, argv);
    bool opCosts = false;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--op-costs") {
            opCosts = true;
            for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    checkSamePicture(framesOut);
    if (opCosts) {
        printOpCosts();
        return 0;
    }
    if (checkMargins) {
        std::vector<benchmargin::Margin> margins;
        for (int bilinear = 0; bilinear < 2; ++bilinear) {
            const std::string name = bilinear ? "margin/frame/bilinear" : "margin/frame/nearest";
            benchmark::RegisterBenchmark(name.c_str(), BM_FrameRatio)
                ->Args({bilinear, 0})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(kFrameCheckMinTime);
            margins.push_back(
                {name + "/" + std::to_string(bilinear) + "/0", "ratio_median", kFrameMargin, false,
                 std::string(bilinear ? "bilinear" : "nearest") + " frame ours / pixman"});
        }
        registerRealFrames("margin/real/", kRealFrameCheckMinTime, Caller::Fair);
        for (size_t i = 0; i < realFrames().size(); ++i) {
            if (!realFrames()[i].list) continue;  // reported as skipped above
            for (int bilinear = 0; bilinear < 2; ++bilinear)
                margins.push_back({realRunName("margin/real/", i) + "/" + std::to_string(bilinear),
                                   "ratio_median", kRealFrameMargin, false,
                                   realFrames()[i].name + (bilinear ? " bilinear" : " nearest") +
                                       " ours / pixman"});
        }
        benchmargin::CounterReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter, "^margin/");
        printRealFrameTable(reporter, "margin/real/");
        const bool held = reporter.check(margins);
        benchmark::Shutdown();
        return held ? 0 : 1;
    }
    registerRealFrames("BM_RealFrame/", 0.5, Caller::Fair);
    registerRealFrames("BM_RealFramePlain/", 0.5, Caller::Plain);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// One paint tick on a 512 x 512 canvas: a batch of 100 dabs of radius 30 along a fast stroke,
// in each mode, alone and with the texture refresh, beside the plain version of the same rules.
// Before timing, both versions paint fresh canvases and their hashes are compared. The pairs
// "pair/tick/*" time both versions' ticks in turns; with --check-margins only they run, and
// the program fails when the fast tick has lost its margin over the plain one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/MarginCheck.h"
#include "bench/draw/PlainDraw.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Sprite.h"
#include "game/draw/DrawImageManager.h"

namespace {

constexpr int kSide = 512;
constexpr int kRadius = 30;
constexpr int kDabs = 100;

// The engine with the batch and the sprite reachable from outside the tick.
class BenchDraw : public DrawImageManager {
public:
    void applyBatch(const std::vector<DrawRect>& pieces) {
        _drawRects = pieces;
        drawBatch();
        _drawRects.clear();
    }
    void setSprite(engine::Sprite* sprite) { _drawSprite = sprite; }
    std::vector<DrawRect> takePending() { return std::exchange(_pendingRects, {}); }
};

engine::RefPtr<engine::Image> makePicture(int seed) {
    engine::RefPtr<engine::Image> image = engine::Image::create(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = image->pixelAt(x, y);
            p[0] = static_cast<uint8_t>(seed ? 255 - x / 2 : x / 2);
            p[1] = static_cast<uint8_t>(seed ? 64 + seed : y / 2);
            p[2] = static_cast<uint8_t>((x + y) / 4);
            p[3] = 255;
        }
    return image;
}

// A face-like mask: an ellipse with a soft rim, nothing outside it.
engine::RefPtr<engine::Image> makeMask() {
    engine::RefPtr<engine::Image> image = engine::Image::create(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float dx = (x - 256.f) / 230.f, dy = (y - 256.f) / 250.f;
            const float e = dx * dx + dy * dy;
            image->pixelAt(x, y)[3] = e < 0.9f  ? 255
                                      : e < 1.f ? static_cast<uint8_t>((1.f - e) * 2550.f)
                                                : 0;
        }
    return image;
}

struct Scenario {
    engine::RefPtr<engine::Image> start = makePicture(0);
    engine::RefPtr<engine::Image> paint = makePicture(1);
    engine::RefPtr<engine::Image> mask = makeMask();
    std::vector<DrawRect> dabs;

    Scenario() {
        engine::RefPtr<BenchDraw> draw = engine::createAutoreleased<BenchDraw>();
        draw->setRadius(kRadius);
        for (int i = 0; i < kDabs; ++i)
            draw->decodePointVector(
                engine::Vec2{40.f + i * 4.3f, 60.f + i * 3.9f + 20.f * std::sin(i / 8.f)});
        dabs = draw->takePending();
    }
    engine::RefPtr<engine::Image> freshCanvas() const {
        engine::RefPtr<engine::Image> canvas = engine::Image::create(kSide, kSide);
        std::copy(start->getData(), start->getData() + start->getDataLen(), canvas->getData());
        return canvas;
    }
};

const Scenario& scenario() {
    static const Scenario s;
    return s;
}

// A fast engine set up on its own canvas, showing it on a sprite.
struct FastSetup {
    engine::RefPtr<engine::Image> canvas = scenario().freshCanvas();
    engine::RefPtr<BenchDraw> draw = engine::createAutoreleased<BenchDraw>();
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create();
    explicit FastSetup(DRAWTYPE type) {
        draw->setInitImage(canvas.get());
        draw->setDrawImage(scenario().paint.get());
        draw->setRangeImage(scenario().mask.get());
        draw->setRadius(kRadius);
        draw->setDrawType(type);
        draw->setSprite(sprite.get());
    }
};

struct PlainSetup {
    engine::RefPtr<engine::Image> canvas = scenario().freshCanvas();
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create();
    PlainDraw draw;
    explicit PlainSetup(DRAWTYPE type) {
        draw =
            PlainDraw{canvas.get(), scenario().paint.get(), scenario().mask.get(), kRadius, type};
    }
};

void fastBatch(benchmark::State& state, DRAWTYPE type, bool refresh) {
    FastSetup setup(type);
    setup.draw->applyBatch(scenario().dabs);
    setup.draw->addSpriteTexture();  // the first refresh makes the texture
    for (auto _ : state) {
        setup.draw->applyBatch(scenario().dabs);
        if (refresh) setup.draw->addSpriteTexture();
        benchmark::ClobberMemory();
    }
}

void plainBatch(benchmark::State& state, DRAWTYPE type, bool refresh) {
    PlainSetup setup(type);
    for (auto _ : state) {
        const bool dirty = setup.draw.apply(scenario().dabs);
        if (refresh && dirty) setup.sprite->setTexture(setup.draw.upload().get());
        benchmark::ClobberMemory();
    }
}

// Both versions' ticks in turns within one benchmark, so a busy machine slows both alike; the
// median of the turns' ratios (plain / fast) is what the margin check reads.
void tickPair(benchmark::State& state, DRAWTYPE type) {
    FastSetup fast(type);
    PlainSetup plain(type);
    fast.draw->applyBatch(scenario().dabs);
    fast.draw->addSpriteTexture();
    const benchmargin::TurnTimes t = benchmargin::timeInTurns(
        state,
        [&] {
            fast.draw->applyBatch(scenario().dabs);
            fast.draw->addSpriteTexture();
        },
        [&] {
            if (plain.draw.apply(scenario().dabs))
                plain.sprite->setTexture(plain.draw.upload().get());
        });
    benchmargin::setRatioCounters(state, "plain", t.second, "fast", t.first);
}

const char* modeName(DRAWTYPE type) {
    return type == DRAW_COPY ? "copy" : type == DRAW_COVER ? "cover" : "clear";
}

// Paints a few ticks with both versions and compares canvases and what the sprite shows.
bool checkSamePixels() {
    bool same = true;
    for (DRAWTYPE type : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
        FastSetup fast(type);
        PlainSetup plain(type);
        for (int tick = 0; tick < 3; ++tick) {
            fast.draw->applyBatch(scenario().dabs);
            fast.draw->addSpriteTexture();
            plain.draw.apply(scenario().dabs);
        }
        const uint64_t a = hashPicture(*plain.canvas), b = hashPicture(*fast.canvas);
        const engine::RefPtr<engine::Texture> full = plain.draw.upload();
        const engine::Texture* shown = fast.sprite->getTexture();
        const bool shownSame = shown && shown->isOpaque() == full->isOpaque() &&
                               std::equal(full->getPremultipliedPixels(),
                                          full->getPremultipliedPixels() + kSide * kSide,
                                          shown->getPremultipliedPixels());
        std::printf("%-5s canvas hash plain %016llx fast %016llx %s; texture %s\n", modeName(type),
                    static_cast<unsigned long long>(a), static_cast<unsigned long long>(b),
                    a == b ? "equal" : "DIFFERENT", shownSame ? "equal" : "DIFFERENT");
        same = same && a == b && shownSame;
    }
    return same;
}

// Keeps every run's time so that the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median stands for the run (it is reported last).
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            times_[run.run_name.str()] =
                run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    void printRatios() const {
        std::printf("\n%-14s %12s %12s %8s\n", "per tick", "plain ms", "fast ms", "ratio");
        for (const char* what : {"batch", "tick"})
            for (DRAWTYPE type : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
                const std::string suffix = std::string(what) + "/" + modeName(type);
                const auto plain = times_.find("plain/" + suffix),
                           fast = times_.find("fast/" + suffix);
                if (plain == times_.end() || fast == times_.end()) continue;
                std::printf("%-14s %12.3f %12.3f %8.1f\n", suffix.c_str(), plain->second,
                            fast->second, plain->second / fast->second);
            }
    }

private:
    std::map<std::string, double> times_;  // milliseconds
};

}  // namespace

// The fast tick must stay well ahead of the plain one in every mode (it is 5 to 10 times
// faster); a refresh that costs the whole picture again falls far below this.
constexpr double kTickMargin = 2.0;

int main(int argc, char** argv) {
    const bool checkMargins = benchmargin::takeFlag(argc, argv);
    benchmark::Initialize(&argc, argv);
    const bool same = checkSamePixels();
    std::vector<benchmargin::Margin> margins;
    for (DRAWTYPE type : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
        const std::string mode = modeName(type);
        if (!checkMargins) {
            benchmark::RegisterBenchmark(("plain/batch/" + mode).c_str(), plainBatch, type, false)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("fast/batch/" + mode).c_str(), fastBatch, type, false)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("plain/tick/" + mode).c_str(), plainBatch, type, true)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("fast/tick/" + mode).c_str(), fastBatch, type, true)
                ->Unit(benchmark::kMillisecond);
        }
        auto* pair = benchmark::RegisterBenchmark(("pair/tick/" + mode).c_str(), tickPair, type)
                         ->Unit(benchmark::kMillisecond);
        if (checkMargins) pair->MinTime(benchmargin::kCheckMinTime);
        margins.push_back({"pair/tick/" + mode, "ratio_median", kTickMargin, true,
                           "tick/" + mode + " plain / fast"});
    }
    if (checkMargins) {
        benchmargin::CounterReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const bool held = reporter.check(margins);
        benchmark::Shutdown();
        engine::AutoreleasePool::current().drain();
        return same && held ? 0 : 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    engine::AutoreleasePool::current().drain();
    return same ? 0 : 1;
}

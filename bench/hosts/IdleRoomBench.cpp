// What each of the game's views costs a host while nobody touches it, in process: the view
// reached as the scenarios reach it (GameViews.h), left alone for 5 s, then 10 s of frames
// ticked at 60 a second and drawn into a window-sized target either every frame (as the
// hosts drew until now) or only when the director says the picture changed, the two ways
// in turns of half a second. Reports the frames that changed and each way's CPU time as a
// share of a core at 60 frames a second. A host adds its own present and event loop on top.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/render/GameViews.h"
#include "engine/base/Color.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "hosts/script/ScriptGame.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

struct IdleView {
    std::string name;
    std::string error;
    int frames = 0;
    int changed = 0;
    double alwaysMs = 0;  // per frame
    double changedMs = 0;
};

// One frame as a host makes it; returns whether it drew.
bool frame(script::ScriptGame& game, engine::Renderer& target, bool always) {
    game.tick(kFrame);
    engine::Director& director = engine::Director::getInstance();
    if (!always && !director.isPictureChanged()) return false;
    target.clear(engine::Color4B{0, 0, 0, 255});
    if (engine::Node* root = game.sceneRoot()) target.drawTree(*root);
    benchmark::DoNotOptimize(target.getPixels());
    director.markPictureDrawn();
    return true;
}

IdleView measure(const std::string& name, script::ScriptGame& game) {
    IdleView view{name, "", 0, 0, 0, 0};
    engine::Renderer target(benchviews::kWidth, benchviews::kHeight);
    for (int i = 0; i < 300; ++i) frame(game, target, false);
    constexpr int kTurn = 30, kTurns = 20;
    double always = 0, onChange = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        const bool drawAlways = turn % 2 == 0;
        const double start = threadSeconds();
        for (int i = 0; i < kTurn; ++i) {
            const bool drew = frame(game, target, drawAlways);
            if (!drawAlways) view.changed += drew;
        }
        (drawAlways ? always : onChange) += threadSeconds() - start;
    }
    view.frames = kTurn * kTurns / 2;
    view.alwaysMs = always / view.frames * 1e3;
    view.changedMs = onChange / view.frames * 1e3;
    return view;
}

void BM_IdleViews(benchmark::State& state) {
    std::vector<IdleView> views;
    for (auto _ : state) {
        views.clear();
        benchviews::visitGameViews(
            MAKEOVER_SCENARIO_DIR, MAKEOVER_CONTENT_DIR,
            [&](const std::string& name, script::ScriptGame* game, const std::string& error) {
                if (game)
                    views.push_back(measure(name, *game));
                else
                    views.push_back(IdleView{name, error, 0, 0, 0, 0});
            });
    }
    std::printf("\n%-14s %16s %22s %22s\n", "idle view", "changed frames", "drawn always (% core)",
                "when changed (% core)");
    for (const IdleView& v : views) {
        if (!v.error.empty()) {
            std::printf("%-14s not reached: %s\n", v.name.c_str(), v.error.c_str());
            continue;
        }
        // ms per frame at 60 frames a second: 1 ms is 6 % of a core.
        std::printf("%-14s %9d of %4d %14.2f (%5.3f ms) %14.2f (%5.3f ms)\n", v.name.c_str(),
                    v.changed, v.frames, v.alwaysMs * 6, v.alwaysMs, v.changedMs * 6, v.changedMs);
        state.counters[v.name + "_core_pct"] = v.changedMs * 6;
        state.counters[v.name + "_always_core_pct"] = v.alwaysMs * 6;
    }
}

BENCHMARK(BM_IdleViews)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// The desktop host's cost while it runs paced: the CPU time it takes per second of wall
// time on the street at 60 frames a second (goal: at most a third of a core) and while the
// window is unfocused, the game in the background (goal: next to nothing); the host's own
// share of a street frame (its CPU time per frame less what the game's tick and draw of
// the street take in process, measured in turns with it); and the spa left idle, which
// draws the same picture every frame. The host runs
// as a child on SDL's dummy video and audio drivers, driven to the place by synthetic
// input, and is sampled from outside between two reads of its CPU time. On the dummy video
// driver SDL waits for events by polling every millisecond, so the unfocused figure is an
// upper bound: in a real X window (Xvfb) the host blocks and takes about 0.2 % of a core.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/hosts/ChildRun.h"
#include "bench/render/GameViews.h"
#include "engine/base/Color.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "hosts/script/ScriptGame.h"

namespace {

namespace fs = std::filesystem;

fs::path scratchFile(const std::string& name) {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "desktopbench-XXXXXX").string();
        return fs::path(mkdtemp(pattern.data()) ? pattern : fs::temp_directory_path().string());
    }();
    return folder / name;
}

// The host run with `input` (synthetic window input), sampled for `measure` seconds after
// `settle`: its CPU time per second of wall time, or a negative value when it failed.
double sampleOnce(const std::string& name, const std::string& input, double settle,
                  double measure) {
    fs::path inputPath = scratchFile(name + ".input");
    std::ofstream(inputPath) << input;
    std::vector<std::string> argv = {MAKEOVER_DESKTOP_PATH,
                                     "--seed",
                                     "7",
                                     "--window",
                                     "768x1024",
                                     "--realtime",
                                     "--input",
                                     inputPath.string(),
                                     "--out",
                                     scratchFile("out").string()};
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    const fs::path console = scratchFile("console.txt");
    hostbench::ChildResult run = hostbench::sampleChild(argv, env, console.string(),
                                                        hostbench::currentCpu(), settle, measure);
    if (!run.started || run.wallSeconds <= 0) return -1;
    return run.cpuSeconds / run.wallSeconds;
}

void sampleHost(benchmark::State& state, const std::string& name, const std::string& input,
                double settle, double measure) {
    double sum = 0;
    for (auto _ : state) {
        const double perSecond = sampleOnce(name, input, settle, measure);
        if (perSecond < 0) {
            state.SkipWithError("the desktop host could not be sampled");
            return;
        }
        state.SetIterationTime(measure);
        sum += perSecond;
    }
    state.counters["cpu_per_s"] = sum / static_cast<double>(state.iterations());
}

const char kToStreet[] =
    "430 press 423 771\n432 release 423 771\n600 press 650 144\n602 release 650 144\n";

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The game's own work of a street frame in process, as the host does it (tick, clear,
// draw), in ms: the median of `turns` runs of 60 frames.
std::vector<double> inProcessStreetFrames(int turns) {
    std::vector<double> ms;
    benchviews::visitGameViews(
        MAKEOVER_SCENARIO_DIR, MAKEOVER_CONTENT_DIR,
        [&](const std::string& name, script::ScriptGame* game, const std::string&) {
            if (name != "street" || !game) return;
            engine::Renderer target(benchviews::kWidth, benchviews::kHeight);
            for (int turn = 0; turn < turns; ++turn) {
                const double start = threadSeconds();
                for (int i = 0; i < 60; ++i) {
                    game->tick(1.f / 60.f);
                    target.clear(engine::Color4B{0, 0, 0, 255});
                    target.drawTree(*game->sceneRoot());
                    benchmark::DoNotOptimize(target.getPixels());
                }
                ms.push_back((threadSeconds() - start) / 60 * 1e3);
            }
        });
    return ms;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Start, the opening story skipped, then the street with its carriage and houses.
void BM_Desktop_Street60fps(benchmark::State& state) {
    sampleHost(state, "street", kToStreet, 14.0, 5.0);
}

// The host's own work per street frame: the desktop host's CPU time per frame on the street
// at 60 frames a second, less the game's tick and draw of the street in process, the two
// in turns (three of each, medians). Today's host converts and copies the frame and blends
// the banner every frame (goal: at most 0.2 ms).
void BM_Desktop_HostOverhead(benchmark::State& state) {
    std::vector<double> host, game;
    for (auto _ : state) {
        for (int turn = 0; turn < 3; ++turn) {
            const double perSecond = sampleOnce("overhead", kToStreet, 14.0, 4.0);
            if (perSecond < 0) {
                state.SkipWithError("the desktop host could not be sampled");
                return;
            }
            host.push_back(perSecond / 60 * 1e3);
            for (double ms : inProcessStreetFrames(1)) game.push_back(ms);
        }
        state.SetIterationTime(1);
    }
    state.counters["host_frame_ms"] = median(host);
    state.counters["game_frame_ms"] = median(game);
    state.counters["overhead_ms"] = median(host) - median(game);
}

// The spa left idle in the desktop host: the same picture every frame (goal: under 0.5 %
// of a core once the host skips unchanged frames).
void BM_Desktop_IdleSpa(benchmark::State& state) {
    sampleHost(state, "idle-spa",
               std::string(kToStreet) + "700 press 384 524\n702 release 384 524\n", 20.0, 5.0);
}

// The title shown, then the window loses the focus: the game goes to the background.
void BM_Desktop_Unfocused(benchmark::State& state) {
    sampleHost(state, "unfocused", "200 focus lost\n", 6.0, 5.0);
}

BENCHMARK(BM_Desktop_Street60fps)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Desktop_Unfocused)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Desktop_HostOverhead)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Desktop_IdleSpa)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

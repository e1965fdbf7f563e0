// The desktop host's cost while it runs paced: the CPU time it takes per second of wall
// time on the street at 60 frames a second (goal: at most a third of a core) and while the
// window is unfocused, the game in the background (goal: next to nothing). The host runs
// as a child on SDL's dummy video and audio drivers, driven to the place by synthetic
// input, and is sampled from outside between two reads of its CPU time. On the dummy video
// driver SDL waits for events by polling every millisecond, so the unfocused figure is an
// upper bound: in a real X window (Xvfb) the host blocks and takes about 0.2 % of a core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/hosts/ChildRun.h"

namespace {

namespace fs = std::filesystem;

fs::path scratchFile(const std::string& name) {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "desktopbench-XXXXXX").string();
        return fs::path(mkdtemp(pattern.data()) ? pattern : fs::temp_directory_path().string());
    }();
    return folder / name;
}

// Runs the host with `input` (synthetic window input), waits `settle` seconds, measures
// `measure` seconds and reports the CPU time per second.
void sampleHost(benchmark::State& state, const std::string& name, const std::string& input,
                double settle, double measure) {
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
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        hostbench::ChildResult run = hostbench::sampleChild(
            argv, env, console.string(), hostbench::currentCpu(), settle, measure);
        if (!run.started) {
            state.SkipWithError("the desktop host could not be sampled");
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        cpu += run.cpuSeconds;
        wall += run.wallSeconds;
    }
    state.counters["cpu_per_s"] = wall > 0 ? cpu / wall : 0;
}

// Start, the opening story skipped, then the street with its carriage and houses.
void BM_Desktop_Street60fps(benchmark::State& state) {
    sampleHost(state, "street",
               "430 press 423 771\n432 release 423 771\n600 press 650 144\n602 release 650 144\n",
               14.0, 5.0);
}

// The title shown, then the window loses the focus: the game goes to the background.
void BM_Desktop_Unfocused(benchmark::State& state) {
    sampleHost(state, "unfocused", "200 focus lost\n", 6.0, 5.0);
}

BENCHMARK(BM_Desktop_Street60fps)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Desktop_Unfocused)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

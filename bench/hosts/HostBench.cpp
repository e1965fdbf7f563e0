// makeover-script as a whole process on the greybox content, each run a child pinned to
// one core: the launch into the street beside the plain start-ups under it (an empty
// process, the driver on an empty script, the launch alone), and the driver's speed and
// peak memory over minutes of game time, a tour of title <-> street cycles beside the
// title left idle for as long. Given another build of makeover-script (--baseline-script
// PATH or MAKEOVER_BASELINE_SCRIPT, see scripts/bench-launch), the launch into the street
// of both, in turns, back to back and after an idle pause, and the ratio of their CPU times.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/hosts/ChildRun.h"
#include "bench/hosts/TourScript.h"
#include "engine/base/AutoreleasePool.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder for the scripts, the driver's outputs and its console, removed at exit.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "hostbench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!_path.empty()) fs::remove_all(_path, ignored);
    }
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

ScratchFolder& scratch() {
    static ScratchFolder folder;
    return folder;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path writeScript(const std::string& name, const std::string& text) {
    fs::path path = scratch().path() / (name + ".txt");
    std::ofstream(path) << text;
    return path;
}

// Runs `argv` once per iteration, timed by the child's wall time; reports the child's CPU
// time, its peak memory and, when `gameSeconds` > 0, game seconds per second of each.
void runTimed(benchmark::State& state, const std::vector<std::string>& argv, double gameSeconds) {
    const fs::path console = scratch().path() / "console.txt";
    const int cpu = hostbench::currentCpu();
    double wall = 0, cpuTime = 0;
    long peakKiB = 0;
    for (auto _ : state) {
        hostbench::ChildResult run = hostbench::runChild(argv, console.string(), cpu);
        if (!run.started || run.exitCode != 0) {
            std::string why = "child failed (exit " + std::to_string(run.exitCode) + ", signal " +
                              std::to_string(run.signal) + "): " + readFile(console).substr(0, 400);
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        wall += run.wallSeconds;
        cpuTime += run.cpuSeconds;
        peakKiB = std::max(peakKiB, run.maxRssKiB);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["child_cpu_ms"] = cpuTime / n * 1e3;
    state.counters["peak_MiB"] = peakKiB / 1024.0;
    if (gameSeconds > 0) {
        state.counters["game_s"] = gameSeconds;
        state.counters["x_realtime_wall"] = gameSeconds * n / wall;
        state.counters["x_realtime_cpu"] = gameSeconds * n / cpuTime;
    }
}

std::vector<std::string> driverArgs(const std::string& name, const hostbench::TourScript& script) {
    fs::path path = writeScript(name, script.text);
    return {MAKEOVER_SCRIPT_PATH, "--seed", "7", "--out", (scratch().path() / name).string(),
            path.string()};
}

// The floor under every run: fork, exec and reap a process that does nothing.
void BM_Process_Empty(benchmark::State& state) { runTimed(state, {"/bin/true"}, 0); }

// The driver's own start-up: options, content folder, an empty script, the event log.
void BM_Driver_EmptyScript(benchmark::State& state) {
    runTimed(state, driverArgs("empty", hostbench::TourScript{}), 0);
}

// The game launched and the logo scene built, no frame run.
void BM_Driver_LaunchOnly(benchmark::State& state) {
    runTimed(state, driverArgs("launch", hostbench::TourScript{"seed 7\nlaunch\n", 0}), 0);
}

// Launch to the street: the logo, the title's opening, the start button, the street built.
void BM_Driver_LaunchToStreet(benchmark::State& state) {
    hostbench::TourScript script = hostbench::launchToStreetScript();
    runTimed(state, driverArgs("street", script), script.seconds());
}

// The title left alone for range(0) minutes: the plain loop with nothing to answer.
void BM_Driver_IdleTitle(benchmark::State& state) {
    hostbench::TourScript script = hostbench::idleTitleScript(state.range(0) * 60.0);
    runTimed(state, driverArgs("idle", script), script.seconds());
}

// The tour of range(0) minutes of game time; the longer tours show what the peak memory
// does with the length of a run.
void BM_Driver_Tour(benchmark::State& state) {
    hostbench::TourScript script = hostbench::tourScript(state.range(0) * 60.0);
    runTimed(state, driverArgs("tour", script), script.seconds());
}

// The makeover-script to compare the launch with; empty when none was given.
std::string& baselineScript() {
    static std::string path;
    return path;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Launch to the street by this build and by the baseline, one pair per iteration, the
// order swapped every pair so neither always runs on a warmer cache. Each pair's ratio is
// taken from runs made close together, so a load spike moves few of them; the medians are
// reported. Each program reads its own build's content root. range(0) is the idle pause
// before each launch, in seconds: 0 launches back to back (memory the previous launch
// freed, huge pages among it, is still at hand), a few seconds is a launch as a player
// makes it, after the kernel has moved on.
void BM_Launch_VsBaseline(benchmark::State& state) {
    const auto pause = std::chrono::seconds(state.range(0));
    hostbench::TourScript script = hostbench::launchToStreetScript();
    std::vector<std::string> ours = driverArgs("street", script);
    std::vector<std::string> theirs = ours;
    theirs[0] = baselineScript();
    const fs::path console = scratch().path() / "console.txt";
    const int cpu = hostbench::currentCpu();
    std::vector<double> ourCpu, theirCpu, ratios, ourFaults, theirFaults;
    for (auto _ : state) {
        hostbench::ChildResult runs[2];
        const bool oursFirst = ratios.size() % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const bool isOurs = (k == 0) == oursFirst;
            if (pause.count() > 0) std::this_thread::sleep_for(pause);
            hostbench::ChildResult run =
                hostbench::runChild(isOurs ? ours : theirs, console.string(), cpu);
            if (!run.started || run.exitCode != 0) {
                std::string why = std::string(isOurs ? "this build" : "the baseline") +
                                  " failed (exit " + std::to_string(run.exitCode) + ", signal " +
                                  std::to_string(run.signal) +
                                  "): " + readFile(console).substr(0, 400);
                state.SkipWithError(why.c_str());
                return;
            }
            runs[isOurs ? 0 : 1] = run;
        }
        state.SetIterationTime(runs[0].wallSeconds);
        ourCpu.push_back(runs[0].cpuSeconds * 1e3);
        theirCpu.push_back(runs[1].cpuSeconds * 1e3);
        ratios.push_back(runs[0].cpuSeconds / runs[1].cpuSeconds);
        ourFaults.push_back(static_cast<double>(runs[0].minorFaults));
        theirFaults.push_back(static_cast<double>(runs[1].minorFaults));
    }
    state.counters["cpu_ms"] = median(ourCpu);
    state.counters["baseline_cpu_ms"] = median(theirCpu);
    state.counters["ratio"] = median(ratios);
    state.counters["faults"] = median(ourFaults);
    state.counters["baseline_faults"] = median(theirFaults);
    std::fprintf(
        stderr,
        "launch to the street after %lld s idle, median of %zu pairs: %.1f ms CPU, baseline "
        "%.1f ms, ratio %.3f\n",
        static_cast<long long>(pause.count()), ratios.size(), median(ourCpu), median(theirCpu),
        median(ratios));
}

// Whole-process figures wander with the machine's load: several runs, medians kept.
void wholeProcess(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Process_Empty)->Apply(wholeProcess);
BENCHMARK(BM_Driver_EmptyScript)->Apply(wholeProcess);
BENCHMARK(BM_Driver_LaunchOnly)->Apply(wholeProcess);
BENCHMARK(BM_Driver_LaunchToStreet)->Apply(wholeProcess);
BENCHMARK(BM_Driver_IdleTitle)->Arg(10)->Apply(wholeProcess);
BENCHMARK(BM_Driver_Tour)->Arg(10)->Arg(20)->Arg(60)->Apply(wholeProcess);

// Takes --baseline-script PATH (or --baseline-script=PATH) out of the arguments; the
// environment's MAKEOVER_BASELINE_SCRIPT when it is not given.
void takeBaselineOption(int& argc, char** argv) {
    if (const char* env = std::getenv("MAKEOVER_BASELINE_SCRIPT")) baselineScript() = env;
    static const char kOption[] = "--baseline-script";
    const size_t length = sizeof kOption - 1;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kOption) == 0 && i + 1 < argc) {
            baselineScript() = argv[++i];
        } else if (std::strncmp(argv[i], kOption, length) == 0 && argv[i][length] == '=') {
            baselineScript() = argv[i] + length + 1;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
}

std::string loadAverage() {
    std::string text = readFile("/proc/loadavg");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    takeBaselineOption(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (scratch().path().empty()) {
        std::fprintf(stderr, "hostbench: no scratch folder under %s\n",
                     fs::temp_directory_path().c_str());
        return 1;
    }
    if (!baselineScript().empty()) {
        if (access(baselineScript().c_str(), X_OK) != 0) {
            std::fprintf(stderr, "hostbench: baseline %s is not a program\n",
                         baselineScript().c_str());
            return 1;
        }
        // Twenty pairs back to back, enough for the medians to settle on a loaded machine;
        // ten after a pause of 3 s each (a minute of waiting).
        benchmark::RegisterBenchmark("BM_Launch_VsBaseline", BM_Launch_VsBaseline)
            ->Arg(0)
            ->ArgName("pause_s")
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
        benchmark::RegisterBenchmark("BM_Launch_VsBaseline", BM_Launch_VsBaseline)
            ->Arg(3)
            ->ArgName("pause_s")
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::AddCustomContext("baseline_script", baselineScript());
    }
    benchmark::AddCustomContext("loadavg_before", loadAverage());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::AutoreleasePool::current().drain();
    std::fprintf(stderr, "loadavg after: %s\n", loadAverage().c_str());
    return 0;
}

// Margin checks for the test command: a benchmark program started with --check-margins runs
// only its interleaved pairs (both sides measured in turns in one process, so a busy machine
// slows both alike), briefly, and fails when a pair's ratio (the median over its turns) has
// lost its margin.
// The limits sit far from today's figures, so a loaded 2-core machine never trips them;
// only a real regression does.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace benchmargin {

constexpr const char* kFlag = "--check-margins";
// How long each pair runs in the check, in seconds, unless a program needs more turns.
constexpr double kCheckMinTime = 0.3;

// The median of the per-turn ratios: a turn compares two runs made back to back, so a load
// spike that slows one side of one turn moves the median little.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid),
                     values.end());
    return values[mid];
}

// Both sides of a pair, each benchmark iteration one turn: `first` then `second`, back to
// back. Returns each side's time of every turn, in milliseconds.
struct TurnTimes {
    std::vector<double> first, second;
};
template <class First, class Second>
TurnTimes timeInTurns(benchmark::State& state, First&& first, Second&& second) {
    using Clock = std::chrono::steady_clock;
    TurnTimes times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        first();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        second();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        times.first.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        times.second.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    return times;
}

// The counters of a pair compared as `top` over `bottom` (same number of turns): <top>_ms
// and <bottom>_ms (the means), ratio (of the sums), ratio_best (of the fastest turns) and
// ratio_median (the median of the per-turn ratios, the figure the margins use).
inline void setRatioCounters(benchmark::State& state, const std::string& top,
                             const std::vector<double>& topMs, const std::string& bottom,
                             const std::vector<double>& bottomMs) {
    double topSum = 0, bottomSum = 0, topBest = 1e9, bottomBest = 1e9;
    std::vector<double> turns;
    for (size_t i = 0; i < topMs.size(); ++i) {
        topSum += topMs[i];
        bottomSum += bottomMs[i];
        topBest = std::min(topBest, topMs[i]);
        bottomBest = std::min(bottomBest, bottomMs[i]);
        turns.push_back(topMs[i] / bottomMs[i]);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[top + "_ms"] = topSum / n;
    state.counters[bottom + "_ms"] = bottomSum / n;
    state.counters["ratio"] = topSum / bottomSum;
    state.counters["ratio_best"] = topBest / bottomBest;
    state.counters["ratio_median"] = median(turns);
}

// Removes --check-margins from the arguments; true when it was there.
inline bool takeFlag(int& argc, char** argv) {
    bool found = false;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kFlag) == 0)
            found = true;
        else
            argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
    return found;
}

// One margin: counter `counter` of run `run` (its name and arguments, e.g. "pair/tick/copy"
// or "margin/frame/nearest/0") must be at least (or at most) `limit`.
struct Margin {
    std::string run;
    std::string counter;
    double limit;
    bool atLeast;
    std::string what;  // what the figure means, for the report
};

// The console table, plus every counter of every run, by run name.
class CounterReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            // Named by function and arguments only: a minimum time would add itself.
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
            for (const auto& [name, counter] : run.counters) counters_[key][name] = counter.value;
        }
    }
    // Prints one line per margin; false when any is lost or was not measured.
    bool check(const std::vector<Margin>& margins) const {
        bool held = true;
        std::printf("\n");
        for (const Margin& m : margins) {
            const auto run = counters_.find(m.run);
            const bool measured = run != counters_.end() && run->second.count(m.counter);
            const double value = measured ? run->second.at(m.counter) : 0.0;
            const bool ok = measured && (m.atLeast ? value >= m.limit : value <= m.limit);
            std::printf("margin %-34s %8.2f (needs %s %.2f) %s\n", m.what.c_str(), value,
                        m.atLeast ? ">=" : "<=", m.limit,
                        ok         ? "ok"
                        : measured ? "LOST"
                                   : "NOT MEASURED");
            held = held && ok;
        }
        return held;
    }

    // A counter of a run, or -1 when it was not measured.
    double value(const std::string& run, const std::string& counter) const {
        const auto it = counters_.find(run);
        if (it == counters_.end() || !it->second.count(counter)) return -1.0;
        return it->second.at(counter);
    }

private:
    std::map<std::string, std::map<std::string, double>> counters_;
};

}  // namespace benchmargin

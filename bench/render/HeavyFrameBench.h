// The heavy frame's benchmarks (registered by HeavyFrameBench.cpp); the pair in turns is
// also what the margin check runs.
#pragma once

#include <benchmark/benchmark.h>

// Range 0: bilinear; range 1: pixman as the plain caller instead of the fair one.
void BM_FrameRatio(benchmark::State& state);

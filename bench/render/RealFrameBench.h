// The real game's frames (RealFrames.h): recorded once, then replayed through our renderer
// and through pixman (the fair or the plain caller, PixmanReplay.h) in turns.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/MarginCheck.h"
#include "bench/render/PixmanReplay.h"
#include "bench/render/RealFrames.h"

// The real frames, recorded once, on first use.
std::vector<benchframes::RealFrame>& realFrames();
std::string realRunName(const std::string& prefix, size_t index);
// One benchmark per real frame, PREFIX + its name, nearest (/0) and bilinear (/1).
void registerRealFrames(const std::string& prefix, double minTime,
                        benchframes::PixmanReplay::Caller caller);
// Median ours / pixman per real frame, with both sides' mean times.
void printRealFrameTable(const benchmargin::CounterReporter& counters, const std::string& prefix);

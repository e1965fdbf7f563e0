// The game's two random sources, both seeded once by the host at launch:
// the C library's 48-bit family (srand48/lrand48, used by the game directly) and the
// engine's own 0-to-1 generator (a fixed algorithm, so a seed replays identically).
#pragma once

#include <cstdint>

namespace engine {

// Seeds both: srand48(seed) and the engine generator.
void seedRandom(uint64_t seed);
// Uniform in [0, 1).
float random01();
// Uniform in [-1, 1).
float randomMinus1To1();
// Uniform integer in [lo, hi] (inclusive); lo when hi < lo.
int randomInt(int lo, int hi);

}  // namespace engine

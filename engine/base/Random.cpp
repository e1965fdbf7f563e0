#include "engine/base/Random.h"

#include <cstdlib>

namespace engine {
namespace {

// splitmix64: tiny, well distributed and identical on every platform.
uint64_t& engineState() {
    static uint64_t s = 0x853c49e6748fea9bULL;
    return s;
}

uint64_t next64() {
    uint64_t z = (engineState() += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

void seedRandom(uint64_t seed) {
    srand48(static_cast<long>(seed));
    engineState() = seed;
}

float random01() {
    // 24 random bits give every float in [0, 1) at that spacing and never 1.
    return static_cast<float>(next64() >> 40) / 16777216.f;
}

float randomMinus1To1() { return random01() * 2.f - 1.f; }

int randomInt(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return lo + static_cast<int>(next64() % span);
}

}  // namespace engine

/*
 * Checks that random values repeat under the same seed and stay in range.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/Random.h"

namespace engine {
namespace {

TEST(Random, SeedReplaysBothGenerators) {
    seedRandom(42);
    float a1 = random01();
    // lrand48 keeps its own state in the C library, so seedRandom has to reset that as well.
    long l1 = lrand48();
    seedRandom(42);
    EXPECT_EQ(random01(), a1);
    EXPECT_EQ(lrand48(), l1);
}

TEST(Random, StaysInRange) {
    seedRandom(7);
    for (int i = 0; i < 10000; ++i) {
        float r = random01();
        ASSERT_GE(r, 0.f);
        ASSERT_LT(r, 1.f);
        int k = randomInt(3, 5);
        ASSERT_GE(k, 3);
        ASSERT_LE(k, 5);
    }
}

}  // namespace
}  // namespace engine

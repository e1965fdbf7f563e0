/*
 * Checks the spline first as a plain function of points, tension and time, then as an action
 * moving the fixture's node. The second part relies on the first: the node should stand at its
 * start position plus the path's points at equal shares of the duration.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ActionTestSupport.h"
#include "engine/action/CardinalSplineActions.h"

namespace engine {
namespace {

using testing::ActionTest;

const std::vector<Vec2> kPath = {{0.f, 0.f}, {100.f, 50.f}, {200.f, -20.f}, {260.f, 40.f}};

TEST(CardinalSpline, PassesThroughEveryPointAtEqualShares) {
    for (float tension : {0.f, 0.5f, 1.f}) {
        SCOPED_TRACE(tension);
        for (size_t i = 0; i < kPath.size(); ++i) {
            // Four points make three equal stretches, so the points fall at t = 0, 1/3, 2/3 and 1.
            const float t = static_cast<float>(i) / static_cast<float>(kPath.size() - 1);
            EXPECT_TRUE(cardinalSplinePath(kPath, tension, t).fuzzyEquals(kPath[i], 1e-3f)) << i;
        }
        // The end must be exact, where the points on the way may be off by 1e-3.
        EXPECT_EQ(cardinalSplinePath(kPath, tension, 1.f), kPath.back());
    }
    // Tension 1 walks straight lines; lower tension bends away from them.
    const Vec2 straight = cardinalSplinePath(kPath, 1.f, 0.5f);
    // t = 0.5 is midway between the second and third points: x (100 + 200) / 2 = 150, y (50 - 20)
    // / 2 = 15.
    EXPECT_TRUE(straight.fuzzyEquals({150.f, 15.f}, 1e-3f));
    EXPECT_FALSE(cardinalSplinePath(kPath, 0.f, 0.5f).fuzzyEquals(straight, 1.f));
    EXPECT_EQ(cardinalSplinePath({{4.f, 5.f}}, 0.f, 0.3f), Vec2(4.f, 5.f));
}

TEST_F(ActionTest, SplineByFollowsThePathFromTheStartAndBack) {
    // Held by a RefPtr because reverse() is called on it after it has finished.
    RefPtr<CardinalSplineBy> by = CardinalSplineBy::create(3.f, kPath, 0.f);
    node()->runAction(by);
    tick(1.f);
    // A third of the time reaches the second point, counted from the start at (10, 20): (10 + 100,
    // 20 + 50).
    EXPECT_TRUE(node()->getPosition().fuzzyEquals(Vec2(110.f, 70.f), 1e-3f));
    tick(2.f);
    EXPECT_EQ(node()->getPosition(), Vec2(270.f, 60.f));
    node()->runAction(by->reverse());
    tick(3.f);
    EXPECT_TRUE(node()->getPosition().fuzzyEquals(Vec2(10.f, 20.f), 1e-3f));
    EXPECT_TRUE(idle());
}

TEST(CardinalSpline, NoPointsIsNull) {
    EXPECT_EQ(CardinalSplineTo::create(1.f, {}, 0.f), nullptr);
    EXPECT_EQ(CardinalSplineBy::create(1.f, {}, 0.f), nullptr);
}

}  // namespace
}  // namespace engine

/*
 * Pins down the conventions of the geometry and color types: inclusive rectangle edges, clockwise
 * rotation with y up, right-to-left composition of transforms, and the default color.
 */
#include <gtest/gtest.h>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
namespace {

TEST(Rect, EdgesAreInside) {
    // Origin (10, 20) and size 30 by 40 put the far corner at (40, 60).
    Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({40, 60}));  // right and top edges included
    EXPECT_FALSE(r.containsPoint({40.01f, 60}));
    EXPECT_TRUE(r.intersectsRect({40, 60, 5, 5}));  // touching corners intersect
    EXPECT_FALSE(r.intersectsRect({41, 60, 5, 5}));
}

TEST(AffineTransform, ClockwiseRotationAndComposition) {
    // +90 degrees turns the x axis onto -y (clockwise with y up).
    Vec2 p = AffineTransform::rotationClockwise(90).apply(Vec2{1, 0});
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, -1);
    // translate * scale: scale first, then translate.
    AffineTransform t = AffineTransform::translation(5, 7) * AffineTransform::scaling(2, 3);
    // Scaling takes (1, 1) to (2, 3) and the translation then gives (7, 10). The opposite order
    // would give (12, 24).
    Vec2 q = t.apply(Vec2{1, 1});
    EXPECT_FLOAT_EQ(q.x, 7);
    EXPECT_FLOAT_EQ(q.y, 10);
    Vec2 back = t.inverse().apply(q);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
}

TEST(AffineTransform, BoundsOfRotatedRect) {
    Rect b = AffineTransform::rotationClockwise(45).apply(Rect{0, 0, 2, 2});
    // At 45 degrees the square's diagonal spans the bounding box, so each side is 2 * sqrt(2),
    // about 2.83.
    EXPECT_NEAR(b.size.width, 2 * std::sqrt(2.f), 1e-5);
    EXPECT_NEAR(b.size.height, 2 * std::sqrt(2.f), 1e-5);
}

TEST(Color, EngineGrayAndWhite) {
    EXPECT_EQ(Color3B::gray(), Color3B(166, 166, 166));
    EXPECT_EQ(Color3B::white(), Color3B(255, 255, 255));
    EXPECT_EQ(Color3B(), Color3B::white());
}

}  // namespace
}  // namespace engine

/*
 * Computes points on a cardinal spline and moves a node along them over time. cardinalSplinePath()
 * picks the segment that the overall progress falls in, and segmentAt() blends the four
 * neighbouring points there. CardinalSplineTo writes the result as the node's position, while
 * CardinalSplineBy hands it to setOffset() as a displacement. Both create functions turn away
 * empty lists, which CardinalSplineBy::reverse() relies on.
 */
#include "engine/action/CardinalSplineActions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Hermite form of the cardinal spline between p1 and p2; p0 and p3 shape the tangents.
Vec2 segmentAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension,
               float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The four weights add up to 1. With tension 1, s is 0, so p0 and p3 drop out and the point
    // stays on the line from p1 to p2.
    const float s = (1.f - tension) / 2.f;
    const float b1 = s * (-t3 + 2.f * t2 - t);
    const float b2 = s * (-t3 + t2) + (2.f * t3 - 3.f * t2 + 1.f);
    const float b3 = s * (t3 - 2.f * t2 + t) + (-2.f * t3 + 3.f * t2);
    const float b4 = s * (t3 - t2);
    return p0 * b1 + p1 * b2 + p2 * b3 + p3 * b4;
}

bool checkPoints(const char* name, const std::vector<Vec2>& points) {
    if (!points.empty()) return true;
    logWarning("ACTION", "%s: no points to follow", name);
    return false;
}

}  // namespace

Vec2 cardinalSplinePath(const std::vector<Vec2>& points, float tension, float t) {
    if (points.empty()) return {};
    // A single point must leave here, since last would be 0 and last - 1 would wrap around.
    if (t >= 1.f || points.size() == 1) return points.back();
    const size_t last = points.size() - 1;
    const float scaled = std::max(t, 0.f) * static_cast<float>(last);
    // With 4 points and t = 0.5, scaled is 1.5, so p is 1 and local is 0.5: halfway through the
    // segment from points[1] to points[2]. The cap keeps p + 1 in range if rounding brings scaled
    // up to last.
    const size_t p = std::min(static_cast<size_t>(scaled), last - 1);
    const float local = scaled - static_cast<float>(p);
    // The ends repeat themselves as outer control points.
    const Vec2& p0 = points[p == 0 ? 0 : p - 1];
    const Vec2& p3 = points[std::min(p + 2, last)];
    return segmentAt(p0, points[p], points[p + 1], p3, tension, local);
}

// To ------------------------------------------------------------------------------

CardinalSplineTo* CardinalSplineTo::create(float duration, const std::vector<Vec2>& points,
                                           float tension) {
    if (!checkPoints("CardinalSplineTo", points)) return nullptr;
    return createAutoreleased<CardinalSplineTo>(duration, points, tension);
}

bool CardinalSplineTo::init(float duration, const std::vector<Vec2>& points, float tension) {
    points_ = points;
    tension_ = tension;
    return initWithDuration(duration);
}

CardinalSplineTo* CardinalSplineTo::clone() const { return create(duration_, points_, tension_); }

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return create(duration_, {points_.rbegin(), points_.rend()}, tension_);
}

void CardinalSplineTo::update(float t) {
    if (target_) target_->setPosition(cardinalSplinePath(points_, tension_, t));
}

// By ------------------------------------------------------------------------------

CardinalSplineBy* CardinalSplineBy::create(float duration, const std::vector<Vec2>& points,
                                           float tension) {
    if (!checkPoints("CardinalSplineBy", points)) return nullptr;
    return createAutoreleased<CardinalSplineBy>(duration, points, tension);
}

bool CardinalSplineBy::init(float duration, const std::vector<Vec2>& points, float tension) {
    points_ = points;
    tension_ = tension;
    return initWithDuration(duration);
}

CardinalSplineBy* CardinalSplineBy::clone() const { return create(duration_, points_, tension_); }

CardinalSplineBy* CardinalSplineBy::reverse() const {
    // Relative to where the forward walk ends, visiting the points backwards.
    std::vector<Vec2> reversed;
    // Points (0, 0), (10, 0), (10, 5) become (0, 0), (0, -5), (-10, -5), which undoes the forward
    // offset of (10, 5).
    const Vec2 end = points_.back();
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) reversed.push_back(*it - end);
    return create(duration_, reversed, tension_);
}

void CardinalSplineBy::update(float t) { setOffset(cardinalSplinePath(points_, tension_, t)); }

}  // namespace engine

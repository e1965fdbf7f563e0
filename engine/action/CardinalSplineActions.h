// Moves along a cardinal spline through a list of points. The curve passes through every
// point in order, each segment taking an equal share of the duration; tension 0 gives
// the Catmull-Rom curve, tension 1 straight lines between the points.
#pragma once

#include <vector>

#include "engine/action/IntervalActions.h"
#include "engine/base/Geometry.h"

namespace engine {

// The point at t in [0, 1] of the spline through `points`; exactly the last point at
// t = 1. An empty list gives (0, 0).
Vec2 cardinalSplinePath(const std::vector<Vec2>& points, float tension, float t);

// Points in the parent's space; the node is placed on the first at the start.
class CardinalSplineTo : public ActionInterval {
public:
    // Null (with a warning) for an empty point list.
    static CardinalSplineTo* create(float duration, const std::vector<Vec2>& points, float tension);
    bool init(float duration, const std::vector<Vec2>& points, float tension);
    CardinalSplineTo* clone() const override;
    // The same path walked from the last point to the first.
    CardinalSplineTo* reverse() const override;
    void update(float t) override;
    const std::vector<Vec2>& getPoints() const { return points_; }

private:
    std::vector<Vec2> points_;
    float tension_ = 0.f;
};

// Points relative to the node's start position (the first is usually (0, 0)); movement
// from elsewhere is kept, as with MoveBy.
class CardinalSplineBy : public RelativePositionAction {
public:
    static CardinalSplineBy* create(float duration, const std::vector<Vec2>& points, float tension);
    bool init(float duration, const std::vector<Vec2>& points, float tension);
    CardinalSplineBy* clone() const override;
    // Walks back to where the forward walk started.
    CardinalSplineBy* reverse() const override;
    void update(float t) override;

private:
    std::vector<Vec2> points_;
    float tension_ = 0.f;
};

}  // namespace engine

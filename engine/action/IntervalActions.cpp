/*
 * Animates a node's position, scale, rotation, opacity, colour or visibility by turning progress t
 * into a value in update(). startWithTarget() has to come first, because it reads the start value
 * from the node; clones and reverses carry only the settings and read a start of their own.
 * Relative moves and RotateBy keep changes made to the node by others while they run, whereas the
 * remaining actions write values worked out from the start and so overwrite such changes. Progress
 * may leave [0, 1] under an overshooting ease.
 */
#include "engine/action/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// Not clamped, so t = 1.1 goes a tenth past b. At t = 1 rounding may miss b by a little, which is
// why callers with a fixed end value write that value instead.
Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }

// Rounded and clamped, so an overshooting ease cannot wrap a byte round.
uint8_t lerpByte(int a, int b, float t) {
    // The ends are ints so that b - a can be negative and b can lie outside the byte range, as
    // TintBy needs. From 200 to 255 at t = 1.2 this gives 266, stored as 255.
    float v = static_cast<float>(a) + static_cast<float>(b - a) * t;
    // std::lround returns long, and std::clamp needs its three arguments to share one type, hence
    // the L suffixes.
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Height above the straight path of `jumps` parabolic hops at progress t.
float jumpHeight(float height, int jumps, float t) {
    // The fraction is the progress within the current hop. With 2 jumps, t = 0.125 gives 0.25 and
    // a height of 4 * 0.25 * 0.75 = 0.75 of the full one; t = 0.25 gives 0.5, the peak. Zero jumps
    // give a flat path.
    float frac = std::fmod(t * static_cast<float>(jumps), 1.f);
    // std::fmod keeps the sign of t, and a negative fraction would put the hop below the path.
    // With 2 jumps, t = -0.1 gives -0.2, which becomes 0.8.
    if (frac < 0.f) frac += 1.f;
    return height * 4.f * frac * (1.f - frac);
}

}  // namespace

// The four weights add up to 1 for every t; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. The curve
// passes through p0 and p3 and is only drawn towards p1 and p2.
Vec2 cubicBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    const float u = 1.f - t;
    return p0 * (u * u * u) + p1 * (3.f * u * u * t) + p2 * (3.f * u * t * t) + p3 * (t * t * t);
}

// Relative position ------------------------------------------------------------------

void RelativePositionAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both are set together so that the first setOffset() sees only movement made after the start,
    // and a second run does not inherit the last one's positions.
    if (target) start_ = previous_ = target->getPosition();
}

void RelativePositionAction::setOffset(const Vec2& offset) {
    if (!target_) return;
    // Whatever moved the node since our last step is kept: it shifts our start.
    start_ += target_->getPosition() - previous_;
    // The offset is the total from the start, not a step. If start_ is 100, we last wrote 130 and
    // something pushed the node to 135, start_ becomes 105 and an offset of 40 puts the node at
    // 145. Two relative moves on one node add up this way.
    const Vec2 p = start_ + offset;
    target_->setPosition(p);
    // Has to hold what was just written, or the next call would take our own step for outside
    // movement.
    previous_ = p;
}

// Move ------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }
void MoveBy::update(float t) { setOffset(delta_ * t); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // Other movement of the node during the run is overwritten, unlike in MoveBy.
    if (target_) target_->setPosition(t == 1.f ? end_ : lerp(start_, end_, t));
}

// Jump ------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // A negative count is treated as no hops, leaving a straight move.
    jumps_ = std::max(jumps, 0);
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
// Only the path is negated; the height keeps its sign, so the hops still rise on the way back.
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

void JumpBy::update(float t) {
    Vec2 offset = delta_ * t;
    // The hop is left out at the end, so the offset is exactly delta_.
    if (t != 1.f) offset.y += jumpHeight(height_, jumps_, t);
    setOffset(offset);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    height_ = height;
    jumps_ = std::max(jumps, 0);
    return initWithDuration(duration);
}

JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_) return;
    if (t == 1.f) {
        target_->setPosition(end_);
        return;
    }
    Vec2 p = lerp(start_, end_, t);
    p.y += jumpHeight(height_, jumps_, t);
    target_->setPosition(p);
}

// Bézier ----------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

// The same curve walked backwards, relative to where the forward walk ends.
BezierBy* BezierBy::reverse() const {
    const Vec2 end = config_.endPosition;
    // The far end becomes the new origin, so every point is shifted by -end, and the control
    // points swap because the walk meets them in the opposite order. Points (0, 100), (100, 100)
    // and end (100, 0) become (0, 100), (-100, 100) and end (-100, 0).
    return create(duration_, {config_.controlPoint2 - end, config_.controlPoint1 - end, -end});
}

void BezierBy::update(float t) {
    // The control points and end are offsets from the start, so the curve begins at the zero
    // vector and setOffset() adds the start.
    setOffset(t == 1.f ? config_.endPosition
                       : cubicBezier({}, config_.controlPoint1, config_.controlPoint2,
                                     config_.endPosition, t));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

BezierTo* BezierTo::clone() const { return create(duration_, config_); }

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (!target_) return;
    // Here the control points and end are positions in the same space as start_, not offsets from
    // it.
    target_->setPosition(t == 1.f ? config_.endPosition
                                  : cubicBezier(start_, config_.controlPoint1,
                                                config_.controlPoint2, config_.endPosition, t));
}

// Scale -----------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t == 1.f) {
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    factorX_ = factorX;
    factorY_ = factorY;
    return initWithDuration(duration);
}

ScaleBy* ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

ScaleBy* ScaleBy::reverse() const {
    // A zero factor has no reciprocal, so there is no reverse and callers must expect null.
    if (factorX_ == 0.f || factorY_ == 0.f) return nullptr;
    return create(duration_, 1.f / factorX_, 1.f / factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call must come first, since it reads the start scale that the ends are computed
    // from. A start of 2 with factor 1.5 ends at 3, and the reverse factor 1 / 1.5 leads back to
    // 2.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// Rotate ----------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angle) {
    return createAutoreleased<RotateTo>(duration, angle);
}

bool RotateTo::init(float duration, float angle) {
    end_ = angle;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Shortest signed difference in (-180, 180].
    float turn = std::fmod(end_ - target->getRotation(), 360.f);
    // The remainder lies between -360 and 360, so one correction is enough. From 350 to 10 it is
    // -340, which becomes a turn of 20; the run then goes from -10, the same direction as 350, up
    // to 10.
    if (turn > 180.f) turn -= 360.f;
    // Exactly -180 becomes 180, so a half turn goes the positive way whichever side it starts
    // from.
    if (turn <= -180.f) turn += 360.f;
    turn_ = turn;
}

// Counted back from the end, so t = 1 lands on the angle asked for, not on an angle that
// is merely the same modulo 360.
void RotateTo::update(float t) {
    if (target_) target_->setRotation(t == 1.f ? end_ : end_ - turn_ * (1.f - t));
}

RotateBy* RotateBy::create(float duration, float angle) {
    return createAutoreleased<RotateBy>(duration, angle);
}

bool RotateBy::init(float duration, float angle) {
    angle_ = angle;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return create(duration_, angle_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -angle_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    // The same bookkeeping as in setOffset(): rotation added by others shifts the start and is
    // kept. The angle is not reduced modulo 360, so 720 makes two full turns.
    start_ += target_->getRotation() - previous_;
    previous_ = start_ + angle_ * t;
    target_->setRotation(previous_);
}

// Fade ------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(duration_, end_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(t == 1.f ? end_ : lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration); }
FadeIn* FadeIn::clone() const { return create(duration_); }
// The opacity the node had before the fade is not carried over; only the duration is passed on.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration); }
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// Tint ------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
}

bool TintTo::init(float duration, const Color3B& color) {
    end_ = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const { return create(duration_, end_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    if (t == 1.f) {
        target_->setColor(end_);
        return;
    }
    // Each channel is rounded and clamped on its own.
    target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                       lerpByte(start_.b, end_.b, t)});
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createAutoreleased<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return initWithDuration(duration);
}

TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }

TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts back.
    return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                  static_cast<int16_t>(-db_));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    // The sum is an int and may leave the byte range; lerpByte() clamps the result. From 250 with
    // a change of 20 the channel reaches 255 at t = 0.25 and stays there.
    target_->setColor({lerpByte(start_.r, start_.r + dr_, t), lerpByte(start_.g, start_.g + dg_, t),
                       lerpByte(start_.b, start_.b + db_, t)});
}

// Blink -----------------------------------------------------------------------------

Blink* Blink::create(float duration, int times) {
    return createAutoreleased<Blink>(duration, times);
}

bool Blink::init(float duration, int times) {
    // At least one blink, because update() divides by this count.
    times_ = std::max(times, 1);
    return initWithDuration(duration);
}

Blink* Blink::clone() const { return create(duration_, times_); }
Blink* Blink::reverse() const { return clone(); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Restored before the base class's stop runs, while target_ is still at hand, so a blink cut
    // short in its hidden phase does not leave a visible node hidden.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    // The end restores the visibility found at the start, so a node that was hidden ends hidden.
    if (t >= 1.f) {
        target_->setVisible(originalVisible_);
        return;
    }
    const float slice = 1.f / static_cast<float>(times_);
    // Each blink takes one slice, hidden for the first half and shown for the second. With 2
    // blinks a slice is 0.5: t = 0.3 is past 0.25 and shows the node, t = 0.6 is 0.1 into the
    // second slice and hides it. Negative progress counts as 0.
    const float m = std::fmod(std::max(t, 0.f), slice);
    target_->setVisible(m > slice / 2.f);
}

// Delay -----------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return create(duration_); }
// A wait is the same in both directions, so the reverse is a plain copy with the same duration.
DelayTime* DelayTime::reverse() const { return clone(); }

}  // namespace engine

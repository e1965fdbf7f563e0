/*
 * Computes eased progress for the curves declared in Easing.h. Each public function first asks
 * `pinned` whether t is at or beyond an end, and uses its formula only strictly between 0 and 1.
 * Apart from the sine one, the in-out curves stretch t so that each half runs a one-sided shape at
 * half height, and the halves meet at 0.5. No state is kept between calls.
 */
#include "engine/action/Easing.h"

#include <cmath>
#include <numbers>

namespace engine::easing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;
// The in-out back curve overshoots by the same amount as the one-sided ones.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

// Curves are defined on the open interval; the ends are pinned so eased actions land
// exactly on their end values whatever the float error of the formula.
bool pinned(float t, float& out) {
    // Values outside [0, 1] are caught too. `out` is written only when the result is true, so
    // callers may read it only then.
    if (t <= 0.f) {
        out = 0.f;
        return true;
    }
    if (t >= 1.f) {
        out = 1.f;
        return true;
    }
    return false;
}

// Four parabolas of equal steepness. As 7.5625 is 2.75 squared, the first reaches 1 at t = 1/2.75;
// each later one dips from 1 to its added constant and climbs back. For t = 0.5 the second gives
// 0.015625 + 0.75 = 0.765625.
float bounceTime(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The elastic formulas divide by the period, so zero or a negative value falls back to 0.3, the
// same figure as ElasticEase::kDefaultPeriod.
float validPeriod(float period) { return period > 0.f ? period : 0.3f; }

}  // namespace

float rateIn(float t, float rate) {
    float out;
    return pinned(t, out) ? out : std::pow(t, rate);
}

float rateOut(float t, float rate) {
    float out;
    return pinned(t, out) ? out : std::pow(t, 1.f / rate);
}

float rateInOut(float t, float rate) {
    float out;
    if (pinned(t, out)) return out;
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}

float sineIn(float t) {
    float out;
    return pinned(t, out) ? out : 1.f - std::cos(t * kPi / 2.f);
}

float sineOut(float t) {
    float out;
    return pinned(t, out) ? out : std::sin(t * kPi / 2.f);
}

float sineInOut(float t) {
    float out;
    return pinned(t, out) ? out : -0.5f * (std::cos(kPi * t) - 1.f);
}

float exponentialIn(float t) {
    float out;
    return pinned(t, out) ? out : std::pow(2.f, 10.f * (t - 1.f));
}

float exponentialOut(float t) {
    float out;
    return pinned(t, out) ? out : 1.f - std::pow(2.f, -10.f * t);
}

float exponentialInOut(float t) {
    float out;
    if (pinned(t, out)) return out;
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(2.f, 10.f * (t - 1.f));
    return 0.5f * (2.f - std::pow(2.f, -10.f * (t - 1.f)));
}

float backIn(float t) {
    float out;
    if (pinned(t, out)) return out;
    const float o = kBackOvershoot;
    // Negative until t reaches o / (o + 1), about 0.63: t = 0.5 gives roughly -0.088.
    return t * t * ((o + 1.f) * t - o);
}

float backOut(float t) {
    float out;
    if (pinned(t, out)) return out;
    const float o = kBackOvershoot;
    t -= 1.f;
    return t * t * ((o + 1.f) * t + o) + 1.f;
}

float backInOut(float t) {
    float out;
    if (pinned(t, out)) return out;
    const float o = kBackInOutOvershoot;
    t *= 2.f;
    if (t < 1.f) return 0.5f * (t * t * ((o + 1.f) * t - o));
    t -= 2.f;
    return 0.5f * (t * t * ((o + 1.f) * t + o)) + 1.f;
}

float elasticIn(float t, float period) {
    float out;
    if (pinned(t, out)) return out;
    period = validPeriod(period);
    // The quarter-period shift makes the sine -1 where the shifted t is 0, so the curve runs into
    // 1 without a jump.
    const float s = period / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / period);
}

float elasticOut(float t, float period) {
    float out;
    if (pinned(t, out)) return out;
    period = validPeriod(period);
    const float s = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period) + 1.f;
}

float elasticInOut(float t, float period) {
    float out;
    if (pinned(t, out)) return out;
    period = validPeriod(period);
    const float s = period / 4.f;
    t = 2.f * t - 1.f;
    // At the middle t is 0 and the wave is -1, which gives 0.5 from either side.
    const float wave = std::sin((t - s) * 2.f * kPi / period);
    if (t < 0.f) return -0.5f * std::pow(2.f, 10.f * t) * wave;
    return 0.5f * std::pow(2.f, -10.f * t) * wave + 1.f;
}

float bounceIn(float t) {
    float out;
    return pinned(t, out) ? out : 1.f - bounceTime(1.f - t);
}

float bounceOut(float t) {
    float out;
    return pinned(t, out) ? out : bounceTime(t);
}

float bounceInOut(float t) {
    float out;
    if (pinned(t, out)) return out;
    // For t = 0.25 this is 0.5 * (1 - bounceTime(0.5)), about 0.117.
    if (t < 0.5f) return 0.5f * (1.f - bounceTime(1.f - 2.f * t));
    return 0.5f * bounceTime(2.f * t - 1.f) + 0.5f;
}

}  // namespace engine::easing

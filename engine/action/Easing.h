// Easing curves: maps of progress t in [0, 1] onto eased progress. Every curve gives
// exactly 0 at t = 0 and exactly 1 at t = 1; back and elastic curves leave [0, 1] in
// between (they overshoot), the others stay inside it.
#pragma once

namespace engine::easing {

// Power curves: t^rate, and its mirror images.
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

// Pulls back (in) or overshoots (out) by about 10 %.
float backIn(float t);
float backOut(float t);
float backInOut(float t);

// A decaying spring; `period` is the length of one swing in units of t (0.3 is lively).
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);

// A ball dropped on the floor: four bounces of shrinking height.
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

}  // namespace engine::easing

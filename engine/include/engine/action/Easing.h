// Easing curves: maps of progress t in [0, 1] with f(0) = 0 and f(1) = 1
// (the textbook formulas). Back and elastic curves leave [0, 1] in between.
#pragma once

namespace engine::easing {

// t^rate, t^(1/rate), and the two halves joined.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float exponentialIn(float t);
float exponentialOut(float t);

// Overshoot 1.70158 (about 10 % beyond the ends).
float backIn(float t);
float backOut(float t);

float bounceOut(float t);

// `period` of the oscillation, 0.3 by default.
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);

}  // namespace engine::easing

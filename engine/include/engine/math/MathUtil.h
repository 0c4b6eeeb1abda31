// Small numeric helpers shared by the math types, nodes and actions.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;

constexpr float degreesToRadians(float degrees) { return degrees * (kPi / 180.0f); }
constexpr float radiansToDegrees(float radians) { return radians * (180.0f / kPi); }

inline float clampf(float value, float lo, float hi) { return std::min(std::max(value, lo), hi); }

// a*(1-t) + b*t: exactly a at t = 0 and exactly b at t = 1, so actions end on
// their targets to the last bit. t outside [0, 1] extrapolates (overshooting eases).
constexpr float lerpExact(float a, float b, float t) { return a * (1.0f - t) + b * t; }

inline bool fuzzyEquals(float a, float b, float variance) { return std::fabs(a - b) <= variance; }

}  // namespace engine

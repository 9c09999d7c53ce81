/*
 * Evaluates the easing curves: GetEasing picks a function by the enum value and passes the elapsed
 * fraction on unchanged. Within each family, In starts slowly, Out is In turned around (1 - In(1 -
 * k)), and InOut joins a half-size In to a half-size Out at k = 0.5. The InOut functions do this
 * by doubling k to u and, in the second half, shifting it so that the end of the segment lies at
 * zero. Nothing is stored between calls.
 */
#include "tween/easing.h"

#include <cmath>

#include "util/math_extensions.h"

namespace Halvane::Tween {

namespace {

// Four parabolic arcs. The breakpoints and offsets are the float values of the fractions; a k
// equal to a breakpoint belongs to the next arc.
float BounceOut(float k) {
  // This is 2.75 squared, so the first arc reaches exactly 1 at k = 1 / 2.75, apart from rounding.
  constexpr float c = 7.5625f;
  if (k < 1.f / 2.75f) return c * k * k;
  if (k < 2.f / 2.75f) {
    // d is the distance from the middle of the arc, where the curve is lowest at 0.75. At either
    // edge d is 0.5 / 2.75, which adds 0.25 and brings the curve back to 1, so the arcs meet. The
    // next two arcs work alike with lows of 0.9375 and 0.984375.
    const float d = k - 1.5f / 2.75f;
    return c * d * d + 0.75f;
  }
  if (k < 2.5f / 2.75f) {
    const float d = k - 2.25f / 2.75f;
    return c * d * d + 0.9375f;
  }
  const float d = k - 2.625f / 2.75f;
  return c * d * d + 0.984375f;
}

}  // namespace

float Quadratic::In(float k) { return k * k; }
float Quadratic::Out(float k) { return (2.f - k) * k; }
float Quadratic::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * u * u;
  // For k = 0.75, u is 1.5 and the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
  return -0.5f * ((u - 1.f) * (u - 3.f) - 1.f);
}

float Cubic::In(float k) { return k * k * k; }
float Cubic::Out(float k) {
  // v runs from -1 to 0, and the odd power keeps its sign, so adding 1 gives a rise from 0 to 1.
  // For k = 0.5 the result is -0.125 + 1 = 0.875.
  const float v = k - 1.f;
  return v * v * v + 1.f;
}
float Cubic::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * u * u * u;
  const float w = u - 2.f;
  return 0.5f * (w * w * w + 2.f);
}

float Quartic::In(float k) { return k * k * k * k; }
float Quartic::Out(float k) {
  const float v = k - 1.f;
  // An even power loses the sign of v, so it is subtracted from 1 here where the cubic and quintic
  // curves add it. The same holds for the negative factor in InOut.
  return 1.f - v * v * v * v;
}
float Quartic::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * u * u * u * u;
  const float w = u - 2.f;
  return -0.5f * (w * w * w * w - 2.f);
}

float Quintic::In(float k) { return k * k * k * k * k; }
float Quintic::Out(float k) {
  const float v = k - 1.f;
  return v * v * v * v * v + 1.f;
}
float Quintic::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * u * u * u * u * u;
  const float w = u - 2.f;
  return 0.5f * (w * w * w * w * w + 2.f);
}

float Exponential::In(float k) {
  if (Approximately(k, 0.f)) return 0.f;
  return std::exp2(10.f * (k - 1.f));
}
float Exponential::Out(float k) {
  if (Approximately(k, 1.f)) return 1.f;
  return 1.f - std::exp2(-10.f * k);
}
// Both ends need their own test, as the powers of two come close to 0 and 1 without reaching them.
// At k = 0.25, u is 0.5 and the result is 0.5 * 2^-5 = 0.015625.
float Exponential::InOut(float k) {
  if (Approximately(k, 0.f)) return 0.f;
  if (Approximately(k, 1.f)) return 1.f;
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * std::exp2(10.f * (u - 1.f));
  return 0.5f * (2.f - std::exp2(-10.f * (u - 1.f)));
}

// k must not exceed 1, or the root of a negative number gives NaN. For k = 0.6 the result is 1 -
// 0.8 = 0.2.
float Circular::In(float k) { return 1.f - std::sqrt(1.f - k * k); }
float Circular::Out(float k) {
  const float v = k - 1.f;
  return std::sqrt(1.f - v * v);
}
float Circular::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return -0.5f * (std::sqrt(1.f - u * u) - 1.f);
  const float w = u - 2.f;
  return 0.5f * (std::sqrt(1.f - w * w) + 1.f);
}

float Bounce::In(float k) { return 1.f - BounceOut(1.f - k); }
float Bounce::Out(float k) { return BounceOut(k); }
// For k = 0.25, u is 0.5 and BounceOut(0.5) is about 0.7656, so the result is about 0.1172.
float Bounce::InOut(float k) {
  const float u = 2.f * k;
  if (k < 0.5f) return 0.5f * (1.f - BounceOut(1.f - u));
  return 0.5f * BounceOut(u - 1.f) + 0.5f;
}

// Negative while k is below s / (s + 1), about 0.63: at k = 0.5 the result is about -0.088. Out
// mirrors this and passes 1 before it settles, so users of the value must accept progress outside
// 0..1.
float Back::In(float k) { return k * k * ((s + 1.f) * k - s); }
float Back::Out(float k) {
  const float v = k - 1.f;
  return v * v * ((s + 1.f) * v + s) + 1.f;
}
// Each half is scaled by 0.5, which would also halve the overshoot; the larger s2 makes up for it,
// and both forms overshoot by about 0.1.
float Back::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * (u * u * ((s2 + 1.f) * u - s2));
  const float w = u - 2.f;
  return 0.5f * (w * w * ((s2 + 1.f) * w + s2) + 2.f);
}

// There is no default label, so a compiler can warn when an enum value is added without a case
// here.
float CEasings::GetEasing(float t, Easing easeType) {
  switch (easeType) {
    case Easing::Linear:
      return t;
    case Easing::InQuad:
      return Quadratic::In(t);
    case Easing::OutQuad:
      return Quadratic::Out(t);
    case Easing::InOutQuad:
      return Quadratic::InOut(t);
    case Easing::InCubic:
      return Cubic::In(t);
    case Easing::OutCubic:
      return Cubic::Out(t);
    case Easing::InOutCubic:
      return Cubic::InOut(t);
    case Easing::InQuart:
      return Quartic::In(t);
    case Easing::OutQuart:
      return Quartic::Out(t);
    case Easing::InOutQuart:
      return Quartic::InOut(t);
    case Easing::InExpo:
      return Exponential::In(t);
    case Easing::OutExpo:
      return Exponential::Out(t);
    case Easing::InOutExpo:
      return Exponential::InOut(t);
    case Easing::InCirc:
      return Circular::In(t);
    case Easing::OutCirc:
      return Circular::Out(t);
    case Easing::InOutCirc:
      return Circular::InOut(t);
    case Easing::InQuint:
      return Quintic::In(t);
    case Easing::OutQuint:
      return Quintic::Out(t);
    case Easing::InOutQuint:
      return Quintic::InOut(t);
    case Easing::InBounce:
      return Bounce::In(t);
    case Easing::OutBounce:
      return Bounce::Out(t);
    case Easing::InOutBounce:
      return Bounce::InOut(t);
    case Easing::InBack:
      return Back::In(t);
    case Easing::OutBack:
      return Back::Out(t);
    case Easing::InOutBack:
      return Back::InOut(t);
  }
  // Definitions may hold values this build does not know; they ease linearly.
  return t;
}

}  // namespace Halvane::Tween

#pragma once
// The easing curves of the tween engine. Every function maps the elapsed fraction of a segment
// (0..1, not clamped) to eased progress; everything is single precision and stateless.
//
// All inline: the frame step of many tweens evaluates a curve per tween, and a call per
// evaluation costs more than most of the curves.
#include <cmath>
#include <cstdint>

namespace Halvane {
bool Approximately(float a, float b);  // util/math_extensions.h
}  // namespace Halvane

namespace Halvane::Tween {

// Stored as a 32-bit integer in tween definitions; a value outside the list eases linearly.
enum class Easing : std::int32_t {
  Linear = 0,
  InQuad = 1,
  OutQuad = 2,
  InOutQuad = 3,
  InCubic = 4,
  OutCubic = 5,
  InOutCubic = 6,
  InQuart = 7,
  OutQuart = 8,
  InOutQuart = 9,
  InExpo = 10,
  OutExpo = 11,
  InOutExpo = 12,
  InCirc = 13,
  OutCirc = 14,
  InOutCirc = 15,
  InQuint = 16,
  OutQuint = 17,
  InOutQuint = 18,
  InBounce = 19,
  OutBounce = 20,
  InOutBounce = 21,
  InBack = 22,
  OutBack = 23,
  InOutBack = 24,
};

struct Quadratic {
  static float In(float k);
  static float Out(float k);
  static float InOut(float k);
};

struct Cubic {
  static float In(float k);
  static float Out(float k);
  static float InOut(float k);
};

struct Quartic {
  static float In(float k);
  static float Out(float k);
  static float InOut(float k);
};

struct Quintic {
  static float In(float k);
  static float Out(float k);
  static float InOut(float k);
};

// The ends are exact: k ≈ 0 gives 0 and k ≈ 1 gives 1 rather than 2^-10 away from them.
struct Exponential {
  static float In(float k);
  static float Out(float k);
  static float InOut(float k);
};

struct Circular {
  static float In(float k);
  static float Out(float k);
  static float InOut(float k);
};

struct Bounce {
  static float In(float k);
  static float Out(float k);
  static float InOut(float k);
};

struct Back {
  static constexpr float s = 1.70158f;     // overshoot of In and Out
  static constexpr float s2 = 2.5949094f;  // s × 1.525, overshoot of InOut
  static float In(float k);
  static float Out(float k);
  static float InOut(float k);
};

class CEasings {
 public:
  static float GetEasing(float t, Easing easeType);
};

namespace Detail {
[[gnu::always_inline]] inline float EaseBy(float t, Easing easeType);
}  // namespace Detail

// The curve of an easing known at compile time, as a loop over tweens of one easing wants it.
template <Easing E>
[[gnu::always_inline]] inline float Ease(float t) {
  return Detail::EaseBy(t, E);
}

inline float CEasings::GetEasing(float t, Easing easeType) { return Detail::EaseBy(t, easeType); }

namespace Detail {
// Four parabolic arcs. The breakpoints and offsets are the float values of the fractions; a k
// equal to a breakpoint belongs to the next arc.
inline float BounceOut(float k) {
  constexpr float c = 7.5625f;
  if (k < 1.f / 2.75f) return c * k * k;
  if (k < 2.f / 2.75f) {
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
}  // namespace Detail

inline float Quadratic::In(float k) { return k * k; }
inline float Quadratic::Out(float k) { return (2.f - k) * k; }
inline float Quadratic::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * u * u;
  return -0.5f * ((u - 1.f) * (u - 3.f) - 1.f);
}

inline float Cubic::In(float k) { return k * k * k; }
inline float Cubic::Out(float k) {
  const float v = k - 1.f;
  return v * v * v + 1.f;
}
inline float Cubic::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * u * u * u;
  const float w = u - 2.f;
  return 0.5f * (w * w * w + 2.f);
}

inline float Quartic::In(float k) { return k * k * k * k; }
inline float Quartic::Out(float k) {
  const float v = k - 1.f;
  return 1.f - v * v * v * v;
}
inline float Quartic::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * u * u * u * u;
  const float w = u - 2.f;
  return -0.5f * (w * w * w * w - 2.f);
}

inline float Quintic::In(float k) { return k * k * k * k * k; }
inline float Quintic::Out(float k) {
  const float v = k - 1.f;
  return v * v * v * v * v + 1.f;
}
inline float Quintic::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * u * u * u * u * u;
  const float w = u - 2.f;
  return 0.5f * (w * w * w * w * w + 2.f);
}

inline float Exponential::In(float k) {
  if (Approximately(k, 0.f)) return 0.f;
  return std::exp2(10.f * (k - 1.f));
}
inline float Exponential::Out(float k) {
  if (Approximately(k, 1.f)) return 1.f;
  return 1.f - std::exp2(-10.f * k);
}
inline float Exponential::InOut(float k) {
  if (Approximately(k, 0.f)) return 0.f;
  if (Approximately(k, 1.f)) return 1.f;
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * std::exp2(10.f * (u - 1.f));
  return 0.5f * (2.f - std::exp2(-10.f * (u - 1.f)));
}

inline float Circular::In(float k) { return 1.f - std::sqrt(1.f - k * k); }
inline float Circular::Out(float k) {
  const float v = k - 1.f;
  return std::sqrt(1.f - v * v);
}
inline float Circular::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return -0.5f * (std::sqrt(1.f - u * u) - 1.f);
  const float w = u - 2.f;
  return 0.5f * (std::sqrt(1.f - w * w) + 1.f);
}

inline float Bounce::In(float k) { return 1.f - Detail::BounceOut(1.f - k); }
inline float Bounce::Out(float k) { return Detail::BounceOut(k); }
inline float Bounce::InOut(float k) {
  const float u = 2.f * k;
  if (k < 0.5f) return 0.5f * (1.f - Detail::BounceOut(1.f - u));
  return 0.5f * Detail::BounceOut(u - 1.f) + 0.5f;
}

inline float Back::In(float k) { return k * k * ((s + 1.f) * k - s); }
inline float Back::Out(float k) {
  const float v = k - 1.f;
  return v * v * ((s + 1.f) * v + s) + 1.f;
}
inline float Back::InOut(float k) {
  const float u = 2.f * k;
  if (u < 1.f) return 0.5f * (u * u * ((s2 + 1.f) * u - s2));
  const float w = u - 2.f;
  return 0.5f * (w * w * ((s2 + 1.f) * w + s2) + 2.f);
}

namespace Detail {

inline float EaseBy(float t, Easing easeType) {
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

}  // namespace Detail

}  // namespace Halvane::Tween

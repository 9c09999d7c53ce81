#pragma once
// The easing curves of the tween engine. Every function maps the elapsed fraction of a segment
// (0..1, not clamped) to eased progress; everything is single precision and stateless.
#include <cstdint>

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

}  // namespace Halvane::Tween

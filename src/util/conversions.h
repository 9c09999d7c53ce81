#pragma once
// Conversions between vectors, colours and the float arrays that configured data and tween
// values use.
#include <vector>

#include "platform/math.h"

namespace Halvane {

class ColorExt {
 public:
  // [r, g, b, a]
  static std::vector<float> ToFloats(Platform::Color color);
};

class Vector2Ext {
 public:
  // [x, y]
  static std::vector<float> ToFloats(Platform::Vec2 v);
  // Per component: min when below min, max when above max, else the component.
  static Platform::Vec2 ClampVec2(Platform::Vec2 v, Platform::Vec2 min, Platform::Vec2 max);
};

class FloatExt {
 public:
  // (values[0], values[1]); components the array does not hold are 0.
  static Platform::Vec2 ToVector2(const std::vector<float>& values);
  // (values[0] … values[3]) as r, g, b, a; components the array does not hold keep the default
  // colour's (opaque white).
  static Platform::Color ToColor(const std::vector<float>& values);
};

}  // namespace Halvane

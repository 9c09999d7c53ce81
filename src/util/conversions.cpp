/*
 * Packs colours and vectors into float arrays and unpacks them again, each array read going
 * through At so that a missing element yields the fallback its caller chose.
 */
#include "util/conversions.h"

#include <cstddef>

#include "util/math_extensions.h"

namespace Halvane {

namespace {

// A short array is configuration gone wrong; read what is there rather than past its end.
float At(const std::vector<float>& values, std::size_t index, float fallback) {
  return index < values.size() ? values[index] : fallback;
}

}  // namespace

std::vector<float> ColorExt::ToFloats(Platform::Color color) {
  return {color.r, color.g, color.b, color.a};
}

std::vector<float> Vector2Ext::ToFloats(Platform::Vec2 v) { return {v.x, v.y}; }

Platform::Vec2 Vector2Ext::ClampVec2(Platform::Vec2 v, Platform::Vec2 min, Platform::Vec2 max) {
  return {MathExtensions::Clamp(v.x, min.x, max.x), MathExtensions::Clamp(v.y, min.y, max.y)};
}

Platform::Vec2 FloatExt::ToVector2(const std::vector<float>& values) {
  return {At(values, 0, 0.f), At(values, 1, 0.f)};
}

Platform::Color FloatExt::ToColor(const std::vector<float>& values) {
  // A default-constructed colour supplies the fallbacks: {0.2, 0.4} sets red to 0.2 and green to
  // 0.4, while blue and alpha come from it.
  const Platform::Color white;
  return {At(values, 0, white.r), At(values, 1, white.g), At(values, 2, white.b),
          At(values, 3, white.a)};
}

}  // namespace Halvane

/*
 * Checks the conversions between float arrays and colours or vectors, and the clamp of a vector.
 * Arrays are read by position, and their length decides which components fall back to a default.
 */
#include "util/conversions.h"

#include <gtest/gtest.h>

#include <vector>

namespace Halvane {
namespace {

using Platform::Color;
using Platform::Vec2;

TEST(Conversions, RoundTripThroughFloatArrays) {
  const Color color(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(ColorExt::ToFloats(color), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(FloatExt::ToColor(ColorExt::ToFloats(color)), color);
  const Vec2 v(-3.5f, 7.f);
  EXPECT_EQ(Vector2Ext::ToFloats(v), (std::vector<float>{-3.5f, 7.f}));
  EXPECT_EQ(FloatExt::ToVector2(Vector2Ext::ToFloats(v)), v);
  // Extra elements are ignored.
  EXPECT_EQ(FloatExt::ToVector2({1.f, 2.f, 3.f}), Vec2(1.f, 2.f));
}

// The default depends on the type: 0 for a vector, 1 for a colour, so an empty array gives opaque
// white.
TEST(Conversions, ShortArraysFillTheMissingComponentsWithDefaults) {
  EXPECT_EQ(FloatExt::ToVector2({}), Vec2(0.f, 0.f));
  EXPECT_EQ(FloatExt::ToVector2({4.f}), Vec2(4.f, 0.f));
  EXPECT_EQ(FloatExt::ToColor({}), Color(1.f, 1.f, 1.f, 1.f));
  EXPECT_EQ(FloatExt::ToColor({0.5f, 0.f}), Color(0.5f, 0.f, 1.f, 1.f));
}

// The last case fixes the order of the tests: -5 is below min 10 and gives 10, where capping at
// max last would give 0.
TEST(Conversions, ClampVec2WorksPerComponent) {
  struct Case {
    Vec2 v, min, max, expected;
  };
  const Case cases[] = {
      {{5.f, 5.f}, {0.f, 0.f}, {10.f, 10.f}, {5.f, 5.f}},
      {{-1.f, 12.f}, {0.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}},
      {{12.f, -1.f}, {0.f, 0.f}, {10.f, 10.f}, {10.f, 0.f}},
      // Limits the wrong way round: below min gives min, otherwise above max gives max.
      {{-5.f, 15.f}, {10.f, 10.f}, {0.f, 0.f}, {10.f, 0.f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Vector2Ext::ClampVec2(c.v, c.min, c.max), c.expected)
        << "v (" << c.v.x << ", " << c.v.y << ")";
  }
}

}  // namespace
}  // namespace Halvane

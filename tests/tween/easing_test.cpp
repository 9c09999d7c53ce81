/*
 * Checks the easing curves against a table of values at quarter steps, then the places where
 * formulas alone do not settle the result. Those are the exact ends of the exponential curves, the
 * overshoot of the back curves, unknown enumeration values and times outside 0 to 1.
 */
#include "tween/easing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace Halvane::Tween {
namespace {

struct CurveCase {
  Easing ease;
  std::array<double, 5> expected;  // at t = 0, 0.25, 0.5, 0.75, 1
};

// Expected values evaluated from the curve formulas in double precision, independently of the
// code under test. The float results may differ by a few units in the last place.
constexpr CurveCase kCurves[] = {
    {Easing::Linear, {0, 0.25, 0.5, 0.75, 1}},
    {Easing::InQuad, {0, 0.0625, 0.25, 0.5625, 1}},
    {Easing::OutQuad, {0, 0.4375, 0.75, 0.9375, 1}},
    {Easing::InOutQuad, {0, 0.125, 0.5, 0.875, 1}},
    {Easing::InCubic, {0, 0.015625, 0.125, 0.421875, 1}},
    {Easing::OutCubic, {0, 0.578125, 0.875, 0.984375, 1}},
    {Easing::InOutCubic, {0, 0.0625, 0.5, 0.9375, 1}},
    {Easing::InQuart, {0, 0.00390625, 0.0625, 0.31640625, 1}},
    {Easing::OutQuart, {0, 0.68359375, 0.9375, 0.99609375, 1}},
    {Easing::InOutQuart, {0, 0.03125, 0.5, 0.96875, 1}},
    {Easing::InExpo, {0, 0.00552427173, 0.03125, 0.176776695, 1}},
    {Easing::OutExpo, {0, 0.823223305, 0.96875, 0.994475728, 1}},
    {Easing::InOutExpo, {0, 0.015625, 0.5, 0.984375, 1}},
    {Easing::InCirc, {0, 0.0317541634, 0.133974596, 0.338562172, 1}},
    {Easing::OutCirc, {0, 0.661437828, 0.866025404, 0.968245837, 1}},
    {Easing::InOutCirc, {0, 0.0669872981, 0.5, 0.933012702, 1}},
    {Easing::InQuint, {0, 0.0009765625, 0.03125, 0.237304688, 1}},
    {Easing::OutQuint, {0, 0.762695312, 0.96875, 0.999023438, 1}},
    {Easing::InOutQuint, {0, 0.015625, 0.5, 0.984375, 1}},
    {Easing::InBounce, {0, 0.02734375, 0.234375, 0.52734375, 1}},
    {Easing::OutBounce, {0, 0.47265625, 0.765625, 0.97265625, 1}},
    {Easing::InOutBounce, {0, 0.1171875, 0.5, 0.8828125, 1}},
    {Easing::InBack, {0, -0.0641365625, -0.0876975, 0.182590312, 1}},
    {Easing::OutBack, {0, 0.817409688, 1.0876975, 1.06413656, 1}},
    {Easing::InOutBack, {0, -0.0996818437, 0.5, 1.09968184, 1}},
};

TEST(Easing, EveryCurveMatchesItsFormulaAtQuarterSteps) {
  // Fixes the number of rows, so a curve dropped from the table stops the build instead of going
  // untested.
  static_assert(std::size(kCurves) == 25);
  constexpr float kTimes[] = {0.f, 0.25f, 0.5f, 0.75f, 1.f};
  for (const auto& c : kCurves) {
    for (int i = 0; i < 5; ++i) {
      // The tolerance is absolute, which also works for the expected zeros; near 1 it is about
      // seventeen float steps of 1.2e-7.
      EXPECT_NEAR(CEasings::GetEasing(kTimes[i], c.ease), c.expected[i], 2e-6)
          << "easing " << static_cast<int>(c.ease) << " at t = " << kTimes[i];
    }
  }
}

TEST(Easing, WorkedExamples) {
  // By hand: 1 - (1 - 0.5)^2 = 0.75, then 4 * 0.25^3 = 0.0625, then 2 * 0.5^2 = 0.5.
  EXPECT_FLOAT_EQ(CEasings::GetEasing(0.5f, Easing::OutQuad), 0.75f);
  EXPECT_FLOAT_EQ(CEasings::GetEasing(0.25f, Easing::InOutCubic), 0.0625f);
  EXPECT_FLOAT_EQ(CEasings::GetEasing(0.5f, Easing::InOutQuad), 0.5f);
}

TEST(Easing, ExponentialEndsAreExactWithinTheApproximateEquality) {
  // The nearest float below 1 and a value four of the smallest steps above 0 must both count as
  // the ends themselves.
  const float belowOne = std::nextafter(1.f, 0.f);
  const float tiny = 4.f * std::numeric_limits<float>::denorm_min();

  EXPECT_EQ(CEasings::GetEasing(0.f, Easing::InExpo), 0.f);
  // The plain formula 2^(10(t - 1)) would give about 0.00098 here, so the zero comes from the
  // comparison with the end.
  EXPECT_EQ(CEasings::GetEasing(tiny, Easing::InExpo), 0.f);
  // Just outside the tolerance of 0 the curve is 2^-10 there, not 0.
  EXPECT_FLOAT_EQ(CEasings::GetEasing(1e-30f, Easing::InExpo), 0.0009765625f);
  EXPECT_FLOAT_EQ(CEasings::GetEasing(0.5f, Easing::InExpo), 0.03125f);

  EXPECT_EQ(CEasings::GetEasing(1.f, Easing::OutExpo), 1.f);
  EXPECT_EQ(CEasings::GetEasing(belowOne, Easing::OutExpo), 1.f);
  // At 0.999 the curve is 1 - 2^-9.99, about 0.99902, so it has not been snapped to 1.
  EXPECT_LT(CEasings::GetEasing(0.999f, Easing::OutExpo), 0.9991f);

  EXPECT_EQ(CEasings::GetEasing(tiny, Easing::InOutExpo), 0.f);
  EXPECT_EQ(CEasings::GetEasing(belowOne, Easing::InOutExpo), 1.f);
  // The first half is 2^(20t - 10) / 2, which near 0 is 2^-11.
  EXPECT_FLOAT_EQ(CEasings::GetEasing(1e-30f, Easing::InOutExpo), 0.00048828125f);
}

TEST(Easing, BackCurvesLeaveTheUnitRangeBeforeAnyClamping) {
  // With the usual overshoot of 1.70158 this is 0.25 * (2.70158 * 0.5 - 1.70158), about -0.0877;
  // OutBack mirrors it to 1.0877.
  EXPECT_NEAR(CEasings::GetEasing(0.5f, Easing::InBack), -0.0877, 1e-4);
  EXPECT_NEAR(CEasings::GetEasing(0.5f, Easing::OutBack), 1.0877, 1e-4);
}

TEST(Easing, UnknownValuesEaseLinearly) {
  for (int raw : {25, 26, -1, 1000, std::numeric_limits<int>::min()}) {
    for (float t : {0.f, 0.3f, 0.8f, 1.f, 1.5f}) {
      // Exact equality is right here, as the time must come back unchanged, even 1.5.
      EXPECT_EQ(CEasings::GetEasing(t, static_cast<Easing>(raw)), t) << raw;
    }
  }
}

TEST(Easing, TimeIsNotClamped) {
  EXPECT_FLOAT_EQ(CEasings::GetEasing(1.5f, Easing::Linear), 1.5f);
  // Outside 0 to 1 the power formulas simply continue: 2^2 = 4 and (-1)^3 = -1.
  EXPECT_FLOAT_EQ(CEasings::GetEasing(2.f, Easing::InQuad), 4.f);
  EXPECT_FLOAT_EQ(CEasings::GetEasing(-1.f, Easing::InCubic), -1.f);
}

}  // namespace
}  // namespace Halvane::Tween

/*
 * Steps a glide with fixed time slices and checks both the boolean result and the point written
 * into the out-parameter. The two belong together: once a call returns false the point has been
 * reset to zero.
 */
#include "util/linear_glide.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Halvane::Generic {
namespace {

using Platform::Vec2;

TEST(CLerp, GlidesLinearlyDeliversTheEndOnceThenStops) {
  CLerp glide({0.f, 0.f}, {100.f, 0.f}, 1.f);
  Vec2 cur;
  for (const float x : {25.f, 50.f, 75.f, 100.f}) {  // elapsed 1.0 is not past the end
    EXPECT_TRUE(glide.IsLerping(0.25f, cur));
    EXPECT_FLOAT_EQ(cur.x, x);
    EXPECT_EQ(cur.y, 0.f);
  }
  // Elapsed time is now 1.25, past the duration of 1, yet the call returns true with the exact
  // end, so a caller that applies the point only on true still lands there.
  EXPECT_TRUE(glide.IsLerping(0.25f, cur));
  EXPECT_EQ(cur, Vec2(100.f, 0.f));
  EXPECT_FALSE(glide.IsLerping(0.25f, cur));
  EXPECT_EQ(cur, Vec2(0.f, 0.f));
  EXPECT_FALSE(glide.IsLerping(0.25f, cur));

  glide.Replay();
  // Replay restarts the elapsed time, so 0.5 of 1 gives the halfway point.
  EXPECT_TRUE(glide.IsLerping(0.5f, cur));
  EXPECT_EQ(cur, Vec2(50.f, 0.f));
}

TEST(CLerp, ZeroDurationHoldsTheStartUntilTimeRunsThenEnds) {
  CLerp instant({10.f, 20.f}, {30.f, 40.f}, 0.f);
  Vec2 cur;
  EXPECT_TRUE(instant.IsLerping(0.016f, cur));
  EXPECT_EQ(cur, Vec2(30.f, 40.f));
  EXPECT_FALSE(instant.IsLerping(0.016f, cur));

  // A frame with no time must not compute 0 / 0.
  CLerp paused({10.f, 20.f}, {30.f, 40.f}, 0.f);
  EXPECT_TRUE(paused.IsLerping(0.f, cur));
  EXPECT_FALSE(std::isnan(cur.x));
  EXPECT_EQ(cur, Vec2(10.f, 20.f));
  EXPECT_TRUE(paused.IsLerping(0.016f, cur));
  EXPECT_EQ(cur, Vec2(30.f, 40.f));
}

}  // namespace
}  // namespace Halvane::Generic

/*
 * Tests a strip that follows a finger, glides on after release and stays within limits. The
 * fixture supplies a scaled canvas and a drag routine that alternates OnScroll, which moves the
 * strip, with UpdateScroll, which tracks speed during the drag and moves the strip afterwards. A
 * CScrollable works on a strip it is given by pointer, so several of them in one test act on the
 * same position.
 */
#include "ui/scrollable.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/node.h"

namespace Halvane::UI {
namespace {

using Platform::Vec2;

// A strip under a canvas that scales layout units to pixels by 2.
class CScrollableTest : public ::testing::Test {
 protected:
  CScrollableTest() {
    canvas.Rect().SetLocalScale({2.f, 2.f, 1.f});
    strip = &canvas.CreateChild("Strip")->Rect();
  }
  // Follows the finger at `speed` units a second for `seconds`.
  void Drag(CScrollable& s, float speed, float seconds, float dt) {
    s.OnBeginScroll();
    // Adding 0.5 before the cast rounds to the nearest step count, since float division can land
    // just below a whole number.
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
      // Input is in pixels and the canvas scale is 2, so the distance in units is doubled.
      s.OnScroll({speed * dt * 2.f, 0.f});  // pixels
      s.UpdateScroll(dt);
    }
    s.OnEndScroll();
  }

  Platform::Node canvas{"Canvas"};
  Platform::LayoutRect* strip = nullptr;
};

TEST_F(CScrollableTest, FollowsTheFingerInRootUnitsOnItsAxisOnly) {
  strip->SetAnchoredPosition({0.f, 7.f});
  // The second argument, 0, selects the horizontal axis: 30 pixels become 15 units and the y
  // movement is ignored.
  CScrollable horizontal(strip, 0, {-100.f, 100.f});
  horizontal.OnScroll({30.f, 50.f});
  EXPECT_EQ(strip->AnchoredPosition(), Vec2(15.f, 7.f));

  CScrollable vertical(strip, SwipeAxis::Vertical, {0.f, 20.f});
  vertical.OnScroll({30.f, 20.f});
  EXPECT_EQ(strip->AnchoredPosition(), Vec2(15.f, 17.f));
  vertical.OnScroll({0.f, 100.f});  // held at the upper limit
  EXPECT_EQ(strip->AnchoredPosition(), Vec2(15.f, 20.f));
  vertical.OnScroll({0.f, -500.f});
  EXPECT_EQ(strip->AnchoredPosition(), Vec2(15.f, 0.f));
}

TEST_F(CScrollableTest, AReleasedStripGlidesWithExponentialDecelerationAndStops) {
  const float dt = 1.f / 600.f;
  // Limits far beyond the 5000 units dragged keep clamping out of the measurement.
  CScrollable s(strip, 0, {-1e6f, 1e6f});
  Drag(s, 1000.f, 5.f, dt);
  EXPECT_NEAR(s.Velocity().x, 1000.f, 1.f);  // smoothed towards the finger's speed
  const float released = strip->AnchoredPosition().x;

  for (float t : {0.25f, 0.5f, 1.f}) {
    // The copy keeps its own velocity but shares the strip, so s stays at its release speed for
    // the next duration and the position is put back after each run.
    CScrollable copy = s;
    const float start = strip->AnchoredPosition().x;
    for (int i = 0; i < static_cast<int>(t / dt + 0.5f); ++i) copy.UpdateScroll(dt);
    // Speed falls as v * 0.0001^t, and this is its integral. For 1000 units a second and t = 0.25
    // the power is 0.1, so the distance is 900 / 9.21, about 97.7. The 2% tolerance covers the
    // finite steps.
    const float expected = s.Velocity().x * (1.f - std::pow(0.0001f, t)) / std::log(10000.f);
    EXPECT_NEAR(strip->AnchoredPosition().x - start, expected, expected * 0.02f) << "t " << t;
    strip->SetAnchoredPosition({released, 0.f});
  }

  // 1200 steps are 2 seconds, while 1000 units a second decays to 1 after about 0.75.
  for (int i = 0; i < 1200; ++i) s.UpdateScroll(dt);
  EXPECT_EQ(s.Velocity().x, 0.f);  // below 1 unit a second it stops
  const float rest = strip->AnchoredPosition().x;
  s.UpdateScroll(dt);
  EXPECT_EQ(strip->AnchoredPosition().x, rest);
}

TEST_F(CScrollableTest, StaysInsideItsLimitsWhileGlidingAndAtRest) {
  const float dt = 1.f / 60.f;
  CScrollable s(strip, 0, {-50.f, 50.f});
  Drag(s, 400.f, 1.f, dt);  // runs into the upper limit
  EXPECT_EQ(strip->AnchoredPosition().x, 50.f);
  // Hitting the limit does not cancel the velocity, so the following updates push against the
  // limit and must be clamped.
  ASSERT_GT(s.Velocity().x, 1.f);
  for (int i = 0; i < 10; ++i) {
    s.UpdateScroll(dt);
    EXPECT_EQ(strip->AnchoredPosition().x, 50.f);
  }
  EXPECT_GT(s.Velocity().x, 1.f);  // still decaying

  // Put outside by someone else: the next update brings it back, even at rest.
  CScrollable still(strip, 0, {-50.f, 50.f});
  strip->SetAnchoredPosition({-80.f, 0.f});
  still.UpdateScroll(dt);
  EXPECT_EQ(strip->AnchoredPosition().x, -50.f);
}

TEST_F(CScrollableTest, AFrameWithoutTimeKeepsTheVelocityFinite) {
  CScrollable s(strip, 0, {-100.f, 100.f});
  s.OnBeginScroll();
  s.OnScroll({10.f, 0.f});
  // Speed is distance over time, and here 5 units were moved in 0 seconds. An infinity or NaN let
  // in at this point would spread to the position in later updates.
  s.UpdateScroll(0.f);
  s.OnEndScroll();
  s.UpdateScroll(0.f);
  s.UpdateScroll(1.f / 60.f);
  EXPECT_FALSE(std::isnan(s.Velocity().x));
  EXPECT_FALSE(std::isnan(strip->AnchoredPosition().x));
  // 10 pixels make 5 units, and the exact match means that no glide followed.
  EXPECT_EQ(strip->AnchoredPosition().x, 5.f);
}

}  // namespace
}  // namespace Halvane::UI

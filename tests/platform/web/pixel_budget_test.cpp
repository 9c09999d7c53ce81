#include <gtest/gtest.h>

#include "platform/web/page_geometry.h"

namespace Platform::Web {
namespace {

constexpr float kMax = 1.5e6f;
constexpr float kMin = 0.35e6f;

// Frames of one interval and work time, as many windows as asked; how often the budget moved.
int Feed(PixelBudget& budget, int windows, float intervalMs, float workMs) {
  int changes = 0;
  for (int i = 0; i < windows * PixelBudget::WindowFrames; ++i)
    changes += budget.Frame(intervalMs, workMs) ? 1 : 0;
  return changes;
}

TEST(PixelBudget, LateFramesStepDownAtOnceAndRoomyOnesStepBackUpSlowly) {
  PixelBudget budget(kMax, kMin);
  EXPECT_EQ(Feed(budget, 1, 16.7f, 3.f), 0);
  EXPECT_FLOAT_EQ(budget.Pixels(), kMax);
  EXPECT_EQ(Feed(budget, 1, 33.f, 25.f), 1);
  EXPECT_FLOAT_EQ(budget.Pixels(), kMax * PixelBudget::Step);
  Feed(budget, 20, 33.f, 25.f);
  EXPECT_FLOAT_EQ(budget.Pixels(), kMin);
  // Frames that are on time but busy earn nothing.
  EXPECT_EQ(Feed(budget, 3 * PixelBudget::WindowsBeforeUp, 16.7f, 12.f), 0);
  // With room to spare, a step up after each long quiet time.
  EXPECT_EQ(Feed(budget, PixelBudget::WindowsBeforeUp - 1, 16.7f, 2.f), 0);
  EXPECT_EQ(Feed(budget, 1, 16.7f, 2.f), 1);
  EXPECT_FLOAT_EQ(budget.Pixels(), kMin / PixelBudget::Step);
  // A busy window in between starts the wait again.
  Feed(budget, PixelBudget::WindowsBeforeUp - 1, 16.7f, 2.f);
  Feed(budget, 1, 16.7f, 12.f);
  EXPECT_EQ(Feed(budget, PixelBudget::WindowsBeforeUp - 1, 16.7f, 2.f), 0);
  // And never past the ceiling.
  Feed(budget, 20 * PixelBudget::WindowsBeforeUp, 16.7f, 2.f);
  EXPECT_FLOAT_EQ(budget.Pixels(), kMax);
}

TEST(PixelBudget, PausesAndAFewLateFramesAreNotSlowness) {
  PixelBudget budget(kMax, kMin);
  // A page that was hidden comes back after seconds; a window with a few hitches is fine.
  for (int i = 0; i < 10 * PixelBudget::WindowFrames; ++i)
    EXPECT_FALSE(budget.Frame(i % 15 == 0 ? 2000.f : (i % 10 == 0 ? 40.f : 16.7f), 3.f));
  EXPECT_FLOAT_EQ(budget.Pixels(), kMax);
}

TEST(PixelBudget, AFloorAboveTheCeilingIsTheCeiling) {
  PixelBudget budget(1e5f, 1e6f);
  Feed(budget, 5, 40.f, 30.f);
  EXPECT_FLOAT_EQ(budget.Pixels(), 1e5f);
}

}  // namespace
}  // namespace Platform::Web

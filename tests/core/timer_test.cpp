/*
 * Checks the arithmetic of Timer: counting up with a multiplier, the answer of UpdateTimer at and
 * past the end, the time left, the percentage, and giving time back. UpdateTimer lets the count
 * run past Max, while AddTime pulls it into the range from zero to Max. The expected values
 * therefore depend on which of the two ran last.
 */
#include "core/timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace Halvane::Chrono {
namespace {

// One timer with a constant step. For the double speed case, steps of 0.3 count as 0.6, so the
// count goes 0.6 (running) and then 1.2, past the Max of 1 (ended).
struct TickCase {
  const char* name;
  TimerData data;
  float dt;
  std::vector<bool> expected;  // answer of each successive UpdateTimer
};

TEST(Timer, UpdateAnswersWhetherItIsStillRunning) {
  const TickCase cases[] = {
      // Reaching Max exactly is still running; only passing it ends the wait.
      {"one second in halves", TimerData(1.f), 0.5f, {true, true, false, false}},
      {"double speed", TimerData(1.f, 2.f), 0.3f, {true, false}},
      {"zero length, no time", TimerData(0.f), 0.f, {true, true}},
      {"zero length", TimerData(0.f), 0.1f, {false}},
  };
  for (const TickCase& c : cases) {
    Timer timer(c.data);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(timer.UpdateTimer(c.dt), c.expected[i]) << c.name << ", tick " << i + 1;
    }
  }
}

TEST(Timer, KeepsCountingPastTheEndAndReportsTimeLeftAndPercentage) {
  Timer timer(2.f);
  timer.UpdateTimer(1.5f);
  EXPECT_FLOAT_EQ(timer.GetDeltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(timer.GetPercentage(), 0.75f);
  timer.UpdateTimer(1.5f);
  // The count is now 1.5 + 1.5 + 1 = 4 against a Max of 2, so the time left is 2 - 4 = -2 and the
  // percentage 4 / 2 = 2.
  timer.UpdateTimer(1.f);
  EXPECT_FLOAT_EQ(timer.GetCurrentTime(), 4.f);  // not clamped to Max
  EXPECT_FLOAT_EQ(timer.GetDeltaTime(), -2.f);
  EXPECT_FLOAT_EQ(timer.GetPercentage(), 2.f);
  timer.Reset();
  EXPECT_EQ(timer.GetCurrentTime(), 0.f);
  EXPECT_TRUE(timer.UpdateTimer(2.f));
}

TEST(Timer, AddTimeGivesTimeBackWithinZeroAndMax) {
  Timer timer(1.f);
  timer.UpdateTimer(0.6f);
  // Gives time back by lowering the count: 0.6 - 0.2 = 0.4. A negative amount raises it instead.
  timer.AddTime(0.2f);
  EXPECT_FLOAT_EQ(timer.GetCurrentTime(), 0.4f);
  timer.AddTime(5.f);
  EXPECT_EQ(timer.GetCurrentTime(), 0.f);
  timer.AddTime(-5.f);
  EXPECT_EQ(timer.GetCurrentTime(), 1.f);

  // Also pulls a count that ran past the end back to Max.
  Timer overrun(1.f);
  overrun.UpdateTimer(3.f);
  // 3 - 0.5 = 2.5 is still above Max, so the result is held at 1.
  overrun.AddTime(0.5f);
  EXPECT_EQ(overrun.GetCurrentTime(), 1.f);
}

TEST(Timer, ZeroLengthPercentageIsZeroThenOneNeverNaN) {
  Timer timer(0);
  EXPECT_EQ(timer.GetPercentage(), 0.f);
  timer.UpdateTimer(0.f);
  EXPECT_EQ(timer.GetPercentage(), 0.f);
  timer.UpdateTimer(0.016f);
  EXPECT_EQ(timer.GetPercentage(), 1.f);
}

TEST(Timer, WorksOnACopyOfTheGivenData) {
  TimerData data(1.f, 3.f);
  Timer timer(data);
  // 0.25 at triple speed counts as 0.75, while Cur in the caller's data stays 0.
  EXPECT_TRUE(timer.UpdateTimer(0.25f));
  EXPECT_FLOAT_EQ(timer.GetCurrentTime(), 0.75f);
  EXPECT_EQ(data.Cur, 0.f);
  EXPECT_EQ(data.Multiplier, 3.f);
}

}  // namespace
}  // namespace Halvane::Chrono

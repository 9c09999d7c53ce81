/*
 * Steps CTween through lists of TweenLerpData segments and checks what each update writes and
 * returns. Play stores the segments and loop data without writing; UpdateTween then takes the
 * current segment through delay, interpolation and end, and returns false once the last pass is
 * over. A timer has to go past its limit, not just reach it, so a segment that arrives at t = 1
 * needs one more update to end. Restart loops begin the list again, while Yoyo runs it backwards
 * with starts and ends swapped. The final tests drive a single segment directly.
 */
#include "tween/lerper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tween/fakes.h"
#include "tween/tween.h"

namespace Halvane::Tween {
namespace {

using Testing::FakeTarget;

TweenData Timed(float duration, float delay = 0.f, Easing ease = Easing::Linear) {
  return TweenData(TweenType::To, ease, duration, delay);
}

// Updates the tween `frames` times with `dt`, returning the first value of each write and the
// update's answer.
struct Frames {
  std::vector<float> values;
  std::vector<bool> running;
};

template <class T>
Frames Step(CTween<T>& tween, FakeTarget<T>& target, int frames, float dt) {
  Frames run;
  for (int i = 0; i < frames; ++i) {
    // Comparing the write count before and after tells an update that wrote nothing from one that
    // repeated a value. NaN marks the former, so entry i of both lists belongs to update i + 1.
    const std::size_t before = target.writes.size();
    run.running.push_back(tween.UpdateTween(dt));
    run.values.push_back(target.writes.size() > before ? target.writes.back()[0] : NAN);
  }
  return run;
}

TEST(TweenLerper, YoyoLoopRunsTheWorkedExample) {
  FakeTarget<TweenFadeData> target({0.f});
  CTween<TweenFadeData> tween(&target, "t");
  // A loop count of 1 means one repeat, so there are two passes: 0 to 100, then 100 back to 0.
  tween.Play(TweenLerpData(0.f, 100.f, Timed(1.f)), LoopData(1, Loop::Yoyo));
  EXPECT_TRUE(target.writes.empty()) << "nothing is written before the first update";

  // A pass takes 6 updates: one leaves the delay, four interpolate and one ends it. The three
  // values of 100 in a row are t = 1, the end of the first pass and the start of the swapped one.
  // Update 13 comes after the end.
  const Frames run = Step(tween, target, 13, 0.25f);
  const std::vector<float> expected = {0, 25, 50, 75, 100, 100, 100, 75, 50, 25, 0, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(run.values[i], expected[i]) << "update " << i + 1;
    EXPECT_EQ(run.running[i], i + 1 < expected.size()) << "update " << i + 1;
  }
  EXPECT_FALSE(tween.IsPlaying());
  // Idle: a further update writes nothing.
  EXPECT_TRUE(std::isnan(run.values[12]));
  EXPECT_FALSE(run.running[12]);
}

TEST(TweenLerper, ZeroDelayAndDurationEndsOnTheSecondUpdate) {
  FakeTarget<TweenFadeData> target({5.f});
  CTween<TweenFadeData> tween(&target, "t");
  tween.Play(TweenLerpData(0.f, 1.f, Timed(0.f)), LoopData(0));
  // Any positive frame time is past a limit of 0, so update 1 leaves the delay and update 2 ends
  // the segment. The start value is still written first.
  const Frames run = Step(tween, target, 2, 1.f / 60.f);
  EXPECT_EQ(run.running, (std::vector<bool>{true, false}));
  EXPECT_EQ(run.values, (std::vector<float>{0.f, 1.f}));
}

TEST(TweenLerper, ZeroDurationWithZeroFrameTimeHoldsTheStart) {
  FakeTarget<TweenFadeData> target({5.f});
  CTween<TweenFadeData> tween(&target, "t");
  tween.Play(TweenLerpData(2.f, 8.f, Timed(0.f)), LoopData(0));
  ASSERT_TRUE(tween.UpdateTween(0.1f));  // leaves the delay
  const Frames run = Step(tween, target, 3, 0.f);
  // Progress 0/0 would be NaN; the segment holds its start until time passes.
  EXPECT_EQ(run.running, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(run.values, (std::vector<float>{2.f, 2.f, 2.f}));
  // As soon as time passes, the zero duration is exceeded and the end value is written.
  EXPECT_FALSE(tween.UpdateTween(0.1f));
  EXPECT_EQ(target.value, std::vector<float>{8.f});
}

TEST(TweenLerper, DelayWritesTheStartAndItsOvershootIsNotCarriedOver) {
  FakeTarget<TweenFadeData> target({-1.f});
  CTween<TweenFadeData> tween(&target, "t");
  // Update 2 is 0.3 s beyond the delay and still writes 0, where carrying the rest over would give
  // 3. The interpolation timer then reads 0.4, 0.8 and 1.2 s, and the last is past the duration,
  // so the end value 10 is written.
  tween.Play(TweenLerpData(0.f, 10.f, Timed(1.f, 0.5f)), LoopData(0));
  // 0.4: waiting; 0.8: the delay ends, no interpolation; then 1 s of interpolation from 0.
  const Frames run = Step(tween, target, 5, 0.4f);
  EXPECT_EQ(run.running, (std::vector<bool>{true, true, true, true, false}));
  EXPECT_FLOAT_EQ(run.values[0], 0.f);
  EXPECT_FLOAT_EQ(run.values[1], 0.f);
  EXPECT_FLOAT_EQ(run.values[2], 4.f);
  EXPECT_FLOAT_EQ(run.values[3], 8.f);
  EXPECT_FLOAT_EQ(run.values[4], 10.f);
}

// Back curves leave the range 0 to 1 on purpose. The written value is held at the nearer end of
// the segment, which is why the held values can be compared exactly.
TEST(TweenLerper, OvershootingCurvesAreClampedToTheSegment) {
  FakeTarget<TweenFadeData> in({0.f});
  CTween<TweenFadeData> inBack(&in, "in");
  inBack.Play(TweenLerpData(0.f, 100.f, Timed(1.f, 0.f, Easing::InBack)), LoopData(0));
  const Frames inRun = Step(inBack, in, 11, 0.1f);
  // Update 1 leaves the delay; update i + 1 interpolates at t = 0.1 i.
  // InBack dips below 0 until t ≈ 0.63: the value holds at the start meanwhile.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(inRun.values[i], 0.f) << "t = " << i * 0.1;
  EXPECT_GT(inRun.values[7], 0.f);

  FakeTarget<TweenFadeData> out({0.f});
  CTween<TweenFadeData> outBack(&out, "out");
  outBack.Play(TweenLerpData(0.f, 100.f, Timed(1.f, 0.f, Easing::OutBack)), LoopData(0));
  const Frames outRun = Step(outBack, out, 11, 0.1f);
  // OutBack passes 1 at t ≈ 0.37 and comes back to it only at the end.
  EXPECT_LT(outRun.values[3], 100.f);
  for (int i = 4; i <= 10; ++i) EXPECT_EQ(outRun.values[i], 100.f) << "t = " << i * 0.1;
}

TEST(TweenLerper, EndlessRestartNeverEndsAndRestartsFromTheFirstStart) {
  FakeTarget<TweenMoveData> target({0.f});
  CTween<TweenMoveData> tween(&target, "t");
  tween.Play({TweenLerpData(0.f, 1.f, Timed(0.5f)), TweenLerpData(1.f, 3.f, Timed(0.5f))},
             LoopData(-1, Loop::Restart));
  // Each segment: 1 delay update + 2 interpolating + 1 ending = 4 updates of 0.25 s.
  int starts = 0;
  // A pass is 8 updates, so 400 updates make 50 passes, which begin at i = 0, 8, 16 and so on.
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(tween.UpdateTween(0.25f)) << "update " << i + 1;
    const auto& w = target.writes.back();
    if (i % 8 == 0) {
      EXPECT_EQ(w[0], 0.f) << "a pass starts at the first segment's start";
      EXPECT_EQ(target.indices.back(), 0);
      ++starts;
    }
  }
  EXPECT_EQ(starts, 50);
}

TEST(TweenLerper, YoyoOverTwoSegmentsRunsThemBackwardsInReverseOrder) {
  // A: 0 → 10, B: 10 → 30; loop count 2, Yoyo. Each segment takes 4 updates of 0.5 s.
  FakeTarget<TweenMoveData> target({0.f});
  CTween<TweenMoveData> tween(&target, "t");
  tween.Play({TweenLerpData(0.f, 10.f, Timed(1.f)), TweenLerpData(10.f, 30.f, Timed(1.f))},
             LoopData(2, Loop::Yoyo));

  std::vector<int> order;
  std::vector<float> midpoints;
  int frames = 0;
  // A loop count of 2 gives three passes, A B, B A and A B, or 6 segments of 4 updates. The 24th
  // update ends the tween, so 23 are counted, and the last sample is taken at update 22.
  while (tween.UpdateTween(0.5f)) {
    ++frames;
    ASSERT_LT(frames, 100);
    // The update halfway through each segment shows its direction.
    if (frames % 4 == 2) {
      order.push_back(target.indices.back());
      midpoints.push_back(target.writes.back()[0]);
    }
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 1, 0, 0, 1}));
  EXPECT_EQ(midpoints, (std::vector<float>{5, 20, 20, 5, 5, 20}));
  EXPECT_EQ(target.value, std::vector<float>{30.f}) << "ends at B's end";
}

TEST(TweenLerper, YoyoEndingBackwardsLandsOnTheFirstStart) {
  FakeTarget<TweenMoveData> target({0.f});
  CTween<TweenMoveData> tween(&target, "t");
  tween.Play({TweenLerpData(0.f, 10.f, Timed(0.5f)), TweenLerpData(10.f, 30.f, Timed(0.5f))},
             LoopData(1, Loop::Yoyo));
  int frames = 0;
  while (tween.UpdateTween(0.25f)) ASSERT_LT(++frames, 100);
  // The second pass runs B from 30 to 10 and then A from 10 to 0, so the last write is A's
  // original start, under index 0.
  EXPECT_EQ(target.value, std::vector<float>{0.f});
  EXPECT_EQ(target.indices.back(), 0);
}

TEST(TweenLerper, WithoutSegmentsEndsOnTheFirstUpdateAndWritesNothing) {
  FakeTarget<TweenMoveData> target({4.f, 2.f});
  CTween<TweenMoveData> tween(&target, "t");
  tween.Play(std::vector<TweenLerpData>{}, LoopData(-1, Loop::Yoyo));
  // An empty play counts as playing until it is updated, and then ends whatever the loop count
  // says; otherwise -1 would keep it alive for good.
  EXPECT_TRUE(tween.IsPlaying());
  EXPECT_FALSE(tween.UpdateTween(0.1f));
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_TRUE(target.writes.empty());

  tween.Play(std::vector<TweenLerpData>{}, LoopData(0));
  // There is no end value to jump to, so this ends the play without a write.
  tween.FastForward();
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_TRUE(target.writes.empty());
}

TEST(TweenLerpData, EndArrayFollowsTheLengthOfTheStart) {
  // End components missing from the record take the start's own value and so stay still, while
  // surplus ones are dropped.
  TweenLerpData longer({1.f, 2.f, 3.f}, {10.f}, Timed(1.f));
  EXPECT_EQ(longer.End(), (std::vector<float>{10.f, 2.f, 3.f}));
  TweenLerpData shorter({1.f}, {10.f, 20.f}, Timed(1.f));
  EXPECT_EQ(shorter.End(), (std::vector<float>{10.f}));
  shorter.Lerp(0.5f);
  EXPECT_EQ(shorter.Values(), (std::vector<float>{5.5f}));
}

TEST(TweenLerpData, ValuesAreACopyThatReplayAndSwapLeaveConsistent) {
  TweenLerpData segment(Platform::Vec2(0.f, 10.f), Platform::Vec2(100.f, 20.f), 1.f, 0.f);
  // 0 + 100 * 0.25 = 25 and 10 + 10 * 0.25 = 12.5.
  segment.Lerp(0.25f);
  EXPECT_EQ(segment.Values(), (std::vector<float>{25.f, 12.5f}));
  EXPECT_EQ(segment.Start(), (std::vector<float>{0.f, 10.f}));
  // After the swap the segment runs from (100, 20) to (0, 10). Replay puts the values on that new
  // start, and Done puts them on the new end.
  segment.Swap();
  segment.Replay();
  EXPECT_EQ(segment.Values(), (std::vector<float>{100.f, 20.f}));
  segment.Done();
  EXPECT_EQ(segment.Values(), (std::vector<float>{0.f, 10.f}));
  EXPECT_FALSE(segment.Lerping(1.f)) << "a done segment has no timer left";
}

TEST(TweenLerpData, TimingComesFromTheSharedTimeData) {
  auto time = std::make_shared<TimeData>(RangeData(0.5f), RangeData(0.25f));
  TweenLerpData segment(0.f, 1.f, time);
  // The first update only reaches the 0.25 s delay, and the second goes past it. The 0.5 s
  // duration is likewise reached by update 4 and passed by update 5, whose false answer is not
  // counted.
  int updates = 0;
  while (segment.Lerping(0.25f)) ++updates;
  // One update in the delay and one leaving it, two of interpolation, then the end.
  EXPECT_EQ(updates, 4);
  EXPECT_FLOAT_EQ(segment.Values()[0], 1.f);
}

}  // namespace
}  // namespace Halvane::Tween

/*
 * Checks how the tween kinds turn To and By records into written values, when they read and write
 * the property, and what they do with no records or no target. Where a test makes a FakeTarget,
 * the tween takes ownership and the test keeps a raw view, which may be used only while that tween
 * lives. Start begins a play, UpdateTween advances it, and the values and segment indices the
 * target recorded are then compared. With no delay, the first update after Start writes the start
 * value without progress, so updates of 0.25 and 0.5 land halfway through a one-second segment.
 */
#include "tween/kinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tween/fakes.h"

namespace Halvane::Tween {
namespace {

using Platform::Vec2;
using Testing::MakeTarget;

// The delay is fixed at 0, so the expected values depend only on the duration and the update
// steps.
TweenData Timed(float duration, TweenType type = TweenType::To, Easing ease = Easing::Linear) {
  return TweenData(type, ease, duration, 0.f);
}

// Updates until the tween reports false; the number of updates that returned true.
int RunToEnd(ITween& tween, float dt = 0.25f) {
  int frames = 0;
  while (tween.UpdateTween(dt)) {
    // A tween that never reports false would hang the test run; the cap leaves the loop at 1001
    // frames and lets the caller's value checks decide.
    if (++frames > 1000) break;
  }
  return frames;
}

// Where each segment starts: the write of the update that leaves its delay. (The update that
// ends a segment already carries the next index, with the ended segment's end values.)
template <class T>
std::vector<std::vector<float>> SegmentStarts(const Testing::FakeTarget<T>& target) {
  std::vector<std::vector<float>> starts;
  for (std::size_t i = 0; i < target.writes.size(); ++i) {
    const bool first = i == 0;
    // With indices 0,0,0,1,1,1 the write at 3 ends segment 0 and the one at 4 starts segment 1: it
    // matches its neighbour but differs from the write two back. At 5 both earlier indices are 1,
    // so nothing more is added. The i >= 2 test has to come first, because i - 2 would wrap around
    // on an unsigned index.
    const bool secondOfLater = i >= 2 && target.indices[i] != target.indices[i - 2] &&
                               target.indices[i] == target.indices[i - 1];
    if (first || secondOfLater) starts.push_back(target.writes[i]);
  }
  return starts;
}

TEST(CTweenMove, ToRecordsChainFromTheCurrentPosition) {
  auto [target, view] = MakeTarget<TweenMoveData>({0.f, 0.f});
  CTweenMove move(
      "m", std::move(target),
      {MoveData(Vec2(100.f, 0.f), Timed(1.f)), MoveData(Vec2(100.f, 100.f), Timed(1.f))});
  move.Start();
  EXPECT_EQ(view->reads, 1) << "the property is read once per play";
  EXPECT_TRUE(view->writes.empty());
  // Each one-second segment makes six writes at this step: the start, four quarter steps and the
  // ending update that repeats the end under the next index. The second segment therefore starts
  // at write 6 and reaches y 50 at write 8.
  RunToEnd(move);
  EXPECT_EQ(SegmentStarts(*view), (std::vector<std::vector<float>>{{0.f, 0.f}, {100.f, 0.f}}));
  // Halfway through the second segment.
  EXPECT_EQ(view->writes[8], (std::vector<float>{100.f, 50.f}));
  EXPECT_EQ(view->value, (std::vector<float>{100.f, 100.f}));
}

// The end of a By record is worked out anew at each play: 10 + 50 = 60 and 10 - 20 = -10 the first
// time, then 60 + 50 = 110 and -10 - 20 = -30 from where the first play left off.
TEST(CTweenMove, ByRecordsAddToWhereverThePropertyIsWhenPlayed) {
  auto [target, view] = MakeTarget<TweenMoveData>({10.f, 10.f});
  CTweenMove move("m", std::move(target),
                  {MoveData(Vec2(50.f, -20.f), Timed(0.5f, TweenType::By))});
  move.Start();
  RunToEnd(move);
  EXPECT_EQ(view->value, (std::vector<float>{60.f, -10.f}));
  move.Start();
  RunToEnd(move);
  EXPECT_EQ(view->value, (std::vector<float>{110.f, -30.f}));
}

TEST(CTweenMove, PlayingAgainWhilePlayingStartsFromTheCurrentValue) {
  auto [target, view] = MakeTarget<TweenMoveData>({0.f, 0.f});
  CTweenMove move("m", std::move(target), {MoveData(Vec2(8.f, 0.f), Timed(1.f, TweenType::By))});
  move.Start();
  move.UpdateTween(0.25f);
  move.UpdateTween(0.5f);  // at 4
  // Restarting in mid-flight reads the property again, so the end becomes 4 + 8 = 12. Keeping the
  // first play's start would end at 8.
  move.Start();
  RunToEnd(move);
  EXPECT_EQ(view->value, (std::vector<float>{12.f, 0.f}));
}

TEST(CTweenScale, ChainsToAndByRecords) {
  auto [target, view] = MakeTarget<TweenScaleData>({1.f, 1.f});
  CTweenScale scale("s", std::move(target),
                    {ScaleData(Vec2(2.f, 3.f), Timed(0.5f)),
                     ScaleData(Vec2(-1.f, 0.5f), Timed(0.5f, TweenType::By))});
  scale.Start();
  RunToEnd(scale);
  EXPECT_EQ(SegmentStarts(*view), (std::vector<std::vector<float>>{{1.f, 1.f}, {2.f, 3.f}}));
  // The By record adds to the end of the segment before it, not to the value at Start: 2 - 1 = 1
  // and 3 + 0.5 = 3.5.
  EXPECT_EQ(view->value, (std::vector<float>{1.f, 3.5f}));
}

// One play of a single record: current is what the target holds beforehand, start the first value
// written and end the last.
struct RotationCase {
  float current;
  RotationData record;
  float start;
  float end;
};

// A start above 180 has 360 taken off, so going from 350 to 0 turns 10 degrees upwards instead of
// 350 back. Exactly 180 stays as it is, and so does an end value such as 270.
TEST(CTweenRotation, StartsAbove180AreTakenBelowZero) {
  const RotationCase cases[] = {
      {350.f, RotationData(0.f, Timed(1.f)), -10.f, 0.f},
      {90.f, RotationData(0.f, Timed(1.f)), 90.f, 0.f},
      {180.f, RotationData(270.f, Timed(1.f)), 180.f, 270.f},
      // By adds to the adjusted start: +10 from 350 turns 10 degrees, not 370.
      {350.f, RotationData(10.f, Timed(1.f, TweenType::By)), -10.f, 0.f},
      {30.f, RotationData(-45.f, Timed(1.f, TweenType::By)), 30.f, -15.f},
  };
  for (const auto& c : cases) {
    auto [target, view] = MakeTarget<TweenRotationData>({c.current});
    CTweenRotation rotation("r", std::move(target), {c.record});
    rotation.Start();
    RunToEnd(rotation);
    // Calling front() on an empty vector is undefined, so the test has to stop here if nothing was
    // written.
    ASSERT_FALSE(view->writes.empty());
    EXPECT_FLOAT_EQ(view->writes.front()[0], c.start) << "from " << c.current;
    EXPECT_FLOAT_EQ(view->value[0], c.end) << "from " << c.current;
  }
}

TEST(CTweenRotation, EachLaterSegmentAdjustsItsOwnStart) {
  auto [target, view] = MakeTarget<TweenRotationData>({0.f});
  CTweenRotation rotation("r", std::move(target),
                          {RotationData(270.f, Timed(0.5f)), RotationData(90.f, Timed(0.5f))});
  rotation.Start();
  RunToEnd(rotation);
  // The first segment does end on 270, but the second starts from 270 - 360 = -90 and climbs to
  // 90. The adjustment is thus made for each segment's start, not just for the value read at
  // Start.
  EXPECT_EQ(SegmentStarts(*view), (std::vector<std::vector<float>>{{0.f}, {-90.f}}));
  EXPECT_EQ(view->value, std::vector<float>{90.f});
}

TEST(CTweenFade, FlipOnStartBeginsFromTheOppositeEnd) {
  {
    auto [target, view] = MakeTarget<TweenFadeData>({1.f});
    CTweenFade fadeIn("in", std::move(target), {FadeData(1.f, Timed(1.f))}, LoopData(0), true);
    fadeIn.Start();
    // An ASSERT rather than an EXPECT, since the next check indexes the first write.
    ASSERT_EQ(view->writes.size(), 1u) << "the flip is written when played";
    EXPECT_EQ(view->writes[0], std::vector<float>{0.f});
    fadeIn.UpdateTween(0.25f);
    fadeIn.UpdateTween(0.5f);
    EXPECT_EQ(view->value, std::vector<float>{0.5f}) << "fades from 0, not from the old 1";
    RunToEnd(fadeIn);
    EXPECT_EQ(view->value, std::vector<float>{1.f});
  }
  {
    // The last record decides: ending below 1 means a fade-out, which starts visible.
    auto [target, view] = MakeTarget<TweenFadeData>({0.f});
    CTweenFade fadeOut("out", std::move(target),
                       {FadeData(1.f, Timed(0.5f)), FadeData(0.2f, Timed(0.5f))}, LoopData(0),
                       true);
    // The property holds 0, yet the flip writes 1 because the last record ends at 0.2. The first
    // record then fades from 1 to 1, and only the second one changes the value.
    fadeOut.Start();
    EXPECT_EQ(view->writes[0], std::vector<float>{1.f});
    RunToEnd(fadeOut);
    EXPECT_FLOAT_EQ(view->value[0], 0.2f);
  }
  {
    auto [target, view] = MakeTarget<TweenFadeData>({0.3f});
    CTweenFade plain("plain", std::move(target), {FadeData(1.f, Timed(0.5f))});
    plain.Start();
    // Without the flip argument Start writes nothing, and the first update writes the value that
    // was read, 0.3.
    EXPECT_TRUE(view->writes.empty());
    plain.UpdateTween(0.25f);
    EXPECT_FLOAT_EQ(view->value[0], 0.3f);
  }
}

TEST(CTweenColor, MovesEveryComponent) {
  auto [target, view] = MakeTarget<TweenColorData>({1.f, 1.f, 1.f, 1.f});
  CTweenColor color(
      "c", std::move(target),
      {ColorData(Platform::Color(0.f, 0.5f, 1.f, 0.f), Timed(1.f)),
       ColorData(Platform::Color(0.5f, 0.25f, -0.5f, 1.f), Timed(1.f, TweenType::By))});
  color.Start();
  color.UpdateTween(0.25f);
  color.UpdateTween(0.5f);
  // Halfway from all ones to (0, 0.5, 1, 0). The second record then adds to that end: 0 + 0.5, 0.5
  // + 0.25, 1 - 0.5 and 0 + 1.
  EXPECT_EQ(view->value, (std::vector<float>{0.5f, 0.75f, 1.f, 0.5f}));
  RunToEnd(color);
  EXPECT_EQ(view->value, (std::vector<float>{0.5f, 0.75f, 0.5f, 1.f}));
}

TEST(CTweenNumber, CountsWithoutReadingTheTarget) {
  // The target begins with no values at all, so value[0] exists only once an update has written.
  auto [target, view] = MakeTarget<TweenNumberData>({});
  CTweenNumber number("n", std::move(target),
                      NumberData(0.f, 10.f, Easing::OutQuad, std::make_shared<TimeData>(1.f)));
  number.Start();
  EXPECT_EQ(view->reads, 0);
  number.UpdateTween(0.25f);
  number.UpdateTween(0.5f);
  // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75, hence 7.5 of 10; a linear count would show 5.
  EXPECT_FLOAT_EQ(view->value[0], 7.5f);
  RunToEnd(number);
  EXPECT_EQ(view->value, std::vector<float>{10.f});
}

TEST(CTweenKinds, RecordsAreUntouchedAndTimeDataIsShared) {
  auto time = std::make_shared<TimeData>(RangeData(-5.f, 2000.f), RangeData(0.f));
  const std::vector<MoveData> records = {MoveData(Vec2(1.f, 1.f), TweenData(Easing::Linear, time)),
                                         MoveData(Vec2(2.f, 2.f), TweenData(Easing::Linear, time))};
  auto [target, view] = MakeTarget<TweenMoveData>({0.f, 0.f});
  CTweenMove move("m", std::move(target), records);
  move.Start();
  move.UpdateTween(0.1f);
  move.UpdateTween(0.1f);  // the first segment draws its duration
  EXPECT_EQ(records[0].m_tween.m_timeData, records[1].m_tween.m_timeData);
  EXPECT_TRUE(time->m_duration.m_hasClamped) << "segments draw from the caller's TimeData";
  EXPECT_EQ(records[0].m_pos, Vec2(1.f, 1.f));
}

// Neither flips, writes nor stalls whoever waits on it; the problem is logged at the first play.
TEST(CTweenKinds, EmptyRecordsAreLoggedOnceAndFinishAtTheFirstUpdate) {
  Platform::LogCapture log;
  auto [target, view] = MakeTarget<TweenFadeData>({0.4f});
  CTweenFade fade("f", std::move(target), {}, LoopData(-1), true);
  int completions = 0;
  fade.SetCompleteCallback([&completions] { ++completions; }).Start();
  EXPECT_FALSE(fade.UpdateTween(0.1f));
  fade.Start();
  EXPECT_FALSE(fade.UpdateTween(0.1f));
  // One completion for each Start, although the error is logged only for the first.
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(view->writes.empty());
  EXPECT_EQ(view->value, std::vector<float>{0.4f});
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);
  // The tween was built from a target instead of a node, so the message has no node path to show.
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error,
                           "fade tween \"f\" on (no node) has no segments; the tween is ignored"));
}

TEST(CTweenKinds, WithoutATargetLogsOnceAndBehavesAsFinished) {
  Platform::LogCapture log;
  CTweenMove move("lost", nullptr, {MoveData(Vec2(1.f, 1.f), Timed(1.f))});
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 0u) << "logged when played, not when built";
  int completions = 0;
  move.SetCompleteCallback([&completions] { ++completions; }).Start();
  EXPECT_FALSE(move.IsPlaying());
  EXPECT_FALSE(move.UpdateTween(0.1f));
  move.FastForward();
  move.Stop();
  move.Start();
  EXPECT_FALSE(move.UpdateTween(0.1f));
  // The count stays at one per Start even with FastForward and Stop called in between.
  EXPECT_EQ(completions, 2);

  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error,
                           "move tween \"lost\" on (no node) has no target; the tween is ignored"));
}

}  // namespace
}  // namespace Halvane::Tween

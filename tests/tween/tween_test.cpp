/*
 * Drives tweens by hand with fixed time steps against fake targets that record what is written to
 * them. The CTweenBase tests go through CTweenMove, which builds its segments from move data and
 * reports completion by callback, while the CTween tests hand over from/to values directly.
 * UpdateTween carries the control flow: its result says whether the tween is still running. The
 * first update of a pass goes to the delay step even when the delay is zero, so values start to
 * change on the second.
 */
#include "tween/tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "tween/fakes.h"
#include "tween/kinds.h"

namespace Halvane::Tween {
namespace {

using Platform::Vec2;
using Testing::FakeTarget;
using Testing::MakeTarget;

TweenData Timed(float duration) { return TweenData(TweenType::To, Easing::Linear, duration, 0.f); }

TEST(CTweenBase, NeverStartedAnswersFalseAndCallsItsCallbackEveryTime) {
  auto [target, view] = MakeTarget<TweenMoveData>({0.f, 0.f});
  // The target is moved into the tween here, so the checks below reach the fake through view.
  CTweenMove move("m", std::move(target), {MoveData(Vec2(1.f, 1.f), Timed(1.f))});
  int completions = 0;
  move.SetCompleteCallback([&completions] { ++completions; });
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FALSE(move.UpdateTween(0.1f));
    EXPECT_EQ(completions, i);
  }
  EXPECT_FALSE(move.IsPlaying());
  EXPECT_TRUE(view->writes.empty());
}

TEST(CTweenBase, CompletesOnceItsLastSegmentEndsAndKeepsCallingAfterwards) {
  auto [target, view] = MakeTarget<TweenMoveData>({0.f, 0.f});
  CTweenMove move("m", std::move(target), {MoveData(Vec2(4.f, 0.f), Timed(0.5f))});
  std::vector<float> seenAtCompletion;
  // A loop count of 1 means one repeat, so the segment runs twice before the callback. The
  // init-capture copies view because C++17 does not let a lambda capture a structured binding
  // directly.
  move.SetLoop(1, Loop::Restart).SetCompleteCallback([&, v = view] {
    seenAtCompletion.push_back(v->value[0]);
  });
  ITween& tween = move.Start();
  EXPECT_EQ(tween.TweenId(), "m");
  int frames = 0;
  while (tween.UpdateTween(0.25f)) ++frames;
  // Two passes of 1 delay update + 2 interpolating + 1 ending, less the final false.
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(seenAtCompletion, std::vector<float>{4.f}) << "the end value is written first";
  // Updating a finished tween returns false again and repeats the callback, hence the second
  // entry.
  EXPECT_FALSE(tween.UpdateTween(0.25f));
  EXPECT_EQ(seenAtCompletion.size(), 2u);
}

TEST(CTween, PauseHoldsTheValuesAndDoesNotCountThePausedFrames) {
  FakeTarget<TweenFadeData> target({0.f});
  CTween<TweenFadeData> tween(&target, TweenLerpData(0.f, 1.f, 1.f, 0.f));
  EXPECT_TRUE(tween.IsPlaying()) << "this form starts at once";
  tween.UpdateTween(0.25f);
  tween.UpdateTween(0.25f);
  // Two updates but one step of progress: the first went to the delay, the second covered 0.25 of
  // the 1 second.
  ASSERT_FLOAT_EQ(target.value[0], 0.25f);

  tween.Pause();
  const std::size_t writes = target.writes.size();
  // Ten frames of 0.25 make 2.5 seconds, longer than the whole tween, so counting them would have
  // finished it.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(tween.UpdateTween(0.25f));
  EXPECT_EQ(target.writes.size(), writes);
  EXPECT_TRUE(tween.IsPlaying());

  tween.Resume();
  tween.UpdateTween(0.25f);
  EXPECT_FLOAT_EQ(target.value[0], 0.5f);
}

TEST(CTween, FastForwardJumpsToTheLastEndOnlyWhenPlaying) {
  FakeTarget<TweenMoveData> target({7.f});
  CTween<TweenMoveData> tween(&target, "t");
  // Nothing has been played yet, so there is no end value to jump to and the target must stay
  // untouched.
  tween.FastForward();
  EXPECT_TRUE(target.writes.empty());

  tween.Play({TweenLerpData(0.f, 1.f, 1.f, 0.f), TweenLerpData(1.f, 5.f, 1.f, 2.f)}, LoopData(3));
  tween.UpdateTween(0.25f);
  // Called during the first of two segments with repeats pending, it skips all of that: the value
  // becomes the second segment's end, 5, written under index 1.
  tween.FastForward();
  EXPECT_EQ(target.value, std::vector<float>{5.f});
  EXPECT_EQ(target.indices.back(), 1);
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_FALSE(tween.UpdateTween(0.25f));
}

TEST(CTween, StopLeavesThePropertyWhereItIs) {
  FakeTarget<TweenMoveData> target({0.f});
  CTween<TweenMoveData> tween(&target, "t");
  tween.Play(TweenLerpData(0.f, 8.f, 1.f, 0.f), LoopData(0));
  tween.UpdateTween(0.25f);
  tween.UpdateTween(0.25f);
  tween.Stop();
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_FALSE(tween.UpdateTween(0.25f));
  // One interpolating update of 0.25 on the way from 0 to 8 gives 2, and stopping neither rewinds
  // nor finishes it.
  EXPECT_EQ(target.value, std::vector<float>{2.f});
}

TEST(CTween, ValuesReadAndWriteThroughTheTarget) {
  FakeTarget<TweenColorData> target({1.f, 0.f, 0.f, 1.f});
  CTween<TweenColorData> tween(&target, "t");
  EXPECT_EQ(tween.Values(), (std::vector<float>{1.f, 0.f, 0.f, 1.f}));
  EXPECT_EQ(target.reads, 1);
  tween.Values({0.f, 1.f, 0.f, 0.5f});
  EXPECT_EQ(target.value, (std::vector<float>{0.f, 1.f, 0.f, 0.5f}));
}

}  // namespace
}  // namespace Halvane::Tween

/*
 * Moves a point in fixed time steps, first along a single segment and then along a path of
 * segments joined end to end. A call to Moving takes the time and a direction, updates Cur and
 * tells whether the movement goes on. Segment and progress persist between calls, so most expected
 * points depend on the calls before them; SetProgress and Reset are used to place the path anew.
 */
#include "util/pathways.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Halvane {
namespace {

using Platform::Vec2;

// The tolerance absorbs float rounding from summed steps and square roots.
void ExpectNear(Vec2 actual, Vec2 expected, const char* where) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << where;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << where;
}

TEST(Waypoint, MovesForwardsThenBackwardsAtTwiceTheRate) {
  // With 0.5 as the third argument, one second forwards adds 0.5 to the progress, or 50 units
  // here; backwards, half a second takes off the same amount.
  Waypoint segment({0.f, 0.f}, {100.f, 0.f}, 0.5f);
  EXPECT_TRUE(segment.Moving(1.f, false));
  ExpectNear(segment.Cur, {50.f, 0.f}, "after 1 s");
  EXPECT_TRUE(segment.Moving(1.f, false));  // reaching the end exactly still moves
  ExpectNear(segment.Cur, {100.f, 0.f}, "after 2 s");
  EXPECT_FALSE(segment.Moving(1.f, false));
  ExpectNear(segment.Cur, {100.f, 0.f}, "after 3 s");
  // The overshooting call leaves the progress at exactly 1, not 1.5, so the backward move below
  // starts from the end without first working off a surplus.
  EXPECT_EQ(segment.Progress, 1.f);

  EXPECT_TRUE(segment.Moving(0.5f, true));
  EXPECT_FLOAT_EQ(segment.Progress, 0.5f);
  ExpectNear(segment.Cur, {50.f, 0.f}, "back 0.5 s");
  EXPECT_FALSE(segment.Moving(0.5f, true));  // reaching the start ends the backward move
  ExpectNear(segment.Cur, {0.f, 0.f}, "back 1 s");
  EXPECT_EQ(segment.Mid(), Vec2(50.f, 0.f));
}

TEST(CPathwayable, TravelsEachSegmentInTheSameTimeWhateverItsLength) {
  // At rate 1 each segment takes one second, so a step of 0.25 covers 25 units of the first and 75
  // of the second.
  CPathwayable path({{0.f, 0.f}, {100.f, 0.f}, {100.f, 300.f}}, 1.f);
  struct Step {
    bool moving;
    Vec2 cur;
  };
  const std::vector<Step> forwards = {
      {true, {25.f, 0.f}},    {true, {50.f, 0.f}},     {true, {75.f, 0.f}},
      {true, {100.f, 0.f}},  // first segment done after 1 s
      {true, {100.f, 0.f}},  // the overshooting update only hands over to the next segment
      {true, {100.f, 75.f}},  {true, {100.f, 150.f}},  {true, {100.f, 225.f}},
      {true, {100.f, 300.f}}, {false, {100.f, 300.f}},
  };
  for (std::size_t i = 0; i < forwards.size(); ++i) {
    EXPECT_EQ(path.Moving(0.25f, false), forwards[i].moving) << "forward step " << i;
    ExpectNear(path.Cur, forwards[i].cur, "forwards");
  }
  // Backwards from the end, twice as fast; the first segment starts from its end.
  const std::vector<Step> backwards = {
      {true, {100.f, 150.f}}, {true, {100.f, 0.f}}, {true, {50.f, 0.f}}, {false, {0.f, 0.f}}};
  // The second step reaches the start of the second segment and still returns true, because the
  // first segment remains. The handover costs no extra update here, unlike forwards: the next step
  // is already at x = 50.
  for (std::size_t i = 0; i < backwards.size(); ++i) {
    EXPECT_EQ(path.Moving(0.25f, true), backwards[i].moving) << "backward step " << i;
    ExpectNear(path.Cur, backwards[i].cur, "backwards");
  }
}

TEST(CPathwayable, SetProgressStartsFromTheNearestSegment) {
  CPathwayable path({{0.f, 0.f}, {100.f, 0.f}, {100.f, 300.f}}, 1.f);
  struct Case {
    Vec2 from;
    Vec2 expected;  // where a zero-time move puts the point
  };
  const Case cases[] = {
      {{100.f, 150.f}, {100.f, 150.f}},  // second segment, progress 0.5
      {{60.f, 0.f}, {60.f, 0.f}},        // first segment, progress 0.6
      {{60.f, -40.f}, {72.111f, 0.f}},   // off the path: distance, not projection (0.72111)
      {{-500.f, 0.f}, {100.f, 0.f}},     // far beyond the start: clamped to progress 1
  };
  for (const Case& c : cases) {
    // One path serves all cases, so SetProgress has to replace both the segment and the progress
    // left by the previous case.
    path.SetProgress(c.from);
    EXPECT_TRUE(path.Moving(0.f, false));
    ExpectNear(path.Cur, c.expected, "set progress");
  }
}

TEST(CPathwayable, NearestSegmentPrefersTheEarlierOnATie) {
  CPathwayable path({{0.f, 0.f}, {10.f, 0.f}, {20.f, 0.f}}, 1.f);
  // The point lies symmetrically between the two segments, so distance cannot decide.
  const Waypoint* nearest = path.GetNearestPoint({10.f, 5.f});
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->Min, Vec2(0.f, 0.f));
  nearest = path.GetNearestPoint({14.f, 0.f});
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->Min, Vec2(10.f, 0.f));
}

TEST(CPathwayable, ResetReturnsToTheFirstSegment) {
  CPathwayable path({{0.f, 0.f}, {100.f, 0.f}, {100.f, 300.f}}, 1.f);
  // This selects the second segment at progress 200 / 300, so Reset has to undo both segment and
  // progress for the next move to give x = 25.
  path.SetProgress({100.f, 200.f});
  path.Moving(0.1f, false);
  path.Reset();
  EXPECT_TRUE(path.Moving(0.25f, false));
  ExpectNear(path.Cur, {25.f, 0.f}, "after reset");
}

TEST(CPathwayable, PathsWithoutASegmentStayPut) {
  CPathwayable single({{30.f, 40.f}}, 1.f);
  // One point makes no segment, so callers must expect a null result here.
  EXPECT_EQ(single.GetNearestPoint({0.f, 0.f}), nullptr);
  single.SetProgress({0.f, 0.f});
  single.Reset();
  EXPECT_FALSE(single.Moving(0.5f, false));
  EXPECT_FALSE(single.Moving(0.5f, true));
  EXPECT_EQ(single.Cur, Vec2(30.f, 40.f));

  CPathwayable none({}, 1.f);
  none.SetProgress({5.f, 5.f});
  EXPECT_FALSE(none.Moving(0.5f, false));
  EXPECT_EQ(none.Cur, Vec2(0.f, 0.f));
}

TEST(CPathwayable, ASegmentBetweenEqualPointsGetsProgressZero) {
  CPathwayable path({{5.f, 5.f}, {5.f, 5.f}, {10.f, 5.f}}, 1.f);
  // The first segment has length 0, so distance over length would be 0 / 0; progress 0 keeps Cur a
  // number.
  path.SetProgress({5.f, 5.f});
  path.Moving(0.f, false);
  EXPECT_FALSE(std::isnan(path.Cur.x));
  EXPECT_EQ(path.Cur, Vec2(5.f, 5.f));
  // That move handed over to the next segment, which then moves normally.
  EXPECT_TRUE(path.Moving(0.5f, false));
  ExpectNear(path.Cur, {7.5f, 5.f}, "second segment");
}

}  // namespace
}  // namespace Halvane

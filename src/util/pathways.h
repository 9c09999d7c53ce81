#pragma once
// A point travelling along a polyline, one straight segment at a time, at a fixed fraction of
// the segment per second whatever its length.
#include <vector>

#include "platform/math.h"

namespace Halvane {

class Waypoint {
 public:
  Waypoint(Platform::Vec2 start, Platform::Vec2 end, float speed)
      : Cur(start), Min(start), Max(end), m_speed(speed) {}

  Platform::Vec2 Mid() const { return (Min + Max) / 2.f; }
  // Forwards at m_speed, backwards at twice that. True while the raw progress is in (0, 1]: the
  // forward step that reaches 1 still answers true, the backward step that reaches 0 does not.
  bool Moving(float dt, bool isBackwards);
  void Reset();

  Platform::Vec2 Cur;
  Platform::Vec2 Min;
  Platform::Vec2 Max;
  float Progress = 0.f;

 private:
  float m_speed;
};

class CPathwayable {
 public:
  // n points make n − 1 segments, all at the same speed.
  CPathwayable(const std::vector<Platform::Vec2>& points, float speed);

  // Moves the current segment; when it ends, steps to the next (or previous) one and answers
  // true, or answers false at the end of the path. Overshoot is not carried over. A path of
  // fewer than two points has no segment: it answers false and Cur stays put.
  bool Moving(float dt, bool isBackwards);
  // Back to the first segment, every segment at its start; Cur keeps its value until Moving.
  void Reset();
  // Makes the segment whose midpoint is nearest to curPos current (the earlier one on a tie) and
  // returns it; null for a path without segments.
  Waypoint* GetNearestPoint(Platform::Vec2 curPos);
  // Starts from the segment nearest to curPos, at the fraction (distance from its start to
  // curPos) / (its length). The point is not projected onto the segment.
  void SetProgress(Platform::Vec2 curPos);

  Platform::Vec2 Cur;

 private:
  std::vector<Waypoint> m_wayPoints;
  int m_curIdx = 0;
};

}  // namespace Halvane

/*
 * Moves a point along consecutive segments: each segment keeps its own progress, while the path
 * holds the index of the current one and copies its position out. GetNearestPoint changes that
 * index as well as returning a segment, and SetProgress relies on this to choose where travel
 * resumes.
 */
#include "util/pathways.h"

#include <cstddef>

#include "util/math_extensions.h"

namespace Halvane {

bool Waypoint::Moving(float dt, bool isBackwards) {
  const float direction = isBackwards ? -2.f : 1.f;
  const float p = Progress + direction * m_speed * dt;
  Progress = MathExtensions::Clamp(p, 0.f, 1.f);
  Cur = Min + (Max - Min) * Progress;
  // Tests the unclamped value: a forward step from 0.9 to 1.15 leaves Progress at 1 and answers
  // false.
  return p > 0.f && p <= 1.f;
}

void Waypoint::Reset() {
  Progress = 0.f;
  Cur = Min;
}

CPathwayable::CPathwayable(const std::vector<Platform::Vec2>& points, float speed) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    m_wayPoints.emplace_back(points[i], points[i + 1], speed);
  }
  if (!points.empty()) Cur = points.front();
}

bool CPathwayable::Moving(float dt, bool isBackwards) {
  if (m_wayPoints.empty()) return false;
  Waypoint& current = m_wayPoints[static_cast<std::size_t>(m_curIdx)];
  const bool stillMoving = current.Moving(dt, isBackwards);
  Cur = current.Cur;
  if (stillMoving) return true;
  if (isBackwards) {
    if (m_curIdx == 0) return false;
    // A segment that ran to its end keeps progress 1, so stepping back into it starts from the
    // shared point.
    --m_curIdx;
    return true;
  }
  if (m_curIdx + 1 >= static_cast<int>(m_wayPoints.size())) return false;
  ++m_curIdx;
  return true;
}

void CPathwayable::Reset() {
  m_curIdx = 0;
  for (Waypoint& waypoint : m_wayPoints) waypoint.Reset();
}

Waypoint* CPathwayable::GetNearestPoint(Platform::Vec2 curPos) {
  if (m_wayPoints.empty()) return nullptr;
  std::size_t nearest = 0;
  float nearestDistance = Platform::Distance(m_wayPoints[0].Mid(), curPos);
  for (std::size_t i = 1; i < m_wayPoints.size(); ++i) {
    const float distance = Platform::Distance(m_wayPoints[i].Mid(), curPos);
    if (distance < nearestDistance) {
      nearest = i;
      nearestDistance = distance;
    }
  }
  m_curIdx = static_cast<int>(nearest);
  return &m_wayPoints[nearest];
}

void CPathwayable::SetProgress(Platform::Vec2 curPos) {
  if (m_wayPoints.empty()) return;
  // Must precede the search, whose choice of current segment it would otherwise undo.
  Reset();
  Waypoint* waypoint = GetNearestPoint(curPos);
  // For a segment from (0, 0) to (10, 0), a position of (3, 4) is 5 away from the start and gives
  // progress 0.5.
  const float length = Platform::Distance(waypoint->Min, waypoint->Max);
  // A segment between two equal points has no length to divide by; it starts at its start.
  waypoint->Progress =
      length > 0.f
          ? MathExtensions::Clamp(Platform::Distance(waypoint->Min, curPos) / length, 0.f, 1.f)
          : 0.f;
}

}  // namespace Halvane

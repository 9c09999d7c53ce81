#pragma once
// Inertial scrolling on one axis: the strip follows the finger, keeps a smoothed velocity
// while it moves, glides on with exponential deceleration after release, and never leaves
// its limits.
#include <cstdint>

#include "platform/math.h"
#include "ui/gesture_handler.h"

namespace Platform {
class LayoutRect;
}

namespace Halvane::UI {

class CScrollable {
 public:
  // `axis` as a swipe axis: 0 horizontal, 1 vertical. `limit` holds the lowest (x) and highest
  // (y) anchored coordinate on that axis.
  CScrollable(Platform::LayoutRect* target, std::int32_t axis, Platform::Vec2 limit);
  CScrollable(Platform::LayoutRect* target, SwipeAxis axis, Platform::Vec2 limit)
      : CScrollable(target, static_cast<std::int32_t>(axis), limit) {}

  void OnBeginScroll() { m_scrolling = true; }
  void OnEndScroll() { m_scrolling = false; }
  // A finger movement in screen pixels.
  void OnScroll(Platform::Vec2 delta);
  void UpdateScroll(float dt);

  Platform::Vec2 Velocity() const { return m_velocity; }
  bool IsScrolling() const { return m_scrolling; }
  Platform::Vec2 Limit() const { return m_limit; }
  void SetLimit(Platform::Vec2 limit) { m_limit = limit; }

 private:
  float AxisValue(Platform::Vec2 v) const { return m_axisInt == 0 ? v.x : v.y; }
  void SetAxisValue(Platform::Vec2& v, float value) const { (m_axisInt == 0 ? v.x : v.y) = value; }
  // Moves the target's coordinate on the axis by `amount`, then into the limits.
  void MoveWithinLimits(float amount);

  Platform::LayoutRect* m_target;
  std::int32_t m_axisInt;
  Platform::Vec2 m_limit;
  Platform::Vec2 m_velocity{};
  Platform::Vec2 m_prevPos{};
  float m_decelerationRate = 0.0001f;
  bool m_scrolling = false;
};

}  // namespace Halvane::UI

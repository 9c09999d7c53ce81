/*
 * Scrolls a target along one axis. OnScroll applies finger movements at once; UpdateScroll, run
 * each frame, measures the velocity while scrolling and otherwise glides on with it. Both move
 * through MoveWithinLimits.
 */
#include "ui/scrollable.h"

#include <cmath>

#include "platform/layout_rect.h"
#include "util/layout_ext.h"
#include "util/math_extensions.h"

namespace Halvane::UI {

CScrollable::CScrollable(Platform::LayoutRect* target, std::int32_t axis, Platform::Vec2 limit)
    : m_target(target), m_axisInt(axis), m_limit(limit) {
  if (m_target) m_prevPos = m_target->AnchoredPosition();
}

void CScrollable::MoveWithinLimits(float amount) {
  Platform::Vec2 pos = m_target->AnchoredPosition();
  SetAxisValue(pos, MathExtensions::Clamp(AxisValue(pos) + amount, m_limit.x, m_limit.y));
  m_target->SetAnchoredPosition(pos);
}

void CScrollable::OnScroll(Platform::Vec2 delta) {
  if (!m_target) return;
  MoveWithinLimits(AxisValue(LayoutRectExtensions::GetScaledPos(*m_target, delta)));
}

void CScrollable::UpdateScroll(float dt) {
  if (!m_target) return;
  if (m_scrolling) {
    // A frame without time has no speed to measure.
    if (dt > 0.f) {
      const Platform::Vec2 moved = m_target->AnchoredPosition() - m_prevPos;
      // A dt of 0.1 closes a fifth of the gap to the measured speed; the clamp keeps long frames
      // from overshooting it.
      const float k = MathExtensions::Clamp(2.f * dt, 0.f, 1.f);
      m_velocity = m_velocity + (moved / dt - m_velocity) * k;
    }
  } else {
    // The rate is the share of speed left after one second: 1000 falls to 10 in half a second.
    // Decay alone never reaches zero, so speeds below 1 are cut off.
    float speed = AxisValue(m_velocity) * std::pow(m_decelerationRate, dt);
    if (std::fabs(speed) < 1.f) speed = 0.f;
    SetAxisValue(m_velocity, speed);
    MoveWithinLimits(speed * dt);
  }
  m_prevPos = m_target->AnchoredPosition();
}

}  // namespace Halvane::UI

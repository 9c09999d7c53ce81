#include "util/linear_glide.h"

#include "util/math_extensions.h"

namespace Halvane::Generic {

CLerp::CLerp(Platform::Vec2 start, Platform::Vec2 end, float duration)
    : m_start(start), m_end(end), m_duration(duration) {
  Replay();
}

void CLerp::Replay() { m_timer.emplace(m_duration); }

bool CLerp::IsLerping(float dt, Platform::Vec2& cur) {
  cur = {};
  if (!m_timer) return false;
  if (!m_timer->UpdateTimer(dt)) {
    m_timer.reset();
    cur = m_end;
    return true;
  }
  // Elapsed ≤ m_duration here; with a zero duration that means nothing has run yet, and the
  // timer's percentage then holds the start instead of dividing 0 by 0.
  const float fraction = MathExtensions::Clamp(m_timer->GetPercentage(), 0.f, 1.f);
  cur = m_start + (m_end - m_start) * fraction;
  return true;
}

}  // namespace Halvane::Generic

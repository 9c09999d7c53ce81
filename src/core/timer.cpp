#include "core/timer.h"

#include "util/math_extensions.h"

namespace Halvane::Chrono {

bool Timer::UpdateTimer(float dT) {
  m_data.Cur += m_data.Multiplier * dT;
  return m_data.Cur <= m_data.Max;
}

void Timer::AddTime(float time) {
  m_data.Cur = MathExtensions::Clamp(m_data.Cur - time, 0.f, m_data.Max);
}

float Timer::GetPercentage() const {
  if (m_data.Max == 0.f) return m_data.Cur > 0.f ? 1.f : 0.f;
  return m_data.Cur / m_data.Max;
}

}  // namespace Halvane::Chrono

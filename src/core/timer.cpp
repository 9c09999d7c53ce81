#include "core/timer.h"

namespace Halvane::Chrono {

void Timer::AddTime(float time) {
  // Clamped by hand rather than with the utilities' Clamp: the engine core sits below them.
  // The same order of tests, so a negative Max still gives 0 (std::clamp leaves that undefined).
  const float cur = m_data.Cur - time;
  m_data.Cur = cur < 0.f ? 0.f : (m_data.Max < cur ? m_data.Max : cur);
}

}  // namespace Halvane::Chrono

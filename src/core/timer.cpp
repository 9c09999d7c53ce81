/*
 * Lowers the count, so adding time lengthens what remains.
 */
#include "core/timer.h"

#include "util/math_extensions.h"

namespace Halvane::Chrono {

void Timer::AddTime(float time) {
  m_data.Cur = MathExtensions::Clamp(m_data.Cur - time, 0.f, m_data.Max);
}

}  // namespace Halvane::Chrono

#pragma once
// A count-up stopwatch advanced by its owner with the frame time. No clock of its own and no
// callbacks: the owner ticks it and reacts to the answer.

namespace Halvane::Chrono {

class TimerData {
 public:
  explicit TimerData(float max) : Max(max) {}
  TimerData(float max, float multiplier) : Max(max), Multiplier(multiplier) {}

  float Max;               // duration, seconds
  float Cur = 0.f;         // time counted so far, seconds
  float Multiplier = 1.f;  // factor applied to every tick
};

class Timer {
 public:
  // Also takes whole seconds: an int converts. (No int overload, so Timer(0.5) is not ambiguous.)
  explicit Timer(float max) : m_data(max) {}
  // Works on a copy: the caller's record is never changed by the timer.
  explicit Timer(const TimerData& timerData) : m_data(timerData) {}

  // Adds Multiplier × dT; true while the count is still at or below Max. The count is not
  // clamped, so it keeps growing if the owner keeps ticking.
  // Inline: every playing tween segment ticks a timer each frame.
  bool UpdateTimer(float dT) {
    m_data.Cur += m_data.Multiplier * dT;
    return m_data.Cur <= m_data.Max;
  }
  void Reset() { m_data.Cur = 0.f; }
  // Gives time back; the count stays within 0 … Max.
  void AddTime(float time);
  float GetCurrentTime() const { return m_data.Cur; }
  // Time left; negative once run out.
  float GetDeltaTime() const { return m_data.Max - m_data.Cur; }
  // Cur / Max, above 1 once run out. A zero-length timer answers 0 before any time has run and
  // 1 after, instead of 0/0.
  float GetPercentage() const {
    if (m_data.Max == 0.f) return m_data.Cur > 0.f ? 1.f : 0.f;
    return m_data.Cur / m_data.Max;
  }

 private:
  TimerData m_data;
};

}  // namespace Halvane::Chrono

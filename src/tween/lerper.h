#pragma once
// The segment machine of a playing tween. A segment waits out its delay, then interpolates an
// array of floats from start to end along an easing curve over its duration; the lerper runs the
// segments one after another and applies the loop settings.
//
// Every segment spends one update leaving its delay (also a delay of 0) and one more update past
// its duration before it reports the end; time overshot in either phase is not carried over.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/timer.h"
#include "platform/math.h"
#include "tween/target.h"
#include "tween/tween_data.h"

namespace Halvane::Tween {

class TweenLerpData {
 public:
  TweenLerpData(std::vector<float> start, std::vector<float> end, TweenData tweenData);
  TweenLerpData(float start, float end, TweenData tweenData);
  // To and Linear over a new TimeData of fixed duration and delay.
  TweenLerpData(float start, float end, float duration, float delay);
  TweenLerpData(std::vector<float> start, std::vector<float> end, float duration, float delay);
  TweenLerpData(Platform::Vec2 start, Platform::Vec2 end, float duration, float delay);
  TweenLerpData(float start, float end, std::shared_ptr<TimeData> timeData);

  // The end array is made as long as the start array; missing ends hold their start.
  void Init(std::vector<float> start, std::vector<float> end, TweenData tweenData);
  // Back to waiting, at the start values, with a newly drawn delay.
  void Replay();
  // True while the segment waits or interpolates.
  bool Lerping(float dt);
  void Lerp(float percentage);
  // At the end values, neither waiting nor interpolating.
  void Done();
  void Swap();
  void SetValues(const std::vector<float>& newValues) { m_values = newValues; }

  // The current values: a copy, never the start or end array itself.
  const std::vector<float>& Values() const { return m_values; }
  const std::vector<float>& Start() const { return m_start; }
  const std::vector<float>& End() const { return m_end; }

 private:
  std::vector<float> m_start;
  std::vector<float> m_end;
  TweenData m_tweenData;
  std::optional<Chrono::Timer> m_lerpTimer;
  std::optional<Chrono::Timer> m_delayTimer;
  std::vector<float> m_values;
};

class TweenLerper {
 public:
  // Keeps a reference to the holder, which must outlive the lerper.
  TweenLerper(ITweenTargetData& target, std::vector<TweenLerpData> nodes, LoopData loopData);

  // Restarts the whole sequence: all loops to run, forwards, first segment.
  void Replay();
  void Reset();
  void Swap();
  // True while the sequence runs. With no segments it ends at once and hands out nothing.
  bool Lerping(float dt);
  bool ShouldLoop();
  // The running segment jumps to its end, and its values go to the holder.
  void SetDone();
  void FastForward();

  std::size_t Count() const { return m_nodes.size(); }

 private:
  std::int32_t& CurIdx() { return m_target.CurIdx; }

  ITweenTargetData& m_target;
  std::vector<TweenLerpData> m_nodes;
  LoopData m_loopData;
  std::int32_t m_curLoop = 0;
  std::int32_t m_delta = 1;
};

}  // namespace Halvane::Tween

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
#include <span>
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
  void SetValues(const TweenValues& newValues) { m_values = newValues; }

  // The current values: a copy, never the start or end array itself.
  const TweenValues& Values() const { return m_values; }
  const TweenValues& Start() const { return m_start; }
  const TweenValues& End() const { return m_end; }
  Easing Ease() const { return m_tweenData.m_easeType; }

  // The running timer, for a pool that steps the segment between its events.
  bool Waiting() const { return m_delayTimer.has_value(); }
  bool Interpolating() const { return m_lerpTimer.has_value(); }
  float Elapsed() const;
  float Limit() const { return m_limit; }
  // The running timer has counted `elapsed` (stepped elsewhere); the values follow.
  void Resume(float elapsed);

 private:
  // Everything here is read every frame; kept together, it spans two cache lines.
  std::optional<Chrono::Timer> m_lerpTimer;
  std::optional<Chrono::Timer> m_delayTimer;
  TweenData m_tweenData;
  TweenValues m_values;
  TweenValues m_start;
  TweenValues m_end;
  float m_limit = 0.f;  // the running timer's, as drawn
};

class TweenLerper {
 public:
  // Keeps a reference to the holder, which must outlive the lerper.
  TweenLerper(ITweenTargetData& target, std::vector<TweenLerpData> nodes, LoopData loopData);
  // Points into itself.
  TweenLerper(const TweenLerper&) = delete;
  TweenLerper& operator=(const TweenLerper&) = delete;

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

  std::size_t Count() const { return m_count; }
  // The running segment; null without segments.
  TweenLerpData* Current() { return m_count ? &m_first[CurIdx()] : nullptr; }
  std::span<const TweenLerpData> Segments() const { return {m_first, m_count}; }

 private:
  std::int32_t& CurIdx() { return m_target.CurIdx; }
  std::span<TweenLerpData> Nodes() { return {m_first, m_count}; }

  ITweenTargetData& m_target;
  LoopData m_loopData;
  std::int32_t m_curLoop = 0;
  std::int32_t m_delta = 1;
  TweenLerpData* m_first = nullptr;
  std::size_t m_count = 0;
  // A single segment, as most tweens have, lives here beside the state that steps it rather
  // than behind another pointer.
  std::optional<TweenLerpData> m_single;
  std::vector<TweenLerpData> m_nodes;
};

}  // namespace Halvane::Tween

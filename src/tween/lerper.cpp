#include "tween/lerper.h"

#include <utility>

#include "util/math_extensions.h"

namespace Halvane::Tween {

namespace {

// A segment built without time data runs with no delay and no duration.
float Draw(RangeData* range) { return range ? range->GetRand() : 0.f; }

}  // namespace

TweenLerpData::TweenLerpData(std::vector<float> start, std::vector<float> end,
                             TweenData tweenData) {
  Init(std::move(start), std::move(end), std::move(tweenData));
}

TweenLerpData::TweenLerpData(float start, float end, TweenData tweenData)
    : TweenLerpData(std::vector<float>{start}, std::vector<float>{end}, std::move(tweenData)) {}

TweenLerpData::TweenLerpData(float start, float end, float duration, float delay)
    : TweenLerpData(start, end, TweenData(TweenType::To, Easing::Linear, duration, delay)) {}

TweenLerpData::TweenLerpData(std::vector<float> start, std::vector<float> end, float duration,
                             float delay)
    : TweenLerpData(std::move(start), std::move(end),
                    TweenData(TweenType::To, Easing::Linear, duration, delay)) {}

TweenLerpData::TweenLerpData(Platform::Vec2 start, Platform::Vec2 end, float duration, float delay)
    : TweenLerpData(std::vector<float>{start.x, start.y}, std::vector<float>{end.x, end.y},
                    duration, delay) {}

TweenLerpData::TweenLerpData(float start, float end, std::shared_ptr<TimeData> timeData)
    : TweenLerpData(start, end, TweenData(std::move(timeData))) {}

void TweenLerpData::Init(std::vector<float> start, std::vector<float> end, TweenData tweenData) {
  m_start = start;
  m_end = end;
  // Lerp walks the start array; an end array of another length would be read out of bounds.
  for (std::size_t i = m_end.size(); i < m_start.size(); ++i) {
    m_end.resize(i + 1);
    m_end[i] = m_start[i];
  }
  m_end.resize(m_start.size());
  m_tweenData = std::move(tweenData);
  Replay();
}

void TweenLerpData::Replay() {
  m_values = m_start;
  m_limit = Draw(m_tweenData.m_timeData ? &m_tweenData.m_timeData->m_delay : nullptr);
  m_delayTimer.emplace(m_limit);
  m_lerpTimer.reset();
}

float TweenLerpData::Elapsed() const {
  if (m_delayTimer) return m_delayTimer->GetCurrentTime();
  if (m_lerpTimer) return m_lerpTimer->GetCurrentTime();
  return 0.f;
}

void TweenLerpData::Resume(float elapsed) {
  // A fresh timer ticked once by `elapsed` holds exactly that count (0 + 1 × elapsed).
  if (m_delayTimer) {
    m_delayTimer.emplace(m_limit);
    m_delayTimer->UpdateTimer(elapsed);
  } else if (m_lerpTimer) {
    m_lerpTimer.emplace(m_limit);
    m_lerpTimer->UpdateTimer(elapsed);
    Lerp(m_lerpTimer->GetPercentage());
  }
}

bool TweenLerpData::Lerping(float dt) {
  if (m_delayTimer) {
    if (m_delayTimer->UpdateTimer(dt)) return true;
    m_limit = Draw(m_tweenData.m_timeData ? &m_tweenData.m_timeData->m_duration : nullptr);
    m_lerpTimer.emplace(m_limit);
    m_delayTimer.reset();
    return true;
  }
  if (m_lerpTimer) {
    // The timer runs out exactly when elapsed / limit passes 1.
    if (!m_lerpTimer->UpdateTimer(dt)) {
      m_lerpTimer.reset();
      return false;
    }
    // A zero duration answers 0 here rather than 0/0: the segment holds its start.
    Lerp(m_lerpTimer->GetPercentage());
    return true;
  }
  return false;
}

void TweenLerpData::Lerp(float percentage) {
  float e = CEasings::GetEasing(percentage, m_tweenData.m_easeType);
  // Overshooting curves hold still at the ends instead of leaving the segment.
  e = MathExtensions::Clamp(e, 0.f, 1.f);
  // Every slot, used or not (unused ones hold finite leftovers): one store of the whole array,
  // which the copy to the holder and the target's read can take straight from the store buffer.
  float* values = m_values.data();
  const float* start = m_start.data();
  const float* end = m_end.data();
  for (std::size_t i = 0; i < TweenValues::kCapacity; ++i)
    values[i] = start[i] + e * (end[i] - start[i]);
}

void TweenLerpData::Done() {
  m_lerpTimer.reset();
  m_delayTimer.reset();
  m_values = m_end;
}

void TweenLerpData::Swap() {
  for (std::size_t i = 0; i < m_start.size(); ++i) std::swap(m_start[i], m_end[i]);
}

TweenLerper::TweenLerper(ITweenTargetData& target, std::vector<TweenLerpData> nodes,
                         LoopData loopData)
    : m_target(target), m_loopData(loopData) {
  if (nodes.size() == 1) {
    m_single.emplace(std::move(nodes.front()));
    m_first = &*m_single;
    m_count = 1;
  } else {
    m_nodes = std::move(nodes);
    m_first = m_nodes.data();
    m_count = m_nodes.size();
  }
  Replay();
}

void TweenLerper::Replay() {
  m_curLoop = m_loopData.m_loopCount;
  m_delta = 1;
  CurIdx() = 0;
  Reset();
}

void TweenLerper::Reset() {
  for (auto& node : Nodes()) node.Replay();
}

void TweenLerper::Swap() {
  for (auto& node : Nodes()) node.Swap();
}

bool TweenLerper::Lerping(float dt) {
  if (m_count == 0) return false;
  TweenLerpData& node = m_first[CurIdx()];
  if (node.Lerping(dt)) {
    m_target.TargetData = node.Values();  // same length every frame: no allocation
    return true;
  }
  SetDone();
  return ShouldLoop();
}

bool TweenLerper::ShouldLoop() {
  const auto count = static_cast<std::int32_t>(m_count);
  const std::int32_t ended = CurIdx();
  const std::int32_t next = ended + m_delta;
  CurIdx() = next;
  if (next >= 0 && next < count) return true;

  if (m_curLoop == 0) {
    CurIdx() = MathExtensions::Clamp(next, 0, count - 1);
    return false;
  }
  if (m_loopData.m_loopType == Loop::Yoyo) {
    // The segment that just ended runs again, backwards.
    m_delta = -m_delta;
    CurIdx() = ended;
    Swap();
  } else {
    CurIdx() = 0;
  }
  if (m_curLoop > 0) --m_curLoop;
  Reset();
  return true;
}

void TweenLerper::SetDone() {
  if (m_count == 0) return;
  TweenLerpData& node = m_first[CurIdx()];
  node.Done();
  m_target.TargetData = node.Values();
}

void TweenLerper::FastForward() {
  if (m_count == 0) return;
  CurIdx() = static_cast<std::int32_t>(m_count) - 1;
  SetDone();
}

}  // namespace Halvane::Tween

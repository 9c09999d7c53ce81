#pragma once
// The records tweens are built from: how a segment runs, the loop settings, and one record per
// segment of each kind. Copied by value; the TimeData inside is shared by every copy.
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/math.h"
#include "platform/reflect.h"
#include "tween/easing.h"
#include "util/value_records.h"

namespace Halvane::Tween {

// Stored as 32-bit integers in definitions.
enum class TweenType : std::int32_t {
  To = 0,  // the segment ends at the record's value
  By = 1,  // the segment ends at its start plus the record's value
};

enum class Loop : std::int32_t {
  Restart = 0,  // every pass starts again from the first segment
  Yoyo = 1,     // passes alternate forwards and backwards
};

// m_loopCount is the number of further passes after the first; a negative count loops until
// the tween is stopped.
struct LoopData {
  LoopData() = default;
  explicit LoopData(std::int32_t count) : m_loopCount(count) {}
  LoopData(std::int32_t count, Loop loopType) : m_loopCount(count), m_loopType(loopType) {}
  void Reflect(Platform::FieldVisitor& v);

  std::int32_t m_loopCount = 0;
  Loop m_loopType = Loop::Restart;
};

struct TweenData {
  TweenData() : m_timeData(std::make_shared<TimeData>()) {}
  TweenData(TweenType tweenType, Easing easeType, std::shared_ptr<TimeData> timeData)
      : m_tweenType(tweenType), m_easeType(easeType), m_timeData(std::move(timeData)) {}
  TweenData(Easing easeType, std::shared_ptr<TimeData> timeData)
      : TweenData(TweenType::To, easeType, std::move(timeData)) {}
  explicit TweenData(std::shared_ptr<TimeData> timeData)
      : TweenData(TweenType::To, Easing::Linear, std::move(timeData)) {}
  // A new TimeData of fixed duration and delay.
  TweenData(TweenType tweenType, Easing easeType, float duration, float delay)
      : TweenData(tweenType, easeType, std::make_shared<TimeData>(duration, delay)) {}
  void Reflect(Platform::FieldVisitor& v);

  TweenType m_tweenType = TweenType::To;
  Easing m_easeType = Easing::Linear;
  std::shared_ptr<TimeData> m_timeData;  // duration and delay ranges, seconds
};

// One segment of a move of the anchored position.
struct MoveData {
  MoveData() = default;
  MoveData(Platform::Vec2 pos, TweenData tween) : m_pos(pos), m_tween(std::move(tween)) {}
  MoveData(Platform::Vec2 pos, float duration, TweenType tweenType, Easing ease, float delay)
      : MoveData(pos, TweenData(tweenType, ease, duration, delay)) {}
  // The duration is drawn from the range; no delay.
  MoveData(Platform::Vec2 pos, const RangeData& range, TweenType tweenType, Easing ease)
      : MoveData(pos, TweenData(tweenType, ease, std::make_shared<TimeData>(range))) {}
  void Reflect(Platform::FieldVisitor& v);

  Platform::Vec2 m_pos;
  TweenData m_tween;
};

// One segment of a scale (x and y).
struct ScaleData {
  ScaleData() = default;
  ScaleData(Platform::Vec2 scale, TweenData tween) : m_scale(scale), m_tween(std::move(tween)) {}
  ScaleData(Platform::Vec2 scale, float duration, Easing ease, float delay)
      : ScaleData(scale, TweenData(TweenType::To, ease, duration, delay)) {}
  void Reflect(Platform::FieldVisitor& v);

  Platform::Vec2 m_scale;
  TweenData m_tween;
};

// One segment of a rotation about the screen axis, degrees.
struct RotationData {
  RotationData() = default;
  RotationData(float rotation, TweenData tween) : m_rotation(rotation), m_tween(std::move(tween)) {}
  RotationData(float rotation, float duration, Easing ease, float delay)
      : RotationData(rotation, TweenData(TweenType::To, ease, duration, delay)) {}
  void Reflect(Platform::FieldVisitor& v);

  float m_rotation = 0.f;
  TweenData m_tween;
};

// One segment of an alpha fade.
struct FadeData {
  FadeData() = default;
  FadeData(float alpha, TweenData tween) : m_alpha(alpha), m_tween(std::move(tween)) {}
  FadeData(float alpha, float duration, Easing ease, float delay)
      : FadeData(alpha, TweenData(TweenType::To, ease, duration, delay)) {}
  void Reflect(Platform::FieldVisitor& v);

  float m_alpha = 0.f;
  TweenData m_tween;
};

// One segment of a colour change (r, g, b, a).
struct ColorData {
  ColorData() = default;
  ColorData(Platform::Color color, TweenData tween) : m_color(color), m_tween(std::move(tween)) {}
  void Reflect(Platform::FieldVisitor& v);

  Platform::Color m_color;
  TweenData m_tween;
};

// The single segment of a number count; always To.
struct NumberData {
  NumberData() : m_timeData(std::make_shared<TimeData>()) {}
  NumberData(float fr, float to, Easing easeType, std::shared_ptr<TimeData> time)
      : m_from(fr), m_to(to), m_easeType(easeType), m_timeData(std::move(time)) {}
  void Reflect(Platform::FieldVisitor& v);

  float m_from = 0.f;
  float m_to = 0.f;
  Easing m_easeType = Easing::Linear;
  std::shared_ptr<TimeData> m_timeData;
};

}  // namespace Halvane::Tween

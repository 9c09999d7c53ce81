#pragma once
// Small configured records that other definitions embed: a float range that yields random
// values, the duration and delay of a timed action, a bounded counter and a sprite with an id.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/reflect.h"

namespace Halvane {

class RangeData {
 public:
  RangeData() = default;
  explicit RangeData(float def) : m_min(def), m_max(def) {}
  RangeData(float min, float max) : m_min(min), m_max(max) {}

  // The first call clamps m_min into [0, 1000] and then m_max into [m_min, 1000]; later calls
  // change nothing. A range whose maximum is below its minimum thus becomes its minimum.
  void Clamp();
  // Clamps, then draws uniformly from [m_min, m_max); a range of (approximately) one value
  // yields m_max.
  float GetRand();

  void Reflect(Platform::FieldVisitor& v);

  float m_min = 0.f;
  float m_max = 0.f;
  bool m_hasClamped = false;
};

// Shared by reference (std::shared_ptr): a tween definition and the segments built from it use
// one instance, so the first draw clamps its ranges for every user.
class TimeData {
 public:
  TimeData() = default;
  explicit TimeData(float duration) : m_duration(duration) {}
  TimeData(float duration, float delay) : m_duration(duration), m_delay(delay) {}
  explicit TimeData(const RangeData& duration) : m_duration(duration) {}
  TimeData(const RangeData& duration, const RangeData& delay)
      : m_duration(duration), m_delay(delay) {}

  void Reflect(Platform::FieldVisitor& v);

  RangeData m_duration;
  RangeData m_delay;
};

class CapacityData {
 public:
  CapacityData() = default;
  explicit CapacityData(std::int32_t max) : Max(max) {}
  CapacityData(std::int32_t max, std::int32_t cur) : Max(max), Cur(cur), m_initCur(cur) {}
  // A copy is a new counter that starts from the other's current count: its Reset returns
  // there, not to the other's starting count.
  CapacityData(const CapacityData& other) : Max(other.Max), Cur(other.Cur), m_initCur(other.Cur) {}
  CapacityData& operator=(const CapacityData& other);

  bool IsAny() const { return Cur > 0; }
  bool IsFull() const { return Cur == Max; }
  // One more, unless the count is at Max.
  bool Add();
  // One fewer, never below 0; true when there was one to remove.
  bool Remove();
  void Reset() { Cur = m_initCur; }

  void Reflect(Platform::FieldVisitor& v);

  std::int32_t Max = 0;
  std::int32_t Cur = 0;
  std::int32_t m_initCur = 0;
};

class SpriteData {
 public:
  SpriteData() = default;
  SpriteData(std::string id, const Platform::Sprite* sprite)
      : m_id(std::move(id)), m_sprite(sprite) {}

  void Reflect(Platform::FieldVisitor& v);

  std::string m_id;
  const Platform::Sprite* m_sprite = nullptr;
};

}  // namespace Halvane

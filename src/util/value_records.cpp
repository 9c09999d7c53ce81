/*
 * Clamps and draws from float ranges, counts within a capacity, and shows each record's fields to
 * a visitor by name.
 */
#include "util/value_records.h"

#include <cmath>

#include "util/math_extensions.h"

namespace Halvane {

namespace {
constexpr float kRangeLimit = 1000.f;
}  // namespace

void RangeData::Clamp() {
  if (m_hasClamped) return;
  m_min = MathExtensions::Clamp(m_min, 0.f, kRangeLimit);
  // The lower bound is the m_min just clamped, so the order matters: (5, 2) becomes (5, 5).
  m_max = MathExtensions::Clamp(m_max, m_min, kRangeLimit);
  m_hasClamped = true;
}

float RangeData::GetRand() {
  Clamp();
  // Returns before a random number is drawn.
  if (Approximately(m_min, m_max)) return m_max;
  const auto u = static_cast<float>(MathExtensions::GetRandom().NextDouble());
  const float value = m_min + (m_max - m_min) * u;
  // u just below 1 can round up to the upper end in single precision; the range is half-open.
  return value < m_max ? value : std::nextafter(m_max, m_min);
}

void RangeData::Reflect(Platform::FieldVisitor& v) {
  v("m_min", m_min);
  v("m_max", m_max);
  v("m_hasClamped", m_hasClamped);
}

void TimeData::Reflect(Platform::FieldVisitor& v) {
  v("m_duration", m_duration);
  v("m_delay", m_delay);
}

CapacityData& CapacityData::operator=(const CapacityData& other) {
  Max = other.Max;
  Cur = other.Cur;
  // Taken from Cur, not from m_initCur: after copying a counter that started at 5 and stands at 3,
  // Reset gives 3.
  m_initCur = other.Cur;
  return *this;
}

bool CapacityData::Add() {
  if (Cur == Max) return false;
  ++Cur;
  return true;
}

bool CapacityData::Remove() {
  // A negative count is also brought back to 0 here.
  if (Cur < 1) {
    Cur = 0;
    return false;
  }
  --Cur;
  return true;
}

void CapacityData::Reflect(Platform::FieldVisitor& v) {
  v("Max", Max);
  v("Cur", Cur);
  v("m_initCur", m_initCur);
}

void SpriteData::Reflect(Platform::FieldVisitor& v) {
  v("m_id", m_id);
  v("m_sprite", m_sprite);
}

}  // namespace Halvane

#pragma once
// The float array a tween moves: up to four values (x and y, one alpha, r-g-b-a), kept inside
// its owner. Every playing tween copies and writes these each frame, and keeping them inline
// saves a pointer chase per array: the difference between a few and several cache misses per
// tween once thousands of them play.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Halvane::Tween {

class TweenValues {
 public:
  static constexpr std::size_t kCapacity = 4;
  using value_type = float;
  using size_type = std::size_t;
  using iterator = float*;
  using const_iterator = const float*;

  TweenValues() = default;
  TweenValues(std::initializer_list<float> values) { assign(values.begin(), values.end()); }
  // Values beyond the capacity are dropped; no property has more than four.
  TweenValues(const std::vector<float>& values) { assign(values.begin(), values.end()); }  // NOLINT
  operator std::vector<float>() const { return {begin(), end()}; }                         // NOLINT

  template <class It>
  void assign(It first, It last) {
    m_size = 0;
    for (; first != last && m_size < kCapacity; ++first) m_values[m_size++] = *first;
  }
  void assign(std::initializer_list<float> values) { assign(values.begin(), values.end()); }
  void assign(std::size_t count, float value) {
    m_size = 0;
    resize(count, value);
  }
  void resize(std::size_t count, float value = 0.f) {
    if (count > kCapacity) count = kCapacity;
    for (std::size_t i = m_size; i < count; ++i) m_values[i] = value;
    m_size = static_cast<std::uint32_t>(count);
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  float& operator[](std::size_t i) { return m_values[i]; }
  const float& operator[](std::size_t i) const { return m_values[i]; }
  // All kCapacity slots, used or not. Code that runs every frame writes and copies them whole:
  // reads of a width other than the last write's stall on the store buffer.
  float* data() { return m_values.data(); }
  const float* data() const { return m_values.data(); }
  float* begin() { return m_values.data(); }
  float* end() { return m_values.data() + m_size; }
  const float* begin() const { return m_values.data(); }
  const float* end() const { return m_values.data() + m_size; }

  friend bool operator==(const TweenValues& a, const TweenValues& b) {
    if (a.m_size != b.m_size) return false;
    for (std::size_t i = 0; i < a.m_size; ++i)
      if (a.m_values[i] != b.m_values[i]) return false;
    return true;
  }
  friend bool operator==(const TweenValues& a, const std::vector<float>& b) {
    return a == TweenValues(b) && b.size() <= kCapacity;
  }

 private:
  std::array<float, kCapacity> m_values{};
  std::uint32_t m_size = 0;
};

}  // namespace Halvane::Tween

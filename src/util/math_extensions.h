#pragma once
// Random numbers, clamping and the approximate float equality used across the framework.
#include <cstdint>
#include <random>
#include <vector>

namespace Halvane {

// A pseudo-random generator as callers use it: uniform integers in [a, b) and doubles in [0, 1).
class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint32_t seed) : m_engine(seed) {}
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Next(int minInclusive, int maxExclusive);
  // Uniform double in [0, 1).
  double NextDouble();

 private:
  std::mt19937 m_engine;
};

// a ≈ b when |a − b| < max(1e-6 × max(|a|, |b|), 8 × the smallest positive float).
bool Approximately(float a, float b);

class MathExtensions {
 public:
  // A new generator with a fresh unpredictable seed on every call.
  static RandomGenerator GetRandom();

  // `count` distinct integers of [min, max) that are not in `exception`, drawn from one fresh
  // generator, in the order they were first drawn. The count is cut to the number of admissible
  // values, so an over-long request returns all of them in random order instead of never ending.
  static std::vector<int> GetUniqueRandomValue(int min, int max, int count,
                                               const std::vector<int>& exception = {});

  template <class T>
  static T Clamp(T val, T lower, T upper) {
    if (val < lower) return lower;
    if (!(upper < val)) return val;
    return upper;
  }
};

}  // namespace Halvane

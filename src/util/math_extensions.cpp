/*
 * Draws random numbers from a Mersenne Twister seeded by hashing a new identifier, and samples
 * distinct integers on top of that. A generator advances with its draws, so a whole sample shares
 * one.
 */
#include "util/math_extensions.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <unordered_set>

#include "platform/random.h"

namespace Halvane {

int RandomGenerator::Next(int minInclusive, int maxExclusive) {
  // Also keeps the distribution below from receiving an upper bound under its lower one, which the
  // standard library forbids.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
  return pick(m_engine);
}

double RandomGenerator::NextDouble() {
  std::uniform_real_distribution<double> pick(0.0, 1.0);
  return pick(m_engine);
}

bool Approximately(float a, float b) {
  // Near 1000 the tolerance is about 0.001. The tiny floor lets 0 match 0, which the strict
  // comparison would deny at zero tolerance.
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                   8.f * std::numeric_limits<float>::denorm_min());
  return std::fabs(a - b) < tolerance;
}

RandomGenerator MathExtensions::GetRandom() {
  // The seed is the hash of a fresh random identifier.
  // Widened first: size_t has 32 bits in the browser build.
  const std::uint64_t hash = std::hash<std::string>{}(Platform::NewUniqueId());
  return RandomGenerator(static_cast<std::uint32_t>(hash ^ (hash >> 32)));
}

std::vector<int> MathExtensions::GetUniqueRandomValue(int min, int max, int count,
                                                      const std::vector<int>& exception) {
  // Duplicates and out-of-range exceptions must not lower the admissible count: [0, 5) with {1, 1,
  // 9} leaves 4 values.
  std::unordered_set<int> excluded;
  for (const int value : exception) {
    if (value >= min && value < max) excluded.insert(value);
  }
  // Subtracted in 64 bits, as the full int range would overflow an int.
  const std::int64_t span = max > min ? std::int64_t{max} - min : 0;
  const std::int64_t admissible = span - static_cast<std::int64_t>(excluded.size());
  const auto wanted = static_cast<std::size_t>(Clamp<std::int64_t>(count, 0, admissible));

  std::vector<int> drawn;
  if (wanted == 0) return drawn;
  drawn.reserve(wanted);
  std::unordered_set<int> seen;
  RandomGenerator random = GetRandom();
  while (drawn.size() < wanted) {
    const int value = random.Next(min, max);
    if (excluded.contains(value) || !seen.insert(value).second) continue;
    drawn.push_back(value);
  }
  return drawn;
}

}  // namespace Halvane

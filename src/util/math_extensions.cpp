#include "util/math_extensions.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/random.h"

namespace Halvane {

int RandomGenerator::Next(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
  return pick(m_engine);
}

double RandomGenerator::NextDouble() {
  std::uniform_real_distribution<double> pick(0.0, 1.0);
  return pick(m_engine);
}

bool Approximately(float a, float b) {
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                   8.f * std::numeric_limits<float>::denorm_min());
  return std::fabs(a - b) < tolerance;
}

RandomGenerator MathExtensions::GetRandom() {
  // The seed is the hash of a fresh random identifier.
  const auto hash = std::hash<std::string>{}(Platform::NewUniqueId());
  return RandomGenerator(static_cast<std::uint32_t>(hash ^ (hash >> 32)));
}

}  // namespace Halvane

#pragma once
// A playing tween's name in the pool that steps it. A handle outlives nothing: once its tween is
// gone the pool's generation for the id moves on and the handle matches no slot.
#include <cstdint>

namespace Halvane::Tween {

struct PoolHandle {
  static constexpr std::uint32_t kNone = 0xffffffffu;
  std::uint32_t id = kNone;
  std::uint32_t generation = 0;
};

}  // namespace Halvane::Tween

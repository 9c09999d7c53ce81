#pragma once
// A straight, uneased glide of a 2D point from a start to an end over a fixed duration; lighter
// than a tween, for game objects that glide to a place in code.
#include <optional>

#include "core/timer.h"
#include "platform/math.h"

namespace Halvane::Generic {

class CLerp {
 public:
  // Starts at once.
  CLerp(Platform::Vec2 start, Platform::Vec2 end, float duration);

  // Starts again from m_start.
  void Replay();
  // Advances by dt and gives the point to apply in cur. The update that passes the end still
  // answers true with exactly m_end; every call after it answers false with cur = (0, 0), which
  // the owner must not apply.
  bool IsLerping(float dt, Platform::Vec2& cur);

 private:
  Platform::Vec2 m_start;
  Platform::Vec2 m_end;
  float m_duration;
  std::optional<Chrono::Timer> m_timer;  // none once the glide has ended
};

}  // namespace Halvane::Generic

#include "tween/tween.h"

#include "platform/log.h"

namespace Halvane::Tween {

void LogTweenWithoutTarget(const std::string& id) {
  Platform::Log::Error("Tween \"" + id + "\" has no target that serves it; it will not play");
}

}  // namespace Halvane::Tween

/*
 * Finds a hierarchy's root rectangle and converts movements by its scale: at scale 2, 10 pixels
 * become 5 units. Neither scale axis may be zero.
 */
#include "ui/root_scale.h"

#include "platform/node.h"
#include "platform/ui_components.h"

namespace Halvane::UI {

Platform::RectTransform& RootOf(const Platform::RectTransform& rt) {
  return Platform::CanvasRootOf(*rt.GetNode())->Rect();
}

Platform::Vec2 ScaledByRoot(const Platform::RectTransform& rt, Platform::Vec2 delta) {
  const Platform::Vec3 scale = RootOf(rt).LocalScale();
  return {delta.x / scale.x, delta.y / scale.y};
}

}  // namespace Halvane::UI

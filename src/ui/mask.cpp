/*
 * Adds a rectangle mask at start, unless the node already has one.
 */
#include "ui/mask.h"

#include "platform/ui_components.h"

namespace Halvane::UI {

void UIMask::Start() {
  if (!GetNode()->GetComponent<Platform::RectMask>()) GetNode()->AddComponent<Platform::RectMask>();
}

}  // namespace Halvane::UI

/*
 * Fills a type registry with the behaviours for handling objects, pairing each class with a string
 * equal to its class name. It keeps no state, so the result depends only on the registry passed
 * in.
 */
#include "pretend/behaviours/manipulation_types.h"

#include "platform/type_registry.h"
#include "pretend/behaviours/arrangement_behaviours.h"
#include "pretend/behaviours/attach_behaviours.h"
#include "pretend/behaviours/clone_behaviours.h"
#include "pretend/behaviours/drag_behaviours.h"
#include "pretend/behaviours/tap_behaviours.h"

namespace Halvane::Pretend {

// Names are plain strings: a misspelt one still compiles and registers the class under the wrong
// name. Keep the string and the template argument in step when editing a line.
void RegisterManipulationBehaviours(Platform::TypeRegistry& registry) {
  registry.Register<PtdDraggable>("PtdDraggable");
  registry.Register<PtdDragDrop>("PtdDragDrop");
  registry.Register<PtdDragStay>("PtdDragStay");
  registry.Register<PtdTappable>("PtdTappable");
  registry.Register<PtdPressable>("PtdPressable");
  registry.Register<PtdScrollable>("PtdScrollable");
  registry.Register<PtdAllignable>("PtdAllignable");
  registry.Register<PtdStackable>("PtdStackable");
  registry.Register<PtdArrayable>("PtdArrayable");
  registry.Register<PtdAttachable>("PtdAttachable");
  registry.Register<PtdStickable>("PtdStickable");
  registry.Register<PtdCloneable>("PtdCloneable");
  registry.Register<PtdStackCloner>("PtdStackCloner");
  registry.Register<PtdPoolable>("PtdPoolable");
  registry.Register<PtdDestroyer>("PtdDestroyer");
  registry.Register<PtdRespawnable>("PtdRespawnable");
}

}  // namespace Halvane::Pretend

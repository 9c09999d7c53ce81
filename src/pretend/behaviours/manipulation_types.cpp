/*
 * Enters the behaviours for directly handled objects into the given type registry, one
 * RegisterPtdType call per type, each keyed by its class name.
 */
#include "pretend/behaviours/manipulation_types.h"

#include "platform/type_registry.h"
#include "pretend/behaviours/arrangement_behaviours.h"
#include "pretend/behaviours/attach_behaviours.h"
#include "pretend/behaviours/clone_behaviours.h"
#include "pretend/behaviours/drag_behaviours.h"
#include "pretend/behaviours/tap_behaviours.h"
#include "pretend/pretend_types.h"

namespace Halvane::Pretend {

// A base class does not cover its subclasses: PtdDragDrop and PtdDragStay derive from PtdDraggable
// and still need their own entries. Scene data refers to these strings, so a key has to stay as it
// is once data uses it.
void RegisterManipulationBehaviours(Platform::TypeRegistry& registry) {
  RegisterPtdType<PtdDraggable>(registry, "PtdDraggable");
  RegisterPtdType<PtdDragDrop>(registry, "PtdDragDrop");
  RegisterPtdType<PtdDragStay>(registry, "PtdDragStay");
  RegisterPtdType<PtdTappable>(registry, "PtdTappable");
  RegisterPtdType<PtdPressable>(registry, "PtdPressable");
  RegisterPtdType<PtdScrollable>(registry, "PtdScrollable");
  RegisterPtdType<PtdAllignable>(registry, "PtdAllignable");
  RegisterPtdType<PtdStackable>(registry, "PtdStackable");
  RegisterPtdType<PtdArrayable>(registry, "PtdArrayable");
  RegisterPtdType<PtdAttachable>(registry, "PtdAttachable");
  RegisterPtdType<PtdStickable>(registry, "PtdStickable");
  RegisterPtdType<PtdCloneable>(registry, "PtdCloneable");
  RegisterPtdType<PtdStackCloner>(registry, "PtdStackCloner");
  RegisterPtdType<PtdPoolable>(registry, "PtdPoolable");
  RegisterPtdType<PtdDestroyer>(registry, "PtdDestroyer");
  // Unlike the other clone and pool behaviours, this one derives from PtdComponentBase and not
  // PtdComponentActive; the same template accepts both.
  RegisterPtdType<PtdRespawnable>(registry, "PtdRespawnable");
}

}  // namespace Halvane::Pretend

#pragma once
#include <string>

#include "platform/type_registry.h"
#include "pretend/component.h"

namespace Halvane::Pretend {

// The framework core's scripts by name: "PtdObject", "PtdGameController",
// "PtdScreenController", "PtdSystem", "PtdPersister", "PtdCollider", "PtdCanvas", "PtdDrawer".
void RegisterPretendTypes(Platform::TypeRegistry& registry);

// Registers a script of the pretend-play model, refusing at compile time a behaviour whose
// event handling its receiver list does not cover.
template <class T>
bool RegisterPtdType(Platform::TypeRegistry& registry, const std::string& name) {
  static_assert(ListsWhatItHears<T>(),
                "a behaviour that overrides OnReceiveEvent lists its receivers in ListReceivers");
  return registry.Register<T>(name);
}

}  // namespace Halvane::Pretend

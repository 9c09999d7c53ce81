/*
 * Enters the engine, the scene starter and the persisters in the type registry under fixed text
 * names, independent of their namespaces.
 */
#include "core/core_types.h"

#include "core/engine.h"
#include "core/game_persisters.h"
#include "core/scene_starter.h"
#include "platform/type_registry.h"

namespace Halvane::Core {

void RegisterCoreTypes(Platform::TypeRegistry& registry) {
  registry.Register<HalvaneEngine>("HalvaneEngine");
  registry.Register<SceneStarter>("SceneStarter");
  registry.Register<Serialization::GamePersisters>("GamePersisters");
}

}  // namespace Halvane::Core

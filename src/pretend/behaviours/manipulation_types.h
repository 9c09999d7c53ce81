#pragma once
// The behaviours that handle objects directly (drag, tap, press, scroll, arrange, attach,
// stick, clone, pool, destroy, respawn), by their class names, for scene data and cloning.

namespace Platform {
class TypeRegistry;
}  // namespace Platform

namespace Halvane::Pretend {

void RegisterManipulationBehaviours(Platform::TypeRegistry& registry);

}  // namespace Halvane::Pretend

#pragma once
namespace Platform {
class TypeRegistry;
}

namespace Halvane::Core {

// "HalvaneEngine", "SceneStarter", "GamePersisters".
void RegisterCoreTypes(Platform::TypeRegistry& registry);

}  // namespace Halvane::Core

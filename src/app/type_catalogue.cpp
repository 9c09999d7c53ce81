#include "app/type_catalogue.h"

#include "core/core_types.h"
#include "platform/type_registry.h"

namespace Quillfern::App {

void RegisterAllTypes(Platform::TypeRegistry& registry) {
  Platform::RegisterPlatformTypes(registry);
  Halvane::Core::RegisterCoreTypes(registry);
}

}  // namespace Quillfern::App

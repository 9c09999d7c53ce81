#pragma once
namespace Platform {
class TypeRegistry;
}

namespace Halvane::Pretend {

// The framework core's scripts by name: "PtdObject", "PtdGameController",
// "PtdScreenController", "PtdSystem", "PtdPersister", "PtdCollider", "PtdCanvas", "PtdDrawer".
void RegisterPretendTypes(Platform::TypeRegistry& registry);

}  // namespace Halvane::Pretend

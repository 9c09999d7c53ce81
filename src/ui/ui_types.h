#pragma once
namespace Platform {
class TypeRegistry;
}

namespace Halvane::UI {

// "UIAlert", "UIMask", "UIScrollable", "UIDraggable".
void RegisterUiTypes(Platform::TypeRegistry& registry);

}  // namespace Halvane::UI

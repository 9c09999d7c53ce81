#pragma once
namespace Platform {
class TypeRegistry;
}

namespace Halvane::UI {

// "UIAlert", "UIMask", "UIScrollable", "UIDraggable", "CScreen", "ScreenNavigator",
// "CScreenManager".
void RegisterUiTypes(Platform::TypeRegistry& registry);

}  // namespace Halvane::UI

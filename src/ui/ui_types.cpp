/*
 * Registers the UI node scripts, each under a string equal to its class name. The strings stand
 * apart from the classes, so renaming a class leaves its registered name unchanged.
 */
#include "ui/ui_types.h"

#include "platform/type_registry.h"
#include "ui/alert.h"
#include "ui/mask.h"
#include "ui/screens.h"
#include "ui/scroll_widgets.h"

namespace Halvane::UI {

void RegisterUiTypes(Platform::TypeRegistry& registry) {
  registry.Register<UIAlert>("UIAlert");
  registry.Register<UIMask>("UIMask");
  registry.Register<UIScrollable>("UIScrollable");
  registry.Register<UIDraggable>("UIDraggable");
  registry.Register<CScreen>("CScreen");
  registry.Register<ScreenNavigator>("ScreenNavigator");
  registry.Register<CScreenManager>("CScreenManager");
}

}  // namespace Halvane::UI

/*
 * Puts the framework core's node scripts into the type registry, pairing a class with the text it
 * is looked up by. The two are independent: renaming a class leaves its registered name as it was
 * until the string is edited too.
 */
#include "pretend/pretend_types.h"

#include "platform/type_registry.h"
#include "pretend/collision.h"
#include "pretend/drawing.h"
#include "pretend/game_controller.h"
#include "pretend/ptd_object.h"
#include "pretend/ptd_persister.h"
#include "pretend/ptd_system.h"
#include "pretend/screen_controller.h"

namespace Halvane::Pretend {

void RegisterPretendTypes(Platform::TypeRegistry& registry) {
  registry.Register<PtdObject>("PtdObject");
  registry.Register<PtdGameController>("PtdGameController");
  registry.Register<PtdScreenController>("PtdScreenController");
  registry.Register<PtdSystem>("PtdSystem");
  registry.Register<PtdPersister>("PtdPersister");
  registry.Register<PtdCollider>("PtdCollider");
  registry.Register<PtdCanvas>("PtdCanvas");
  registry.Register<PtdDrawer>("PtdDrawer");
}

}  // namespace Halvane::Pretend

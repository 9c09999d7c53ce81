/*
 * Registers the pretend-play scripts in the type registry under fixed names, each through
 * RegisterPtdType so that its compile-time check covers the type.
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
  // The string is a separate literal that the compiler never compares with the class, so renaming
  // a class leaves its registered name as it was.
  RegisterPtdType<PtdObject>(registry, "PtdObject");
  RegisterPtdType<PtdGameController>(registry, "PtdGameController");
  RegisterPtdType<PtdScreenController>(registry, "PtdScreenController");
  RegisterPtdType<PtdSystem>(registry, "PtdSystem");
  RegisterPtdType<PtdPersister>(registry, "PtdPersister");
  RegisterPtdType<PtdCollider>(registry, "PtdCollider");
  RegisterPtdType<PtdCanvas>(registry, "PtdCanvas");
  RegisterPtdType<PtdDrawer>(registry, "PtdDrawer");
}

}  // namespace Halvane::Pretend

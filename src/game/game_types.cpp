#include "game/game_types.h"

#include "game/aisle_data.h"
#include "game/game_system.h"
#include "game/grocery_item.h"
#include "platform/type_registry.h"

namespace Quillfern::Supermarket {

void RegisterGameTypes(Platform::TypeRegistry& registry) {
  registry.Register<QGRSystem>("QGRSystem");
  registry.Register<QGRAisleData>("QGRAisleData");
  registry.Register<QGRGroceryItem>("QGRGroceryItem");
  registry.Register<QGRSelectCashier>("QGRSelectCashier");
  registry.Register<QGRClearGroceries>("QGRClearGroceries");
}

}  // namespace Quillfern::Supermarket

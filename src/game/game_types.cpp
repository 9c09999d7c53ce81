#include "game/game_types.h"

#include "game/aisle_data.h"
#include "game/game_system.h"
#include "game/grocery_item.h"
#include "game/restock_mode.h"
#include "game/rotten_mode.h"
#include "platform/type_registry.h"

namespace Quillfern::Supermarket {

void RegisterGameTypes(Platform::TypeRegistry& registry) {
  registry.Register<QGRSystem>("QGRSystem");
  registry.Register<QGRAisleData>("QGRAisleData");
  registry.Register<QGRGroceryItem>("QGRGroceryItem");
  registry.Register<QGRSelectCashier>("QGRSelectCashier");
  registry.Register<QGRClearGroceries>("QGRClearGroceries");
  // Shelf activities and the map.
  registry.Register<QGRHandPointer>("QGRHandPointer");
  registry.Register<QGRRestockItem>("QGRRestockItem");
  registry.Register<QGRInventoryItem>("QGRInventoryItem");
  registry.Register<QGRRestockSegment>("QGRRestockSegment");
  registry.Register<QGRRestockMode>("QGRRestockMode");
  registry.Register<QGRRottenItem>("QGRRottenItem");
  registry.Register<QGRRottenSegment>("QGRRottenSegment");
  registry.Register<QGRRottenMode>("QGRRottenMode");
}

}  // namespace Quillfern::Supermarket

#include "game/game_types.h"

#include "game/aisle_data.h"
#include "game/cashier_mode.h"
#include "game/game_system.h"
#include "game/grocery_item.h"
#include "game/register.h"
#include "game/scanner_mode.h"
#include "game/shopping_mode.h"
#include "platform/type_registry.h"

namespace Quillfern::Supermarket {

void RegisterGameTypes(Platform::TypeRegistry& registry) {
  registry.Register<QGRSystem>("QGRSystem");
  registry.Register<QGRAisleData>("QGRAisleData");
  registry.Register<QGRGroceryItem>("QGRGroceryItem");
  registry.Register<QGRSelectCashier>("QGRSelectCashier");
  registry.Register<QGRClearGroceries>("QGRClearGroceries");
  // Shopping and checkout.
  registry.Register<QGRGroceryMode>("QGRGroceryMode");
  registry.Register<QGRIncrementalMode>("QGRIncrementalMode");
  registry.Register<QGRGroceryRack>("QGRGroceryRack");
  registry.Register<QGRGroceryArrow>("QGRGroceryArrow");
  registry.Register<QGRCashierRegister>("QGRCashierRegister");
  registry.Register<QGRCashierRegisterKey>("QGRCashierRegisterKey");
  registry.Register<QGRPayment>("QGRPayment");
  registry.Register<QGRPaymentKey>("QGRPaymentKey");
  registry.Register<QGRScannerMode>("QGRScannerMode");
  registry.Register<QGRScannerItem>("QGRScannerItem");
  registry.Register<QGRCashierMode>("QGRCashierMode");
  registry.Register<QGRCashierBag>("QGRCashierBag");
  registry.Register<QGRCashierBagStamped>("QGRCashierBagStamped");
  registry.Register<QGRCashierSelector>("QGRCashierSelector");
  registry.Register<QGRCashierStamp>("QGRCashierStamp");
}

}  // namespace Quillfern::Supermarket

/*
 * Fills a type registry with the supermarket's script and behaviour classes, in one pass that
 * keeps no state, pairing each class with a string equal to its name without the namespace.
 */
#include "game/game_types.h"

#include "game/aisle_data.h"
#include "game/boot_hand_over.h"
#include "game/cashier_mode.h"
#include "game/game_system.h"
#include "game/grocery_item.h"
#include "game/list_shop_mode.h"
#include "game/map_menu.h"
#include "game/register.h"
#include "game/restock_mode.h"
#include "game/rotten_mode.h"
#include "game/scanner_mode.h"
#include "game/shopping_mode.h"
#include "platform/type_registry.h"

namespace Quillfern::Supermarket {

// The compiler does not compare the string with the class in the angle brackets, so a renamed
// class keeps its old string until that is changed by hand. A new class needs its own line here
// and the header that declares it among the includes above.
void RegisterGameTypes(Platform::TypeRegistry& registry) {
  registry.Register<QGRSystem>("QGRSystem");
  registry.Register<QGRAisleData>("QGRAisleData");
  // Its base QGRGroceryItemBase has no entry: OnCarted is pure virtual there, so no object of that
  // class can be made.
  registry.Register<QGRGroceryItem>("QGRGroceryItem");
  // This class and the next share the base QGRSystemBehaviour, which holds their pointer to the
  // game system and is not registered itself.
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
  // Shelf activities and the map.
  registry.Register<QGRHandPointer>("QGRHandPointer");
  registry.Register<QGRRestockItem>("QGRRestockItem");
  registry.Register<QGRInventoryItem>("QGRInventoryItem");
  registry.Register<QGRRestockSegment>("QGRRestockSegment");
  registry.Register<QGRRestockMode>("QGRRestockMode");
  registry.Register<QGRRottenItem>("QGRRottenItem");
  registry.Register<QGRRottenSegment>("QGRRottenSegment");
  registry.Register<QGRRottenMode>("QGRRottenMode");
  registry.Register<QGRListShopInventoryItem>("QGRListShopInventoryItem");
  registry.Register<QGRListShopInventory>("QGRListShopInventory");
  registry.Register<QGRListShopSegment>("QGRListShopSegment");
  registry.Register<QGRListShop>("QGRListShop");
  registry.Register<QGRIncrementalMapAisle>("QGRIncrementalMapAisle");
  registry.Register<QGRIncrementalMap>("QGRIncrementalMap");
  registry.Register<QGRLadyMap>("QGRLadyMap");
  registry.Register<QGRMenu>("QGRMenu");
  registry.Register<QGRBootHandOver>("QGRBootHandOver");
  registry.Register<QGRMoreGames>("QGRMoreGames");
  // The last two live in Quillfern::Pretend and need the qualified name here, while their strings
  // leave the namespace out like the others.
  registry.Register<Quillfern::Pretend::ButtonPressMenu>("ButtonPressMenu");
  registry.Register<Quillfern::Pretend::ClipLooper>("ClipLooper");
}

}  // namespace Quillfern::Supermarket

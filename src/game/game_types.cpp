/*
 * Pairs the game's classes with the names under which the type registry knows them. One call to
 * RegisterGameTypes files them into the caller's registry and keeps nothing of its own. The string
 * beside a class repeats its name without the namespace, and the compiler does not compare the
 * two, so a renamed class keeps its old string until that is changed as well.
 */
#include "game/game_types.h"

#include "game/aisle_data.h"
#include "game/boot_hand_over.h"
#include "game/cashier_mode.h"
#include "game/feedback.h"
#include "game/free_play.h"
#include "game/game_system.h"
#include "game/grocery_item.h"
#include "game/list_shop_mode.h"
#include "game/map_menu.h"
#include "game/register.h"
#include "game/restock_mode.h"
#include "game/rotten_mode.h"
#include "game/scanner_mode.h"
#include "game/shopping_mode.h"
#include "game/way_back.h"
#include "platform/type_registry.h"
#include "pretend/pretend_types.h"

namespace Quillfern::Supermarket {

using Halvane::Pretend::RegisterPtdType;

void RegisterGameTypes(Platform::TypeRegistry& registry) {
  RegisterPtdType<QGRSystem>(registry, "QGRSystem");
  RegisterPtdType<QGRAisleData>(registry, "QGRAisleData");
  // QGRGroceryItemBase leaves OnCarted pure virtual, so no object of it can be made; the concrete
  // QGRGroceryItem is registered in its place.
  RegisterPtdType<QGRGroceryItem>(registry, "QGRGroceryItem");
  // This behaviour and the next share the base QGRSystemBehaviour, which looks up the game system
  // for them and has no entry of its own.
  RegisterPtdType<QGRSelectCashier>(registry, "QGRSelectCashier");
  RegisterPtdType<QGRClearGroceries>(registry, "QGRClearGroceries");
  // Goes straight to the registry instead of through RegisterPtdType. Its default constructor
  // already fixes the file name, so the type name is all that has to be given here.
  registry.Register<QGRCartPersister>("QGRCartPersister");
  // Shopping and checkout.
  RegisterPtdType<QGRGroceryMode>(registry, "QGRGroceryMode");
  RegisterPtdType<QGRIncrementalMode>(registry, "QGRIncrementalMode");
  RegisterPtdType<QGRGroceryRack>(registry, "QGRGroceryRack");
  RegisterPtdType<QGRGroceryArrow>(registry, "QGRGroceryArrow");
  RegisterPtdType<QGRCashierRegister>(registry, "QGRCashierRegister");
  RegisterPtdType<QGRCashierRegisterKey>(registry, "QGRCashierRegisterKey");
  RegisterPtdType<QGRPayment>(registry, "QGRPayment");
  RegisterPtdType<QGRPaymentKey>(registry, "QGRPaymentKey");
  RegisterPtdType<QGRScannerMode>(registry, "QGRScannerMode");
  RegisterPtdType<QGRScannerItem>(registry, "QGRScannerItem");
  RegisterPtdType<QGRCashierMode>(registry, "QGRCashierMode");
  RegisterPtdType<QGRCashierBag>(registry, "QGRCashierBag");
  RegisterPtdType<QGRCashierBagStamped>(registry, "QGRCashierBagStamped");
  RegisterPtdType<QGRCashierSelector>(registry, "QGRCashierSelector");
  RegisterPtdType<QGRCashierStamp>(registry, "QGRCashierStamp");
  // Shelf activities and the map.
  RegisterPtdType<QGRHandPointer>(registry, "QGRHandPointer");
  RegisterPtdType<QGRRestockItem>(registry, "QGRRestockItem");
  RegisterPtdType<QGRInventoryItem>(registry, "QGRInventoryItem");
  RegisterPtdType<QGRRestockSegment>(registry, "QGRRestockSegment");
  RegisterPtdType<QGRRestockMode>(registry, "QGRRestockMode");
  RegisterPtdType<QGRRottenItem>(registry, "QGRRottenItem");
  RegisterPtdType<QGRRottenSegment>(registry, "QGRRottenSegment");
  RegisterPtdType<QGRRottenMode>(registry, "QGRRottenMode");
  // These four make up the list-shop scene: the mode points to its segments and its list, and the
  // list gathers its entries from the child nodes by type.
  RegisterPtdType<QGRListShopInventoryItem>(registry, "QGRListShopInventoryItem");
  RegisterPtdType<QGRListShopInventory>(registry, "QGRListShopInventory");
  RegisterPtdType<QGRListShopSegment>(registry, "QGRListShopSegment");
  RegisterPtdType<QGRListShop>(registry, "QGRListShop");
  RegisterPtdType<QGRIncrementalMapAisle>(registry, "QGRIncrementalMapAisle");
  RegisterPtdType<QGRIncrementalMap>(registry, "QGRIncrementalMap");
  RegisterPtdType<QGRLadyMap>(registry, "QGRLadyMap");
  RegisterPtdType<QGRDoor>(registry, "QGRDoor");
  RegisterPtdType<QGRMenu>(registry, "QGRMenu");
  RegisterPtdType<QGRBootHandOver>(registry, "QGRBootHandOver");
  RegisterPtdType<QGRMoreGames>(registry, "QGRMoreGames");
  RegisterPtdType<QGRWayBack>(registry, "QGRWayBack");
  RegisterPtdType<QGRFreePlayRoom>(registry, "QGRFreePlayRoom");
  RegisterPtdType<QGRShake>(registry, "QGRShake");
  RegisterPtdType<QGRRefuse>(registry, "QGRRefuse");
  RegisterPtdType<QGRReact>(registry, "QGRReact");
  RegisterPtdType<QGRCelebration>(registry, "QGRCelebration");
  // This class and the next come from Quillfern::Pretend. Their strings leave the namespace out,
  // so a supermarket class of the same short name would ask for the same string.
  RegisterPtdType<Quillfern::Pretend::ButtonPressMenu>(registry, "ButtonPressMenu");
  RegisterPtdType<Quillfern::Pretend::ClipLooper>(registry, "ClipLooper");
}

}  // namespace Quillfern::Supermarket

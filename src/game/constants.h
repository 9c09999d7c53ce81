/*
 * Gives the sound ids and scene names one home as compile-time strings, so that calling code
 * passes a constant where a mistyped literal would still compile. Nothing here runs or holds
 * state. PlaySfxOnce and the sound manager's PlaySound take the sound ids as plain strings.
 */
#pragma once
// The game's fixed vocabulary: sound ids of the sound-effect manager, scene names of the build,
// and a few numbers the activities share.
namespace Quillfern::Supermarket {

// Static constexpr members are implicitly inline, so any number of source files can include this
// without a definition elsewhere, and no instance is needed.
struct Constants {
  // StartSystem asks whether this id is already playing before it starts it, so both calls must
  // use the same constant.
  static constexpr const char* SfxBackground = "ambience_store";
  static constexpr const char* SfxBagInsert = "bag_insert";
  static constexpr const char* SfxButton = "button";
  static constexpr const char* SfxCashierButton = "cashier_button";
  static constexpr const char* SfxSubmitButtonCorrect = "submit_button";
  static constexpr const char* SfxSubmitButtonWrong = "submit_button_wrong";
  static constexpr const char* SfxUndoButton = "undo_button";
  static constexpr const char* SfxPop = "pop";
  static constexpr const char* SfxItemDrop = "item_drop";
  static constexpr const char* SfxDing = "register_number_ding";
  static constexpr const char* SfxBeep = "register_beep";
  static constexpr const char* SfxScan = "scan_groceries";
  // The string is what the sound manager receives and the constant's name is only for code, so the
  // two may differ, as here.
  static constexpr const char* SfxDone = "end_customer2";
  // Also played by QGRFreePlayRoom::TidyUp, once for the whole room and not once a grocery.
  static constexpr const char* SfxRestock = "restock";
  static constexpr const char* SfxItemToCart = "item_to_cart";
  static constexpr const char* SfxSwipe = "swipe";
  static constexpr const char* SfxSwipeDone = "swipe_done";
  static constexpr const char* SfxPrintTag = "print";
  static constexpr const char* SfxPlaceTag = "place_tag";
  static constexpr const char* SfxVoiceDragItems = "cashier_dragitems";
  static constexpr const char* SfxVoiceEnterTotal = "cashier_entertotal";
  static constexpr const char* SfxVoiceExcellent = "cashier_excellent";
  static constexpr const char* SfxVoiceThanks = "cashier_thanks";
  static constexpr const char* SfxVoiceExcellentShop = "customer_excellentshop";
  static constexpr const char* SfxVoiceRestock = "items_restock";
  static constexpr const char* SfxVoiceRotten = "expired_food";
  // Paired with SfxVoiceSuperJob: PlayRandomPraise picks one of the two.
  static constexpr const char* SfxVoiceGreatJob = "great_job";
  static constexpr const char* SfxVoiceSuperJob = "super_job";
  static constexpr const char* SfxVoiceCheckoutRegister = "register_checkout";
  static constexpr const char* SfxVoiceShopFiveItems = "shop_5items";
  static constexpr const char* SfxVoiceLetShop = "lets_shop";
  static constexpr const char* SfxVoiceMoreShop = "map_store";
  // A gentle "no": a refused drop or key.
  static constexpr const char* SfxBoop = "boop";
  // The map's alerts, the aisle banner and the map's doors, spoken.
  static constexpr const char* SfxVoiceLaneFull = "lane_full";
  static constexpr const char* SfxVoiceCartEmpty = "cart_empty";
  static constexpr const char* SfxVoiceWellDone = "well_done";
  static constexpr const char* SfxVoiceListShop = "list_shop";
  static constexpr const char* SfxVoiceRingUp = "register_ring";

  // Scene names are matched as text, so a renamed scene needs its string changed here too.
  static constexpr const char* SceneMap = "Map";
  static constexpr const char* SceneCashier = "Cashier";
  static constexpr const char* SceneScanner = "Scanner";

  static constexpr float BgOffsetX = -75.f;
  static constexpr int IncrementalMaxItem = 15;
  static constexpr int IncrementalMaxPerAisleItem = 5;
};

}  // namespace Quillfern::Supermarket

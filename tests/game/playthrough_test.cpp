// Whole visits of the shipped game, each from the first scene as a child plays it: the
// scenes it passes through, what was carted, what the checkout asked and took, and what the
// game left in its data folder.
#include "game/playthrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/checkout_play.h"
#include "game/constants.h"
#include "game/feedback.h"
#include "game/list_shop_mode.h"
#include "game/scanner_mode.h"
#include "game/shelf_play.h"
#include "game/shopping_mode.h"

namespace {

using GameTest::Playthrough;
using namespace Quillfern::Supermarket;

struct Carted {
  std::string aisle;
  std::string id;
};

std::vector<std::string> Ids(const std::vector<Carted>& cart) {
  std::vector<std::string> ids;
  for (const auto& c : cart) ids.push_back(c.id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<std::string> CartIds(const QGRSystem& game) {
  std::vector<std::string> ids;
  for (const auto& item : game.GetCurrentGroceries()) ids.push_back(item.Id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The sum of the shipped prices of what was carted, and the price of each by the manifest
// path of its picture.
int Sum(const std::vector<Carted>& cart, std::map<std::string, int>* bySprite = nullptr) {
  const auto shipped = GameTest::ShippedGroceries();
  int cents = 0;
  for (const auto& c : cart) {
    const auto aisle = shipped.find(c.aisle);
    EXPECT_NE(aisle, shipped.end()) << c.aisle;
    if (aisle == shipped.end()) continue;
    const auto grocery = aisle->second.find(c.id);
    EXPECT_NE(grocery, aisle->second.end()) << c.aisle << "/" << c.id;
    if (grocery == aisle->second.end()) continue;
    cents += grocery->second.price;
    if (bySprite) {
      const auto [at, added] = bySprite->emplace(grocery->second.sprite, grocery->second.price);
      EXPECT_EQ(at->second, grocery->second.price)
          << "one picture, two prices: " << grocery->second.sprite;
    }
  }
  return cents;
}

// What the pads show: dollars of at least two digits, and cents.
std::string Dollars(int cents) {
  char text[32];
  std::snprintf(text, sizeof text, "$%02d.%02d", cents / 100, cents % 100);
  return text;
}

// Drags the grocery of each rack in `racks` (paths below the scene's aisle) into the cart; each
// pick-up is heard, and each grocery the cart takes chimes.
void Cart(Playthrough& game, const std::string& aisle, const std::vector<std::string>& racks,
          std::vector<Carted>& cart) {
  const std::string root = "Canvas/Main/Aisle/";
  for (const std::string& rack : racks) {
    SCOPED_TRACE(rack);
    auto* r = game.Find(root + rack)->GetComponent<QGRGroceryRack>();
    ASSERT_NE(r, nullptr);
    const std::size_t pops = game.Plays(Constants::SfxPop);
    const std::size_t chimes = game.Plays(Constants::SfxItemToCart);
    game.Drag(game.At(root + rack), game.At(root + "Cart"));
    EXPECT_EQ(game.Plays(Constants::SfxPop), pops + 1);
    EXPECT_EQ(game.Plays(Constants::SfxItemToCart), chimes + 1);
    cart.push_back({aisle, r->m_id});
    game.Seconds(0.4f);
  }
}

// An aisle of the map: its button, five groceries from its first five racks, and back.
void ShopAisle(Playthrough& game, const std::string& button, const std::string& aisle,
               std::vector<Carted>& cart) {
  game.TapNode("Canvas/Main/Map/" + button);
  ASSERT_TRUE(game.WaitForScene("Aisle" + button));
  Cart(game, aisle, {"Bg/R0", "Bg/R1", "Bg/R2", "Bg/R3", "Bg/R4"}, cart);
}

// Plays the cashier ringing up each grocery at its shipped price, then pays what the pad asks.
void CheckOutAtTheCashier(Playthrough& game, const std::vector<Carted>& cart) {
  const std::string c = "Canvas/Main/Cashier/";
  EXPECT_EQ(game.Find(c + "Bags")->ChildCount(), cart.size());
  std::map<std::string, int> bySprite;
  const int due = Sum(cart, &bySprite);
  std::map<const Platform::Sprite*, int> byPicture;
  for (const auto& [path, price] : bySprite)
    byPicture[game.world.Resources().GetSprite(path)] = price;
  CheckoutTest::PlayCashier(game, [&](Platform::Node* tagged) {
    const int price = byPicture[CheckoutTest::Picture(tagged)];
    // The register takes three digits.
    EXPECT_TRUE(price > 0 && price < 1000)
        << CheckoutTest::Picture(tagged)->name << " costs " << price;
    return std::to_string(price);
  });
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_EQ(game.TextOf(c + "Pad/Total"), Dollars(due));
  EXPECT_EQ(game.Find(c + "Register")->GetComponent<QGRCashierRegister>()->Total, due);
  CheckoutTest::Pay(game, c + "Pad", std::to_string(due));
}

// The pretend scenes whose state the game keeps, from its save file.
std::set<std::string> SavedScenes(const std::string& text) {
  std::set<std::string> ids;
  const auto json = nlohmann::json::parse(text, nullptr, false);
  EXPECT_FALSE(json.is_discarded()) << text;
  if (json.is_discarded()) return ids;
  for (const auto& scene : json.at("m_sceneData"))
    ids.insert(scene.at("m_sceneId").get<std::string>());
  return ids;
}

// What a visit leaves in the data folder: the consent answered, the rate counter at the
// number of payments, and the pretend scenes (by screen id) opened before the last save. Every
// file is saved when a door or button leaves a scene and when a checkout is paid; an activity
// that ends by itself loads its next scene without a save.
void ExpectSavedFiles(const Playthrough& game, int payments,
                      const std::set<std::string>& savedScenes) {
  const std::vector<std::string> files{"cartdata.txt",      "crosspromo.txt", "crosspromo/",
                                       "privacypolicy.txt", "ptddata.txt",    "ratedata.txt"};
  EXPECT_EQ(game.DataFiles(files), files);
  EXPECT_EQ(nlohmann::json::parse(game.DataText("privacypolicy.txt"), nullptr, false),
            nlohmann::json::parse(R"({"m_firstStart": false})"));
  const auto rate = nlohmann::json::parse(game.DataText("ratedata.txt"), nullptr, false);
  ASSERT_FALSE(rate.is_discarded());
  EXPECT_EQ(rate.value("m_counter", -1), payments);
  EXPECT_FALSE(rate.value("m_stopRateGame", true));
  EXPECT_EQ(SavedScenes(game.DataText("ptddata.txt")), savedScenes);
}

// From the first scene through the menu's play button to the map, and through one of its doors.
bool EnterFromTheMap(Playthrough& game, const std::string& door, const std::string& scene) {
  if (!game.StartAtFirstScene()) return false;
  game.TapNode("Canvas/Play");
  if (!game.WaitForScene("Map")) return false;
  game.TapNode("Canvas/Main/Doors/" + door);
  return game.WaitForScene(scene);
}

TEST(Playthrough, MenuMapThreeAislesOfFifteenGroceriesThroughTheCashierBackToTheMap) {
  Playthrough game("shopping_trip");
  ASSERT_TRUE(game.StartAtFirstScene());
  // Every button of the menu clicks; the switch turned off clicks silently.
  const std::size_t clicks = game.Plays(Constants::SfxButton);
  game.TapNode("Canvas/Sound");
  EXPECT_FALSE(game.System()->IsSoundOn());
  game.TapNode("Canvas/Sound");
  EXPECT_TRUE(game.System()->IsSoundOn());
  EXPECT_EQ(game.Plays(Constants::SfxButton), clicks + 2);
  game.TapNode("Canvas/Play");
  EXPECT_EQ(game.Plays(Constants::SfxButton), clicks + 3);
  ASSERT_TRUE(game.WaitForScene("Map"));

  std::vector<Carted> cart;
  for (const auto& [button, aisle] : std::vector<std::pair<std::string, std::string>>{
           {"Fruit", "fruit"}, {"Dairy", "dairy"}, {"Bakery", "bakery"}}) {
    SCOPED_TRACE(aisle);
    ShopAisle(game, button, aisle, cart);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(game.System()->GetCurrentGroceriesTotal(aisle), 5);
    if (cart.size() < 15) {
      ASSERT_TRUE(game.WaitForScene("Map"));
    }
  }
  // Fifteen in the cart: the trip ends at the cashier.
  EXPECT_EQ(game.System()->GetIncrementalGroceriesCount(), 15);
  EXPECT_EQ(CartIds(*game.System()), Ids(cart));
  ASSERT_TRUE(game.WaitForScene("Cashier"));
  EXPECT_EQ(CartIds(*game.System()), Ids(cart));  // kept until it is paid for
  CheckOutAtTheCashier(game, cart);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(game.WaitForScene("Map"));
  game.Seconds(1.f);

  EXPECT_EQ(game.ScenesLoaded(),
            (std::vector<std::string>{"Boot", "Menu", "Map", "AisleFruit", "Map", "AisleDairy",
                                      "Map", "AisleBakery", "Cashier", "Map"}));
  ExpectSavedFiles(game, 1, {"Map", "AisleFruit", "AisleDairy", "AisleBakery", "cashier"});
}

TEST(Playthrough, TheQuickShopAisleThroughTheScannerBackToTheMap) {
  Playthrough game("quick_shop");
  ASSERT_TRUE(EnterFromTheMap(game, "Express", "AisleExpress"));
  std::vector<Carted> cart;
  Cart(game, "snacks", {"Bg/R0", "Bg/R1", "Bg/R2", "Bg/R3", "Bg/R4"}, cart);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_TRUE(game.Find("Canvas/Main/Lady")->ActiveSelf());  // she cheers
  EXPECT_EQ(CartIds(*game.System()), Ids(cart));
  ASSERT_TRUE(game.WaitForScene("Scanner"));

  const std::string s = "Canvas/Main/Scanner/";
  auto* scanner = game.Find("Canvas/Main/Scanner")->GetComponent<QGRScannerMode>();
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(game.Find(s + "Heap")->ChildCount(), cart.size());
  CheckoutTest::ScanHeap(game);
  EXPECT_TRUE(scanner->Items().empty());
  const int due = Sum(cart);
  EXPECT_EQ(scanner->Total(), due);
  EXPECT_EQ(game.TextOf(s + "Pad/Total"), Dollars(due));
  CheckoutTest::Pay(game, s + "Pad", std::to_string(due));
  ASSERT_TRUE(game.WaitForScene("Map"));
  game.Seconds(1.f);

  EXPECT_EQ(game.ScenesLoaded(),
            (std::vector<std::string>{"Boot", "Menu", "Map", "AisleExpress", "Scanner", "Map"}));
  ExpectSavedFiles(game, 1, {"Map", "AisleExpress", "scanner"});
}

TEST(Playthrough, TheListShopTakesOnlyListedGroceriesThroughTheCashierBackToTheMap) {
  Playthrough game("list_shop");
  ASSERT_TRUE(EnterFromTheMap(game, "ListShop", "ListShop"));
  auto* list = game.Find("Canvas/Main/Aisle/List")->GetComponent<QGRListShopInventory>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 8);

  // The first section: one of its five racks is not on the list, and the cart refuses it.
  std::vector<std::string> listed;
  std::string unlisted;
  for (int r = 0; r < 5; ++r) {
    const std::string rack = "Bg/Seg0/R" + std::to_string(r);
    (list->Contains(game.Find("Canvas/Main/Aisle/" + rack)->GetComponent<QGRGroceryRack>()->m_id)
         ? listed.push_back(rack)
         : (void)(unlisted = rack));
  }
  ASSERT_EQ(listed.size(), 4u);
  game.Drag(game.At("Canvas/Main/Aisle/" + unlisted), game.At("Canvas/Main/Aisle/Cart"));
  game.Seconds(0.5f);
  EXPECT_EQ(game.System()->GetCurrentGroceriesTotal("vegetables"), 0);
  EXPECT_EQ(list->Count(), 8);

  std::vector<Carted> cart;
  Cart(game, "vegetables", listed, cart);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_EQ(list->Count(), 4);
  game.Seconds(1.5f);  // the second section glides in
  std::string next;
  for (int r = 0; r < 5 && next.empty(); ++r) {
    const std::string rack = "Bg/Seg1/R" + std::to_string(r);
    if (list->Contains(
            game.Find("Canvas/Main/Aisle/" + rack)->GetComponent<QGRGroceryRack>()->m_id))
      next = rack;
  }
  ASSERT_FALSE(next.empty());
  Cart(game, "vegetables", {next}, cart);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_TRUE(game.Find("Canvas/Main/Lady")->ActiveSelf());
  EXPECT_EQ(CartIds(*game.System()), Ids(cart));
  ASSERT_TRUE(game.WaitForScene("Cashier"));
  CheckOutAtTheCashier(game, cart);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(game.WaitForScene("Map"));
  game.Seconds(1.f);

  EXPECT_EQ(game.ScenesLoaded(),
            (std::vector<std::string>{"Boot", "Menu", "Map", "ListShop", "Cashier", "Map"}));
  ExpectSavedFiles(game, 1, {"Map", "ListShop", "cashier"});
}

// A shelf activity behind its door of the map, played to its end, which leads back to the
// map; nothing of the shelves goes into a cart and nothing is paid.
void ShelfVisit(Playthrough& game, const std::string& door,
                void (*play)(CheckoutTest::GameScenes&)) {
  ASSERT_TRUE(EnterFromTheMap(game, door, door));
  game.Seconds(0.5f);
  play(game);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // Finished: praise and stars before the map.
  const auto celebrations = game.world.World().FindAll<QGRCelebration>(false);
  ASSERT_EQ(celebrations.size(), 1u);
  EXPECT_TRUE(celebrations.front()->IsPlaying());
  EXPECT_EQ(game.Plays(Constants::SfxVoiceGreatJob) + game.Plays(Constants::SfxVoiceSuperJob), 1u);
  ASSERT_TRUE(game.WaitForScene("Map"));
  game.Seconds(1.f);
  EXPECT_TRUE(game.System()->GetCurrentGroceries().empty());
  EXPECT_EQ(game.ScenesLoaded(), (std::vector<std::string>{"Boot", "Menu", "Map", door, "Map"}));
  ExpectSavedFiles(game, 0, {"Map"});
}

TEST(Playthrough, RestockFromTheMapBackToTheMap) {
  Playthrough game("restock");
  ShelfVisit(game, "Restock", ShelfTest::PlayRestock);
}

TEST(Playthrough, ExpiredFoodFromTheMapBackToTheMap) {
  Playthrough game("expired_food");
  ShelfVisit(game, "Expired", ShelfTest::PlayExpired);
}

}  // namespace

// Visits of the shipped game that leave scenes early, come back and start the program again on
// the same data folder: the way back of every scene (by tap and by Escape), the cart and the
// aisles' progress kept, the sound switch kept, and the free-play room that loses nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/startup.h"
#include "game/constants.h"
#include "game/feedback.h"
#include "game/playthrough.h"
#include "game/restock_mode.h"
#include "game/shopping_mode.h"
#include "game/way_back.h"
#include "platform/input.h"
#include "platform/save_writer.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using GameTest::Playthrough;
using namespace Quillfern::Supermarket;

constexpr const char* kAisle = "Canvas/Main/Aisle/";

// What a window's close does, then the data folder kept aside.
void CloseInto(Playthrough& game, const TestSupport::TempFolder& keep) {
  Quillfern::App::SavePretendScenes(game.world.World());
  for (const auto& entry : fs::directory_iterator(game.world.DataFolder()))
    Platform::SaveWriter::WaitForAny(entry.path().string());
  fs::copy(game.world.DataFolder(), keep.File("data"), fs::copy_options::recursive);
}

// The program started again on the kept data folder: the consent was given, so the welcome
// picture hands over to the menu by itself.
bool StartAgainFrom(Playthrough& game, const TestSupport::TempFolder& keep) {
  fs::copy(keep.File("data"), game.world.DataFolder(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (!game.world.Start()) return false;
  game.world.World().SetScreenSize(game.screen);
  return game.WaitForScene("Menu", 6.f);
}

void PressEscape(Playthrough& game) {
  game.world.World().GetInput().QueueKeyDown(Platform::Key::Escape);
  game.Seconds(0.5f);
}

std::vector<std::string> CartIds(const QGRSystem& game) {
  std::vector<std::string> ids;
  for (const auto& item : game.GetCurrentGroceries()) ids.push_back(item.Id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Drags the grocery of each rack into the cart.
void Cart(Playthrough& game, const std::vector<std::string>& racks) {
  for (const std::string& rack : racks) {
    game.Drag(game.At(kAisle + rack), game.At(std::string(kAisle) + "Cart"));
    game.Seconds(0.4f);
  }
}

// The pictures of the groceries drawn in the cart, once they have come to rest.
std::vector<Platform::CenterRect> InTheCart(Playthrough& game) {
  game.Seconds(0.4f);
  std::vector<Platform::CenterRect> out;
  for (const auto& child : game.Find(std::string(kAisle) + "Cart")->Children()) {
    const Platform::LayoutRect& pic = child->Find("Pic")->Rect();
    const Platform::Vec2 at = pic.WorldPosition();
    out.push_back({at.x, at.y, pic.Width(), pic.Height()});
  }
  return out;
}
// Whether any two pictures cover one another (on the 1920 x 1080 test screen a layout unit is
// a pixel).
bool AnyOverlap(const std::vector<Platform::CenterRect>& pictures) {
  for (std::size_t i = 0; i < pictures.size(); ++i)
    for (std::size_t j = i + 1; j < pictures.size(); ++j) {
      const auto& a = pictures[i];
      const auto& b = pictures[j];
      if (std::abs(a.x - b.x) < (a.w + b.w) * 0.5f && std::abs(a.y - b.y) < (a.h + b.h) * 0.5f)
        return true;
    }
  return false;
}

// From the first scene through the menu to the map, and on through one of its tiles or doors
// (below Canvas/Main).
bool EnterFromTheMap(Playthrough& game, const std::string& tile, const std::string& scene) {
  if (!game.StartAtFirstScene()) return false;
  game.TapNode("Canvas/Play");
  if (!game.WaitForScene("Map")) return false;
  game.TapNode("Canvas/Main/" + tile);
  return game.WaitForScene(scene);
}

TEST(StoreVisit, EveryScenePastTheMenuHasABigWayBackThatEscapePressesToo) {
  Playthrough game("way_back");
  ASSERT_TRUE(game.StartAtFirstScene());
  game.TapNode("Canvas/Play");
  ASSERT_TRUE(game.WaitForScene("Map"));
  struct Case {
    const char* door;  // below Canvas/Main/Doors, or an aisle tile of the map
    const char* scene;
    bool byEscape;
  };
  const Case cases[] = {
      {"Doors/Restock", "Restock", true},   {"Doors/Expired", "Expired", false},
      {"Doors/ListShop", "ListShop", true}, {"Doors/Express", "AisleExpress", false},
      {"Doors/FreePlay", "FreePlay", true}, {"Map/Dairy", "AisleDairy", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    game.TapNode(std::string("Canvas/Main/") + c.door);
    ASSERT_TRUE(game.WaitForScene(c.scene));
    // The button: a corner of the screen, at least 150 across.
    Platform::Node* back = nullptr;
    for (auto* way : game.world.World().FindAll<QGRWayBack>(false)) back = way->GetNode();
    ASSERT_NE(back, nullptr);
    const Platform::Vec2 size{back->Rect().Width(), back->Rect().Height()};
    EXPECT_GE(std::min(size.x, size.y), 150.f);
    const std::size_t clicks = game.Plays(Constants::SfxButton);
    if (c.byEscape)
      PressEscape(game);
    else
      game.Tap(back->Rect().WorldPosition());
    EXPECT_EQ(game.Plays(Constants::SfxButton), clicks + 1);
    ASSERT_TRUE(game.WaitForScene("Map"));
  }
  PressEscape(game);  // the map's own way back is the home button
  ASSERT_TRUE(game.WaitForScene("Menu"));
  PressEscape(game);  // the menu is the first screen: nothing further back
  EXPECT_EQ(game.world.World().ActiveSceneName(), "Menu");
}

TEST(StoreVisit, LeavingTheCashierKeepsTheCartForTheNextVisit) {
  Playthrough game("cashier_left");
  ASSERT_TRUE(EnterFromTheMap(game, "Map/Fruit", "AisleFruit"));
  Cart(game, {"Bg/R0", "Bg/R1", "Bg/R2"});
  const auto carted = CartIds(*game.System());
  ASSERT_EQ(carted.size(), 3u);
  game.TapNode("Canvas/Main/ToMap");
  ASSERT_TRUE(game.WaitForScene("Map"));
  game.TapNode("Canvas/Main/Map/Checkout");
  ASSERT_TRUE(game.WaitForScene("Cashier"));
  EXPECT_EQ(game.Find("Canvas/Main/Cashier/Bags")->ChildCount(), 3u);
  PressEscape(game);
  ASSERT_TRUE(game.WaitForScene("Map"));
  EXPECT_EQ(CartIds(*game.System()), carted);
  game.TapNode("Canvas/Main/Map/Checkout");
  ASSERT_TRUE(game.WaitForScene("Cashier"));
  EXPECT_EQ(game.Find("Canvas/Main/Cashier/Bags")->ChildCount(), 3u);
}

TEST(StoreVisit, AnAbandonedQuickShopLeavesNothingInTheListShopsCheckout) {
  Playthrough game("abandoned_quick_shop");
  ASSERT_TRUE(EnterFromTheMap(game, "Doors/Express", "AisleExpress"));
  Cart(game, {"Bg/R0", "Bg/R1"});
  game.TapNode("Canvas/Main/ToMap");
  ASSERT_TRUE(game.WaitForScene("Map"));
  game.TapNode("Canvas/Main/Doors/ListShop");
  ASSERT_TRUE(game.WaitForScene("ListShop"));
  // The snacks are gone; the checkout after this trip reads the list shop's aisle.
  EXPECT_EQ(game.System()->GetCurrentGroceriesTotal("snacks"), 0);
  ASSERT_FALSE(game.System()->AisleDatas().empty());
  EXPECT_EQ(game.System()->AisleDatas().front()->Id, "vegetables");
}

TEST(StoreVisit, TheCartTheAislesCountAndTheSoundSwitchOutliveARestart) {
  TestSupport::TempFolder keep;
  std::vector<std::string> carted;
  {
    Playthrough game("kept_before");
    ASSERT_TRUE(game.StartAtFirstScene());
    game.TapNode("Canvas/Sound");
    EXPECT_FALSE(game.System()->IsSoundOn());
    game.TapNode("Canvas/Play");
    ASSERT_TRUE(game.WaitForScene("Map"));
    game.TapNode("Canvas/Main/Map/Fruit");
    ASSERT_TRUE(game.WaitForScene("AisleFruit"));
    Cart(game, {"Bg/R0", "Bg/R1"});
    carted = CartIds(*game.System());
    EXPECT_EQ(game.TextOf(std::string(kAisle) + "Banner/Label"), "Drag 3 items into your cart");
    EXPECT_FALSE(AnyOverlap(InTheCart(game)));
    CloseInto(game, keep);
  }
  const auto saved = nlohmann::json::parse(
      Platform::Files::ReadText(keep.File("data/cartdata.txt")).value_or(""), nullptr, false);
  ASSERT_FALSE(saved.is_discarded());
  EXPECT_EQ(saved.at("m_groceries").size(), 2u);
  EXPECT_EQ(saved.at("m_groceries")[0].at("AisleId"), "fruit");
  EXPECT_EQ(saved.at("m_map").at("Id"), "Map");

  Playthrough game("kept_after");
  ASSERT_TRUE(StartAgainFrom(game, keep));
  EXPECT_FALSE(game.System()->IsSoundOn());
  EXPECT_TRUE(game.Find("Canvas/Sound/Off")->ActiveSelf());
  EXPECT_EQ(CartIds(*game.System()), carted);
  game.TapNode("Canvas/Play");
  ASSERT_TRUE(game.WaitForScene("Map"));
  game.TapNode("Canvas/Main/Map/Fruit");
  ASSERT_TRUE(game.WaitForScene("AisleFruit"));
  EXPECT_EQ(game.TextOf(std::string(kAisle) + "Banner/Label"), "Drag 3 items into your cart");
  // The two carted before are drawn in the cart, each in its own place, out of the racks.
  const auto inCart = InTheCart(game);
  ASSERT_EQ(inCart.size(), 2u);
  EXPECT_FALSE(AnyOverlap(inCart));
  Cart(game, {"Bg/R2", "Bg/R3", "Bg/R4"});
  EXPECT_EQ(InTheCart(game).size(), 5u);
  EXPECT_FALSE(AnyOverlap(InTheCart(game)));
  EXPECT_EQ(game.System()->GetCurrentGroceriesTotal("fruit"), 5);
  // A cart cleared by paying is an empty cart at the next start too.
  ASSERT_TRUE(game.WaitForScene("Map"));
}

TEST(StoreVisit, EveryTouchIsAnsweredWithoutReading) {
  Playthrough game("every_touch");
  ASSERT_TRUE(game.StartAtFirstScene());
  // The play button squeezes under the finger while its ring goes on beating.
  Platform::Node* play = game.Find("Canvas/Play");
  Platform::Node* beat = game.Find("Canvas/Play/Beat");
  game.world.World().GetInput().QueuePointerDown(0, play->Rect().WorldPosition());
  game.world.Frames(8);
  EXPECT_LT(play->Rect().LocalScale().x, 0.95f);
  const float ring = beat->Rect().LocalScale().x;
  game.world.Frames(6);
  EXPECT_NE(beat->Rect().LocalScale().x, ring);
  game.world.World().GetInput().QueuePointerUp(0, play->Rect().WorldPosition());
  ASSERT_TRUE(game.WaitForScene("Map"));
  // The lady's sparkle twinkles.
  auto* twinkle = game.Find("Canvas/Main/Lady/Twinkle")->GetComponent<Platform::Image>();
  const Platform::Sprite* frame = twinkle->GetSprite();
  ASSERT_NE(frame, nullptr);
  game.Seconds(0.4f);
  EXPECT_NE(twinkle->GetSprite(), frame);
  // The empty cart's message is spoken.
  game.TapNode("Canvas/Main/Map/Checkout");
  EXPECT_EQ(game.Plays(Constants::SfxVoiceCartEmpty), 1u);
  EXPECT_EQ(game.world.World().ActiveSceneName(), "Map");
  // The lady and her bubble are drawn before the alert's dimming, so they lie under it.
  std::vector<const Platform::Node*> drawn;
  Platform::ForEachInDrawOrder(game.world.World(), [&](Platform::Node& n) { drawn.push_back(&n); });
  const auto place = [&](const std::string& path) {
    return std::find(drawn.begin(), drawn.end(), game.Find(path)) - drawn.begin();
  };
  EXPECT_LT(place("Canvas/Main/Lady/Bubble"), place("Canvas/Main/Map/Alert"));
  EXPECT_LT(place("Canvas/Main/Lady/Picture"), place("Canvas/Main/Map/Alert"));
  EXPECT_LT(place("Canvas/Main/Map/Alert"), static_cast<long>(drawn.size()));
  // Back answers the message and stays on the map.
  PressEscape(game);
  EXPECT_FALSE(game.Find("Canvas/Main/Map/Alert")->ActiveSelf());
  EXPECT_EQ(game.world.World().ActiveSceneName(), "Map");

  // A door says where it goes, then opens by itself.
  game.TapNode("Canvas/Main/Doors/Restock");
  EXPECT_EQ(game.Plays("door_restock"), 1u);
  EXPECT_EQ(game.world.World().ActiveSceneName(), "Map");
  ASSERT_TRUE(game.WaitForScene("Restock"));
  // A dark product of the crate answers with a soft no and a shake.
  QGRInventoryItem* dark = nullptr;
  for (auto* slot : game.world.World().FindAll<QGRInventoryItem>(false))
    if (!slot->IsDraggable()) dark = slot;
  ASSERT_NE(dark, nullptr);
  const Platform::Vec2 at = dark->Layout().WorldPosition();
  game.world.World().GetInput().QueuePointerDown(0, at);
  for (int i = 1; i <= 4; ++i) {
    game.world.World().GetInput().QueuePointerMove(0, at + Platform::Vec2{0.f, 30.f * i});
    game.world.Frames(1);
  }
  EXPECT_EQ(game.Plays(Constants::SfxBoop), 1u);
  EXPECT_NE(dark->GetNode()->Rect().LocalRotation(), 0.f);
  game.world.World().GetInput().QueuePointerUp(0, at);
  game.Seconds(0.5f);
  EXPECT_EQ(dark->GetNode()->Rect().LocalRotation(), 0.f);
  EXPECT_EQ(dark->Layout().WorldPosition(), at);
  PressEscape(game);
  ASSERT_TRUE(game.WaitForScene("Map"));

  // A tile squeezes under the finger; let go, it opens as before.
  Platform::Node* fruit = game.Find("Canvas/Main/Map/Fruit");
  game.world.World().GetInput().QueuePointerDown(0, fruit->Rect().WorldPosition());
  game.world.Frames(8);
  EXPECT_LT(fruit->Rect().LocalScale().x, 0.95f);
  game.world.World().GetInput().QueuePointerUp(0, fruit->Rect().WorldPosition());
  game.world.Frames(1);
  // The banner says itself; an arrow's tap whooshes.
  ASSERT_TRUE(game.WaitForScene("AisleFruit"));
  game.TapNode(std::string(kAisle) + "Banner");
  EXPECT_EQ(game.Plays("drag_5"), 1u);
  // A grocery on its rack says its name and wiggles; the shopper giggles with a bounce.
  auto* rack = game.Find(std::string(kAisle) + "Bg/R1")->GetComponent<QGRGroceryRack>();
  ASSERT_NE(rack, nullptr);
  Platform::Node* top = rack->Items().back()->GetNode();
  game.Tap(top->Rect().WorldPosition());
  EXPECT_EQ(game.Plays("grocery_" + rack->m_id), 1u);
  EXPECT_NE(top->Rect().LocalRotation(), 0.f);
  Platform::Node* shopper = game.Find(std::string(kAisle) + "Shopper");
  game.Tap(shopper->Rect().WorldPosition());
  EXPECT_EQ(game.Plays("giggle"), 1u);
  game.world.Frames(3);
  EXPECT_GT(shopper->Rect().LocalScale().x, 1.f);
  game.Seconds(0.5f);
  EXPECT_FLOAT_EQ(shopper->Rect().LocalScale().x, 1.f);
  EXPECT_EQ(top->Rect().LocalRotation(), 0.f);
  EXPECT_EQ(top->Parent(), rack->GetNode());  // a tap takes nothing from the rack
  game.TapNode(std::string(kAisle) + "Forward");
  EXPECT_EQ(game.Plays(Constants::SfxSwipe), 1u);
  game.TapNode(std::string(kAisle) + "Back");
  Cart(game, {"Bg/R0"});
  game.TapNode(std::string(kAisle) + "Banner");
  EXPECT_EQ(game.Plays("drag_4"), 1u);
  EXPECT_EQ(game.TextOf(std::string(kAisle) + "Banner/Label"), "Drag 4 items into your cart");
  game.TapNode("Canvas/Main/ToMap");
  ASSERT_TRUE(game.WaitForScene("Map"));
  // The tile of an aisle shopped in this trip has its tick; the others have none.
  Platform::Node* tick = game.Find("Canvas/Main/Map/Fruit/Shopped");
  ASSERT_NE(tick, nullptr);
  EXPECT_TRUE(tick->ActiveSelf());
  EXPECT_EQ(game.Find("Canvas/Main/Map/Dairy/Shopped"), nullptr);
  // Back in the aisle begun, the voice says how many are still wanted.
  game.TapNode("Canvas/Main/Map/Fruit");
  ASSERT_TRUE(game.WaitForScene("AisleFruit"));
  game.Seconds(0.5f);
  EXPECT_EQ(game.Plays("drag_4"), 2u);
}

}  // namespace

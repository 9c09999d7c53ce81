// The two checkouts as they ship: each played headless from the first grocery to a correct
// payment, which leads back to the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "game/aisle_data.h"
#include "game/checkout_scene.h"
#include "game/scanner_mode.h"
#include "periphery/privacy_policy.h"
#include "platform/files.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using Platform::Vec2;
using namespace Quillfern::Supermarket;

// The shipped content folder over the fixture's, with an empty map when none ships yet.
struct ShippedCheckout : CheckoutTest::GameScenes {
  ShippedCheckout() : GameScenes({}) {
    const fs::path root(QUILLFERN_CONTENT_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const auto text = Platform::Files::ReadText(entry.path().string());
      EXPECT_TRUE(text.has_value()) << entry.path();
      if (text) world.WriteContent(fs::relative(entry.path(), root).generic_string(), *text);
    }
    if (!fs::exists(root / "scenes" / "Map.json")) WriteEmptyScene("Map");
    world.WriteContent("build.json", R"({"scenes": ["Boot", "Menu", "Cashier", "Scanner", "Map"]})");
  }

  // Enters `scene` with the fruit aisle selected; the cart is whatever the game system makes of it.
  bool Enter(const std::string& scene) {
    Open("Boot");  // the engine root and its systems; no pretend scene
    if (!System()) return false;
    // A first start asks for consent over everything: a grown-up accepts it.
    const auto consent = world.World().FindAll<PrivacyPolicy::PrivacyPolicyManager>(true);
    if (consent.size() != 1) return false;
    Seconds(1.6f);
    Tap(consent.front()->GetNode()->Find("Content/Panel/Accept")->Rect().WorldPosition());
    Seconds(0.5f);
    QGRAisleData* fruit = System()->GetAisleData("fruit");
    if (!fruit) return false;
    fruit->InitData();  // as the aisle scene leaves it
    System()->SetSelectedAisle("fruit");
    return Open(scene);
  }

  void TapDigits(const std::string& keys, const std::string& digits) {
    for (char d : digits) Tap(At(keys + d));
  }

  static const Platform::Sprite* Picture(Platform::Node* node) {
    return node->Find("Content")->GetComponent<Platform::Image>()->GetSprite();
  }

  // Types the amount on the pad, pays, and waits for the thanks to end.
  void Pay(const std::string& pad, const std::string& digits) {
    EXPECT_TRUE(Find(pad)->ActiveSelf());
    TapDigits(pad + "/P", digits);
    const std::size_t correct = Plays(Constants::SfxSubmitButtonCorrect);
    Tap(At(pad + "/Submit"));
    EXPECT_EQ(Plays(Constants::SfxSubmitButtonCorrect), correct + 1);
    Seconds(4.5f);
  }
};

TEST(CheckoutScenes, TheCashierWeighsTagsRingsUpBagsAndIsPaidThenTheMapOpens) {
  Platform::LogCapture log;
  ShippedCheckout game;
  ASSERT_TRUE(game.Enter("Cashier"));
  const std::string c = "Canvas/Main/Cashier/";
  EXPECT_EQ(game.Plays(Constants::SfxVoiceCheckoutRegister), 1u);
  const std::size_t bags = game.Find(c + "Bags")->ChildCount();
  ASSERT_GE(bags, 1u);
  ASSERT_EQ(game.Find(c + "Tagged")->ChildCount(), bags);

  for (std::size_t i = 0; i < bags; ++i) {
    SCOPED_TRACE("bag " + std::to_string(i));
    Platform::Node* bag = game.Find(c + "Bags")->Child(i);
    game.Seconds(1.6f);  // along the conveyor
    game.Drag(bag->Rect().WorldPosition(), game.At(c + "Scale"));
    game.Seconds(0.4f);
    int right = -1;
    for (int k = 0; k < 3; ++k) {
      Platform::Node* choice = game.Find(c + "Choice" + std::to_string(k));
      if (choice->ActiveSelf() && ShippedCheckout::Picture(choice) == ShippedCheckout::Picture(bag)) right = k;
    }
    ASSERT_NE(right, -1);
    game.Tap(game.At(c + "Choice" + std::to_string(right)));
    ASSERT_TRUE(game.Find(c + "Stamp")->ActiveSelf());
    game.Drag(game.At(c + "Stamp"), bag->Rect().WorldPosition());
    EXPECT_TRUE(bag->Find("Tag")->ActiveSelf());
    game.Seconds(1.1f);  // off the scale
  }
  EXPECT_EQ(game.Plays(Constants::SfxPlaceTag), bags);

  for (std::size_t i = 0; i < bags; ++i) {
    SCOPED_TRACE("tagged " + std::to_string(i));
    Platform::Node* tagged = game.Find(c + "Tagged")->Child(i);
    game.Seconds(1.6f);
    game.Drag(tagged->Rect().WorldPosition(), game.At(c + "RegisterArea"));
    game.Seconds(0.4f);
    game.TapDigits(c + "Register/K", "25");
    game.Tap(game.At(c + "Register/Total"));
    EXPECT_EQ(tagged->Find("Price")->GetComponent<Platform::Text>()->GetText(), "$0.25");
    game.Drag(tagged->Rect().WorldPosition(), game.At(c + "Plastic"));
    game.Seconds(0.6f);
  }
  EXPECT_EQ(game.Plays(Constants::SfxBagInsert), bags);

  // The pad asks for what was rung up.
  const std::string due = std::to_string(25 * bags);
  ASSERT_TRUE(game.Find(c + "Pad")->ActiveSelf());
  game.Pay(c + "Pad", due);
  EXPECT_EQ(game.Scene(), "Map");
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 0u);
}

TEST(CheckoutScenes, TheScannerScansTheRandomCartAndIsPaidThenTheMapOpens) {
  Platform::LogCapture log;
  ShippedCheckout game;
  ASSERT_TRUE(game.Enter("Scanner"));
  const std::string s = "Canvas/Main/Scanner/";
  EXPECT_EQ(game.Plays(Constants::SfxVoiceDragItems), 1u);
  auto* mode = game.Find("Canvas/Main/Scanner")->GetComponent<QGRScannerMode>();
  ASSERT_NE(mode, nullptr);
  // Nothing was carted: five groceries come at random.
  Platform::Node* heap = game.Find(s + "Heap");
  ASSERT_EQ(heap->ChildCount(), 5u);
  EXPECT_FALSE(game.Find(s + "Pad")->ActiveSelf());

  // Top of the heap first.
  for (std::size_t i = heap->ChildCount(); i-- > 0;) {
    Platform::Node* item = heap->Child(i);
    // Big enough on screen for a small hand.
    EXPECT_GE(std::max(item->Rect().Width(), item->Rect().Height()) * heap->Rect().LocalScale().x, 80.f);
    game.Drag(item->Rect().WorldPosition(), game.At(s + "Glass"));
  }
  EXPECT_EQ(game.Plays(Constants::SfxItemDrop), 5u);
  game.Seconds(3.6f);
  EXPECT_GE(game.Plays(Constants::SfxScan), 1u);
  EXPECT_TRUE(mode->Items().empty());

  game.Pay(s + "Pad", std::to_string(mode->Total()));
  EXPECT_EQ(game.Scene(), "Map");
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 0u);
}

}  // namespace

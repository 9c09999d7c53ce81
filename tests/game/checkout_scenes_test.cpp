// The two checkouts as they ship: each played headless from the first grocery to a correct
// payment, which leads back to the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/aisle_data.h"
#include "game/checkout_play.h"
#include "game/checkout_scene.h"
#include "game/register.h"
#include "game/scanner_mode.h"
#include "game/shipped_aisles.h"
#include "periphery/privacy_policy.h"
#include "platform/log.h"

namespace {

using Platform::Vec2;
using namespace Quillfern::Supermarket;

// The shipped content folder over the fixture's.
struct ShippedCheckout : CheckoutTest::GameScenes {
  ShippedCheckout() : GameScenes({}) {
    GameTest::WriteShippedContent(world);
    world.WriteContent("build.json",
                       R"({"scenes": ["Boot", "Menu", "Cashier", "Scanner", "Map"]})");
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
};

TEST(CheckoutScenes, TheCashierWeighsTagsRingsUpBagsAndIsPaidThenTheMapOpens) {
  Platform::LogCapture log;
  ShippedCheckout game;
  ASSERT_TRUE(game.Enter("Cashier"));
  const std::string c = "Canvas/Main/Cashier/";
  EXPECT_EQ(game.Plays(Constants::SfxVoiceCheckoutRegister), 1u);
  const std::size_t bags = game.Find(c + "Bags")->ChildCount();
  CheckoutTest::PlayCashier(game, [](Platform::Node*) { return std::string("25"); });
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  // The pad asks for what was rung up.
  const std::size_t cents = 25 * bags;
  ASSERT_TRUE(game.Find(c + "Pad")->ActiveSelf());
  char shown[48];
  std::snprintf(shown, sizeof shown, "$%02zu.%02zu", cents / 100, cents % 100);
  EXPECT_EQ(game.TextOf(c + "Pad/Total"), shown);
  CheckoutTest::Pay(game, c + "Pad", std::to_string(cents));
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

  CheckoutTest::ScanHeap(game);
  EXPECT_EQ(game.Plays(Constants::SfxItemDrop), 5u);
  EXPECT_GE(game.Plays(Constants::SfxScan), 1u);
  EXPECT_TRUE(mode->Items().empty());

  CheckoutTest::Pay(game, s + "Pad", std::to_string(mode->Total()));
  EXPECT_EQ(game.Scene(), "Map");
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 0u);
}

}  // namespace

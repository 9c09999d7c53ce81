// The shipped shelf scenes played to their end: "Restock" fills every empty spot from the crate,
// "Expired" clears every old product into the bin, and each then loads the map.
#include <gtest/gtest.h>

#include <string>

#include "game/checkout_scene.h"
#include "game/restock_mode.h"
#include "game/shelf_play.h"
#include "game/shipped_aisles.h"

using namespace Quillfern::Supermarket;

namespace {

constexpr const char* kNext = "Map";

// The shipped content folder over the test's.
class ShelfScenesTest : public ::testing::Test {
 protected:
  ShelfScenesTest() : scenes({}) {
    GameTest::WriteShippedContent(scenes.world);
    scenes.world.WriteContent("build.json",
                              R"({"scenes": ["Boot", "Menu", "Restock", "Expired", "Map"]})");
  }

  // Opens `scene` and answers the first-start consent panel that shows over it.
  void Open(const std::string& scene) {
    ASSERT_TRUE(scenes.Open(scene));
    scenes.Seconds(1.5f);
    const std::string accept = "Engine/PrivacyPolicy/Content/Panel/Accept";
    if (Platform::Node* button = scenes.Find(accept); button && button->ActiveInHierarchy())
      scenes.Tap(scenes.At(accept));
    scenes.Seconds(0.5f);
  }

  CheckoutTest::GameScenes scenes;
};

TEST_F(ShelfScenesTest, RestockIsFilledSectionBySectionThenTheMapLoads) {
  Open("Restock");
  EXPECT_EQ(scenes.Plays(Constants::SfxVoiceRestock), 1u);
  auto slots = scenes.world.World().FindAll<QGRInventoryItem>(true);
  // The crate holds exactly the products the sections miss.
  ASSERT_EQ(slots.size(), 8u);
  for (auto* slot : slots) EXPECT_FALSE(slot->Id().empty());
  ShelfTest::PlayRestock(scenes);
  EXPECT_EQ(scenes.Plays(Constants::SfxRestock), 8u);
  // Each product picked up was heard, the two misses too.
  EXPECT_EQ(scenes.Plays(Constants::SfxPop), 10u);
  EXPECT_EQ(scenes.Plays(Constants::SfxDone), 2u);  // a section, and the whole shelf
  scenes.Seconds(2.6f);
  EXPECT_EQ(scenes.Scene(), kNext);
}

TEST_F(ShelfScenesTest, ExpiredIsClearedIntoTheBinThenTheMapLoads) {
  Open("Expired");
  EXPECT_EQ(scenes.Plays(Constants::SfxVoiceRotten), 1u);
  ShelfTest::PlayExpired(scenes);
  EXPECT_EQ(scenes.Plays(Constants::SfxItemDrop), 6u);
  EXPECT_EQ(scenes.Plays(Constants::SfxPop), 8u);
  scenes.Seconds(2.6f);
  EXPECT_EQ(scenes.Scene(), kNext);
}

}  // namespace

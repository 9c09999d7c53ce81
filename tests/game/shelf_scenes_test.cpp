// The shipped shelf scenes played to their end: "Restock" fills every empty spot from the crate,
// "Expired" clears every old product into the bin, and each then loads the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game_scene.h"
#include "game/restock_mode.h"
#include "game/rotten_mode.h"
#include "platform/files.h"

using namespace Quillfern::Supermarket;
using GameTest::GameScenes;
using Platform::Vec2;

namespace {

namespace fs = std::filesystem;

constexpr const char* kNext = "Map";

// The shipped content folder over the test's; a stand-in next scene while the real one is
// not in the folder.
class ShelfScenesTest : public ::testing::Test {
 protected:
  ShelfScenesTest() : scenes({}) {
    const fs::path root(QUILLFERN_CONTENT_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const auto text = Platform::Files::ReadText(entry.path().string());
      EXPECT_TRUE(text.has_value()) << entry.path();
      if (text) scenes.world.WriteContent(fs::relative(entry.path(), root).generic_string(), *text);
    }
    if (!fs::exists(root / "scenes" / (std::string(kNext) + ".json"))) scenes.WritePlainScene(kNext);
    scenes.world.WriteContent("build.json", R"({"scenes": ["Boot", "Menu", "Restock", "Expired", "Map"]})");
  }

  // Opens `scene` and answers the first-start consent panel that shows over it.
  void Open(const std::string& scene) {
    ASSERT_TRUE(scenes.Open(scene));
    scenes.Wait(1.5f);
    const std::string accept = "Engine/PrivacyPolicy/Content/Panel/Accept";
    if (Platform::Node* button = scenes.Find(accept); button && button->ActiveInHierarchy()) scenes.Tap(scenes.At(accept));
    scenes.Wait(0.5f);
  }
  std::string Scene() const { return scenes.world.World().ActiveSceneName(); }

  GameScenes scenes;
};

TEST_F(ShelfScenesTest, RestockIsFilledSectionBySectionThenTheMapLoads) {
  Open("Restock");
  EXPECT_EQ(scenes.Plays("items_restock").size(), 1u);
  auto slots = scenes.world.World().FindAll<QGRInventoryItem>(true);
  // The crate holds exactly the products the sections miss.
  ASSERT_EQ(slots.size(), 8u);
  for (auto* slot : slots) EXPECT_FALSE(slot->Id().empty());

  const auto spots = scenes.world.World().FindAll<QGRRestockItem>(true);
  for (int section = 0; section < 2; ++section) {
    SCOPED_TRACE(section);
    std::vector<QGRInventoryItem*> lit;
    for (auto* slot : slots)
      if (slot->GetNode()->ActiveSelf() && slot->IsDraggable()) lit.push_back(slot);
    ASSERT_EQ(lit.size(), 4u);
    // A miss first: the product goes back to the crate.
    const Vec2 home = lit[0]->Layout().WorldPosition();
    scenes.Drag(home, home + Vec2{0.f, -60.f});
    EXPECT_NE(lit[0]->Layout().WorldPosition(), home);  // it was carried
    scenes.Wait(0.5f);
    EXPECT_TRUE(lit[0]->IsDraggable());
    EXPECT_EQ(lit[0]->Layout().WorldPosition(), home);
    for (auto* slot : lit) {
      Platform::Node* spot = nullptr;
      for (auto* s : spots)
        if (s->m_id == slot->Id() && !s->GetNode()->ActiveSelf()) spot = s->GetNode();
      ASSERT_NE(spot, nullptr) << slot->Id();
      scenes.Drag(slot->Layout().WorldPosition(), spot->Rect().WorldPosition(), 12);
      if (section == 1 && slot == lit.back()) break;
      EXPECT_TRUE(spot->ActiveSelf()) << slot->Id();
      EXPECT_FALSE(slot->GetNode()->ActiveSelf()) << slot->Id();
    }
    scenes.Wait(1.2f);  // the shelf glides on
  }
  EXPECT_EQ(scenes.Plays("restock").size(), 8u);
  EXPECT_EQ(scenes.Plays("end_customer2").size(), 1u);
  EXPECT_EQ(Scene(), kNext);
}

TEST_F(ShelfScenesTest, ExpiredIsClearedIntoTheBinThenTheMapLoads) {
  Open("Expired");
  EXPECT_EQ(scenes.Plays("expired_food").size(), 1u);
  const std::string bin = "Canvas/Main/Expired/Bin";
  for (int section = 0; section < 2; ++section) {
    SCOPED_TRACE(section);
    Platform::Node* node = scenes.Find("Canvas/Main/Expired/Shelf/Section" + std::to_string(section));
    ASSERT_TRUE(node->ActiveSelf());
    std::vector<QGRRottenItem*> shown;
    for (auto* item : node->GetComponentsInChildren<QGRRottenItem>(true))
      if (item->GetNode()->ActiveSelf()) shown.push_back(item);
    ASSERT_EQ(shown.size(), 3u);
    // Dropped short of the bin it goes back to the shelf.
    const Vec2 home = shown[0]->Layout()->WorldPosition();
    scenes.Drag(home, home + Vec2{0.f, -150.f});
    EXPECT_NE(shown[0]->Layout()->WorldPosition(), home);  // it was carried
    scenes.Wait(0.5f);
    EXPECT_EQ(shown[0]->Layout()->WorldPosition(), home);
    for (auto* item : shown) {
      scenes.Drag(item->Layout()->WorldPosition(), scenes.At(bin), 12);
      if (section == 1 && item == shown.back()) break;
      EXPECT_EQ(item->GetNode()->Parent(), scenes.Find(bin));
    }
    scenes.Wait(1.2f);
  }
  EXPECT_EQ(scenes.Plays("item_drop").size(), 6u);
  EXPECT_EQ(Scene(), kNext);
}

}  // namespace

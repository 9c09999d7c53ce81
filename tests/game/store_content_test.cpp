// The store as it ships: every aisle-data template of the content folder, loaded through the
// game system the way the activities load it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "app/type_catalogue.h"
#include "audio/sfx_manager.h"
#include "core/engine.h"
#include "game/aisle_data.h"
#include "game/game_system.h"
#include "game/shipped_aisles.h"
#include "platform/log.h"
#include "support/framework/scene_world.h"

namespace Quillfern::Supermarket {
namespace {

bool IsPlainAscii(const std::string& id) {
  if (id.empty()) return false;
  for (unsigned char c : id)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

TEST(StoreContent, EveryShippedAisleLoadsWithPricedPicturedGroceries) {
  TestSupport::SceneWorld scenes;
  App::RegisterAllTypes(scenes.Registry());
  // The whole shipped content folder, Boot scene and global systems included.
  GameTest::WriteShippedContent(scenes);
  ASSERT_TRUE(scenes.Start());
  auto* game = Halvane::Core::HalvaneEngine::Instance()->GetSystem<QGRSystem>();
  ASSERT_NE(game, nullptr);

  const auto ids = GameTest::ShippedAisleIds();
  EXPECT_GE(ids.size(), 6u);
  Platform::LogCapture log;
  for (const std::string& id : ids) {
    SCOPED_TRACE("aisle " + id);
    QGRAisleData* aisle = game->GetAisleData(id);
    ASSERT_NE(aisle, nullptr);
    EXPECT_EQ(aisle->Id, id);
    EXPECT_NE(aisle->BgSprite, nullptr);
    EXPECT_NE(aisle->CustomerSprite, nullptr);
    // Each aisle scene puts at least eight groceries on its racks.
    EXPECT_GE(aisle->GroceryItems.size(), 8u);

    aisle->InitData();
    std::set<std::string> seen;
    for (const GroceryItemData& item : aisle->GroceryItems) {
      SCOPED_TRACE("grocery " + item.Id);
      EXPECT_TRUE(IsPlainAscii(item.Id));
      // Distinct even ignoring letter case: the activities match ids both ways.
      std::string lower = item.Id;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_TRUE(seen.insert(lower).second) << "repeated";
      EXPECT_NE(aisle->GetGroceryItem(item.Id), nullptr);
      EXPECT_GT(item.Price, 0);
      // A grocery for a child's pretend shop: never more than a hundred dollars.
      EXPECT_LT(item.Price, 10000);
      EXPECT_NE(item.Sprite, nullptr);
      // Tapped, it says its name: a voice of the sound manifest.
      EXPECT_FALSE(item.SfxName.empty());
      ASSERT_NE(game->SfxManager(), nullptr);
      EXPECT_TRUE(game->SfxManager()->AudioClips().contains(item.SfxName)) << item.SfxName;
    }
  }
  EXPECT_EQ(game->AisleDatas().size(), ids.size());
  // Loading every aisle of the store logged no problem.
  for (const auto& entry : log.Entries())
    EXPECT_NE(entry.level, Platform::LogLevel::Error) << entry.text;
}

}  // namespace
}  // namespace Quillfern::Supermarket

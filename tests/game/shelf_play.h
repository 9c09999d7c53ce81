#pragma once
// The shipped shelf activities played as a child plays them, for the tests that pass through
// them: "Restock" filled section by section from the crate, "Expired" cleared into the bin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/checkout_scene.h"
#include "game/restock_mode.h"
#include "game/rotten_mode.h"

namespace ShelfTest {

// In each of the two sections a miss first (the product goes back to the crate), then every
// lit product onto its empty spot; the shelf glides on after each.
inline void PlayRestock(CheckoutTest::GameScenes& game) {
  using namespace Quillfern::Supermarket;
  const auto slots = game.world.World().FindAll<QGRInventoryItem>(true);
  const auto spots = game.world.World().FindAll<QGRRestockItem>(true);
  for (int section = 0; section < 2; ++section) {
    SCOPED_TRACE("section " + std::to_string(section));
    std::vector<QGRInventoryItem*> lit;
    for (auto* slot : slots)
      if (slot->GetNode()->ActiveSelf() && slot->IsDraggable()) lit.push_back(slot);
    ASSERT_EQ(lit.size(), 4u);
    const Platform::Vec2 home = lit[0]->Layout().WorldPosition();
    game.Drag(home, home + Platform::Vec2{0.f, -60.f});
    EXPECT_NE(lit[0]->Layout().WorldPosition(), home);  // it was carried
    game.Seconds(0.5f);
    EXPECT_TRUE(lit[0]->IsDraggable());
    EXPECT_EQ(lit[0]->Layout().WorldPosition(), home);
    for (auto* slot : lit) {
      Platform::Node* spot = nullptr;
      for (auto* s : spots)
        if (s->m_id == slot->Id() && !s->GetNode()->ActiveSelf()) spot = s->GetNode();
      ASSERT_NE(spot, nullptr) << slot->Id();
      game.Drag(slot->Layout().WorldPosition(), spot->Rect().WorldPosition());
      if (section == 1 && slot == lit.back()) break;  // the last one ends the scene
      EXPECT_TRUE(spot->ActiveSelf()) << slot->Id();
      EXPECT_FALSE(slot->GetNode()->ActiveSelf()) << slot->Id();
    }
    game.Seconds(1.2f);  // the shelf glides on
  }
}

// In each of the two sections a product dropped short of the bin first (it goes back to the
// shelf), then every old product into the bin.
inline void PlayExpired(CheckoutTest::GameScenes& game) {
  using namespace Quillfern::Supermarket;
  const std::string bin = "Canvas/Main/Expired/Bin";
  for (int section = 0; section < 2; ++section) {
    SCOPED_TRACE("section " + std::to_string(section));
    Platform::Node* node = game.Find("Canvas/Main/Expired/Shelf/Section" + std::to_string(section));
    ASSERT_TRUE(node->ActiveSelf());
    std::vector<QGRRottenItem*> shown;
    for (auto* item : node->GetComponentsInChildren<QGRRottenItem>(true))
      if (item->GetNode()->ActiveSelf()) shown.push_back(item);
    ASSERT_EQ(shown.size(), 3u);
    const Platform::Vec2 home = shown[0]->Layout()->WorldPosition();
    game.Drag(home, home + Platform::Vec2{0.f, -150.f});
    EXPECT_NE(shown[0]->Layout()->WorldPosition(), home);  // it was carried
    game.Seconds(0.5f);
    EXPECT_EQ(shown[0]->Layout()->WorldPosition(), home);
    for (auto* item : shown) {
      game.Drag(item->Layout()->WorldPosition(), game.At(bin));
      if (section == 1 && item == shown.back()) break;
      EXPECT_EQ(item->GetNode()->Parent(), game.Find(bin));
    }
    game.Seconds(1.2f);
  }
}

}  // namespace ShelfTest

#pragma once
// What an aisle holds: its groceries with pictures and prices, and the pictures the checkout
// scenes show for it. One script per aisle-data template ("aisledata/<id>").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/node_script.h"
#include "platform/sprite.h"

namespace Quillfern::Supermarket {

struct GroceryItemData {
  std::string Id;
  const Platform::Sprite* Sprite = nullptr;
  std::int32_t Price = 0;  // cents
  std::string SfxName;     // its spoken name; empty: none

  void Reflect(Platform::FieldVisitor& v);
};

class QGRAisleData : public Platform::NodeScript {
 public:
  // Indexes the groceries by id, stopping at the first id already indexed.
  void InitData();
  // Exact lookup; null when the aisle has no such grocery (or InitData has not run).
  const GroceryItemData* GetGroceryItem(const std::string& id) const;
  // The first grocery whose id equals `id` ignoring letter case; -1 when there is none.
  int GetGroceryItemIndex(const std::string& id) const;
  // `count` distinct groceries drawn at random, never `exception` when it names one.
  std::vector<GroceryItemData> GetRandomGroceryItems(int count, const std::string& exception) const;

  void Reflect(Platform::FieldVisitor& v) override;

  std::string Id;
  const Platform::Sprite* BgSprite = nullptr;
  const Platform::Sprite* CustomerSprite = nullptr;
  std::vector<GroceryItemData> GroceryItems;

 private:
  std::map<std::string, GroceryItemData> m_items;
};

// The game's small shared helpers.
struct Util {
  // `total`, a string of digits, as a dollar amount of `max` digits padded with zeros on the
  // left; the cents are always the last two digits.
  static std::string GetDisplayTotal(const std::string& total, int max);
  // A random point of the flat ellipse area.x wide and area.y / 5 high around the origin.
  static Platform::Vec2 GetRandomPos(Platform::Vec2 area);
  // The `index`th place of a grid of `columns` cells of `cell` size, centred on the origin and
  // filled row by row from the top; after a full grid of `rows` rows the next one lies a little
  // aside, so that no two places coincide.
  static Platform::Vec2 GetSpreadPos(int index, Platform::Vec2 cell, int columns, int rows);
};

}  // namespace Quillfern::Supermarket

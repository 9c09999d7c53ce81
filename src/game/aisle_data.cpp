/*
 * Looks up an aisle's groceries, draws random ones, and works out price texts and places on the
 * screen. InitData copies the list into a map that the exact lookup reads; the index search and
 * the random draw read the list itself and work without it.
 */
#include "game/aisle_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "util/math_extensions.h"
#include "util/string_ext.h"

namespace Quillfern::Supermarket {

void GroceryItemData::Reflect(Platform::FieldVisitor& v) {
  v("Id", Id);
  v("Sprite", Sprite);
  v("Price", Price);
  v("SfxName", SfxName);
}

void QGRAisleData::Reflect(Platform::FieldVisitor& v) {
  v("Id", Id);
  v("BgSprite", BgSprite);
  v("CustomerSprite", CustomerSprite);
  v("GroceryItems", GroceryItems);
}

void QGRAisleData::InitData() {
  for (const GroceryItemData& item : GroceryItems) {
    // With the list unchanged, a second call stops at the first grocery and changes nothing.
    if (m_items.count(item.Id)) break;
    m_items.emplace(item.Id, item);
  }
}

// The pointer leads to the map's own copy, so later changes to GroceryItems do not reach it.
const GroceryItemData* QGRAisleData::GetGroceryItem(const std::string& id) const {
  const auto found = m_items.find(id);
  return found == m_items.end() ? nullptr : &found->second;
}

int QGRAisleData::GetGroceryItemIndex(const std::string& id) const {
  for (std::size_t i = 0; i < GroceryItems.size(); ++i)
    if (Halvane::StringExt::IsEqual(GroceryItems[i].Id, id)) return static_cast<int>(i);
  return -1;
}

std::vector<GroceryItemData> QGRAisleData::GetRandomGroceryItems(
    int count, const std::string& exception) const {
  std::vector<int> excluded;
  // An exception that names no grocery excludes nothing, and the draw goes over the whole list.
  if (!exception.empty()) {
    const int index = GetGroceryItemIndex(exception);
    if (index >= 0) excluded.push_back(index);
  }
  const auto indices = Halvane::MathExtensions::GetUniqueRandomValue(
      0, static_cast<int>(GroceryItems.size()), count, excluded);
  std::vector<GroceryItemData> out;
  out.reserve(indices.size());
  for (int index : indices) out.push_back(GroceryItems[static_cast<std::size_t>(index)]);
  return out;
}

// With max 5, "250" gives 2, 5, 0 and then two zeros in front: 00250, shown as $002.50.
std::string Util::GetDisplayTotal(const std::string& total, int max) {
  std::string digits;
  for (int i = 0; i < max; ++i) {
    if (static_cast<std::size_t>(i) < total.size())
      digits.push_back(total[static_cast<std::size_t>(i)]);
    else
      digits.insert(digits.begin(), '0');
  }
  // Before the last two digits, so that wide amounts still read as dollars and cents.
  if (max >= 3)
    digits.insert(digits.size() - 2, ".");
  else if (!digits.empty())
    digits.insert(1, ".");
  return "$" + digits;
}

Platform::Vec2 Util::GetRandomPos(Platform::Vec2 area) {
  Halvane::RandomGenerator random = Halvane::MathExtensions::GetRandom();
  // Uniform over the unit disc: the radius goes with the square root of a uniform draw.
  const float radius = static_cast<float>(std::sqrt(random.NextDouble()));
  const float angle = static_cast<float>(random.NextDouble() * 2.0 * std::numbers::pi);
  return {radius * std::cos(angle) * area.x, radius * std::sin(angle) * area.y / 5.f};
}

Platform::Vec2 Util::GetSpreadPos(int index, Platform::Vec2 cell, int columns, int rows) {
  // At least one column and one row, or the remainder and division below would divide by zero.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  index = std::max(index, 0);
  // With 3 columns, 2 rows and cells of 100 by 80, index 4 lands at (0, -40). Index 6 starts the
  // second layer: its base (-100, 40) moves a quarter cell right and down, to (-75, 20).
  const int inGrid = index % (columns * rows);
  const int layer = index / (columns * rows);
  const float col = static_cast<float>(inGrid % columns) - static_cast<float>(columns - 1) * 0.5f;
  const float row = static_cast<float>(rows - 1) * 0.5f - static_cast<float>(inGrid / columns);
  const float shift = static_cast<float>(layer) * 0.25f;
  return {(col + shift) * cell.x, (row - shift) * cell.y};
}

}  // namespace Quillfern::Supermarket

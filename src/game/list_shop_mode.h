#pragma once
// The list-shop scene: an aisle in segments whose racks fill a picture list. Only listed
// groceries go into the cart, each crossing its picture off; when the first segment's share is
// done the aisle glides on to the next. The trip ends as any aisle's does.
#include <optional>
#include <string>
#include <vector>

#include "game/shopping_mode.h"
#include "platform/node_script.h"
#include "util/linear_glide.h"

namespace Platform {
class Image;
struct Sprite;
}  // namespace Platform

namespace Quillfern::Supermarket {

class QGRListShop;

// One picture of the list.
class QGRListShopInventoryItem : public Platform::NodeScript {
 public:
  void SetData(const std::string& id, const Platform::Sprite* sprite);
  void Show(bool flag);
  void Reflect(Platform::FieldVisitor& v) override;

  const std::string& Id() const { return m_id; }
  void SetId(std::string id) { m_id = std::move(id); }

  Platform::Image* m_image = nullptr;  // configured; the node's own image when unset

 private:
  std::string m_id;
};

// The shopping list: its entries in tree order, filled segment after segment.
class QGRListShopInventory : public Platform::NodeScript {
 public:
  void InitInventory();
  void OnSetInventory(const std::string& id, const Platform::Sprite* sprite);
  bool Contains(const std::string& id) const;
  // Crosses off (hides and forgets) the first entry of that grocery.
  void OnCarted(const std::string& id);
  int Count() const { return static_cast<int>(m_items.size()); }

 private:
  std::vector<QGRListShopInventoryItem*> m_items;
  int m_cur = 0;
};

// A segment of the aisle: draws which of its racks go on the list.
class QGRListShopSegment : public Platform::NodeScript {
 public:
  void InitSegment(QGRListShop* controller);
  void Show(bool flag);
  void Reflect(Platform::FieldVisitor& v) override;

  const std::vector<std::string>& RemainingItems() const { return m_remainingItems; }

  int m_maxItem = 4;  // configured: list entries this segment adds

 private:
  QGRListShop* m_controller = nullptr;
  std::vector<QGRGroceryRack*> m_racks;
  std::vector<std::string> m_remainingItems;
};

class QGRListShop : public QGRGroceryMode {
 public:
  QGRListShop();

  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;
  void UpdateComponent(float dt) override;
  bool IsInCart(const IGroceryItem& item) override;

  void SetInventoryItem(const std::string& id);
  void SetNextSegment();

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  std::vector<QGRListShopSegment*> m_segments;
  QGRListShopInventory* m_inventory = nullptr;
  float m_segmentMovementRatio = 1.f;

 protected:
  std::string GetStartShopSoundId() override;

 private:
  static constexpr float kSegmentGlideTime = 2.f;
  // The next segment glides in when this many entries are left: the second half of a list
  // of two segments of four.
  static constexpr int kEntriesForNextSegment = 4;
  static constexpr float kListVoiceDelay = 2.4f;  // after "lets_shop" at 0.5 s

  int m_segmentIdx = 0;
  std::optional<Halvane::Generic::CLerp> m_lerperBg;
};

}  // namespace Quillfern::Supermarket

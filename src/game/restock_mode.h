#pragma once
// The restock scene: a long shelf in sections, each missing a few products that wait as dark
// silhouettes in a tray. The child drags the lit ones onto their spots; a full section glides
// the shelf on, the last one loads the next scene. A hand shows the way in the first section.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/timer.h"
#include "platform/node_script.h"
#include "pretend/component.h"
#include "util/linear_glide.h"

namespace Platform {
class Image;
class LayoutRect;
struct Sprite;
}  // namespace Platform
namespace Halvane::Audio {
class SfxManager;
}
namespace Halvane::Tween {
class CTweenScale;
}
namespace Halvane::UI {
class CGestureHandler;
struct SwipeEventData;
}  // namespace Halvane::UI

namespace Quillfern::Supermarket {

class QGRRestockMode;

// The hinting hand: glides from a product to where it goes, rests there as long again, and
// starts over until it is hidden.
class QGRHandPointer : public Platform::NodeScript {
 public:
  QGRHandPointer();
  ~QGRHandPointer() override;

  void InitHandPointer();
  // Hiding also forgets the move and the pulse.
  QGRHandPointer& Show(bool flag);
  // World positions.
  QGRHandPointer& Move(Platform::Vec2 from, Platform::Vec2 to, float duration);
  QGRHandPointer& Pulse();
  void UpdateHandPointer(float dt);

 private:
  Platform::LayoutRect* m_layoutRect = nullptr;
  std::optional<Halvane::Generic::CLerp> m_lerper;
  std::unique_ptr<Halvane::Tween::CTweenScale> m_tweenPulse;
  std::optional<Halvane::Chrono::Timer> m_timerMoveDelay;
};

// A spot on the shelf for one product; shown with a twitch once it is filled.
class QGRRestockItem : public Platform::NodeScript {
 public:
  QGRRestockItem();
  ~QGRRestockItem() override;

  void InitRestockItem();
  void Show(bool flag);
  void UpdateRestockItem(float dt);
  // Centre at the image's world position, eight times its size: easy to hit for small hands.
  Platform::CenterRect Rect() const;
  const Platform::Sprite* Sprite() const;

  void Reflect(Platform::FieldVisitor& v) override;

  std::string m_id;  // configured: the product's id

 private:
  std::unique_ptr<Halvane::Tween::CTweenScale> m_tweenTwitch;
  Platform::Image* m_image = nullptr;
};

// A slot of the tray: a silhouette until its section is active, then a product to drag.
class QGRInventoryItem : public Platform::NodeScript {
 public:
  QGRInventoryItem();
  ~QGRInventoryItem() override;

  void InitInventoryItem(QGRRestockMode* controller);
  void SetData(const std::string& id, const Platform::Sprite* sprite);
  void Activate(bool flag);
  void Show(bool flag);
  void UpdateInventoryItem(float dt);

  bool IsDraggable() const { return m_isDraggable; }
  Platform::LayoutRect& Layout() const;
  const std::string& Id() const { return m_id; }

  void Reflect(Platform::FieldVisitor& v) override;

  Platform::Image* m_content = nullptr;  // configured: the product's picture

 private:
  void OnStartSwipe(const Halvane::UI::SwipeEventData& data);
  void OnSwiping(const Halvane::UI::SwipeEventData& data);
  void OnEndSwipe(const Halvane::UI::SwipeEventData& data);

  static constexpr float m_maxSize = 100.f;

  QGRRestockMode* m_controller = nullptr;
  std::optional<Halvane::Generic::CLerp> m_lerper;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_dragHandler;
  bool m_isDraggable = false;
  Platform::Vec2 m_posInit;
  std::string m_id;
};

// One section of the shelf: draws which of its spots are missing and checks the drops.
class QGRRestockSegment : public Platform::NodeScript {
 public:
  void InitRestockSegment(Halvane::Audio::SfxManager* sfxManager, QGRRestockMode* controller);
  void ActivateSegment();
  // True when the product landed on a free spot of its kind; `nextItem` is then the first spot
  // still to fill, null when the section is done.
  bool IsItemInSegment(const QGRInventoryItem& inventoryItem, QGRRestockItem*& nextItem);
  QGRRestockItem* GetFirstItem() const;
  void UpdateRestockSegment(float dt);
  bool HasRemaining() const { return !m_remainingItems.empty(); }

  void Reflect(Platform::FieldVisitor& v) override;

  int m_maxItem = 4;  // configured: products missing from this section

 private:
  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
  QGRRestockMode* m_controller = nullptr;
  std::vector<QGRRestockItem*> m_items;
  std::vector<QGRRestockItem*> m_remainingItems;
};

class QGRRestockMode : public Halvane::Pretend::PtdComponentBase,
                       public Halvane::Pretend::IUpdateableComponent {
 public:
  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;
  void UpdateComponent(float dt) override;

  // False when every slot of the tray is taken already.
  bool SetInventoryItem(const std::string& id, const Platform::Sprite* sprite);
  void ActivateInventoryItem(const std::string& id);
  void OnDragStartInventory(const QGRInventoryItem& item);
  bool IsInSegment(const QGRInventoryItem& item);
  void OnSegmentDone();

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  Platform::LayoutRect* m_bgGroup = nullptr;
  QGRHandPointer* m_pointer = nullptr;
  std::vector<QGRRestockSegment*> m_segments;
  std::string m_toSceneOnDone;
  float m_segmentMovementRatio = 1.f;
  std::string m_sfxPickUp;  // heard when a product is picked up from the tray; empty: none

 private:
  void ActivateCurSegment();
  // The hand glides from the tray's product for `restockItem` (not `justPlaced`) to its spot.
  void MovePointer(const QGRRestockItem& restockItem, const QGRInventoryItem* justPlaced);

  static constexpr float m_durationMovePointer = 1.f;

  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
  std::vector<QGRInventoryItem*> m_inventories;
  int m_inventoryIdx = 0;
  int m_segmentIdx = 0;
  std::optional<Halvane::Generic::CLerp> m_lerperBg;
  std::optional<Halvane::Chrono::Timer> m_timerDone;  // the celebration, then the next scene
  float m_moveLimitX = 0.f;
};

}  // namespace Quillfern::Supermarket

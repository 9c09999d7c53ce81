#pragma once
// The self-checkout: the cart's groceries lie in a heap; the child drags each onto the scanner
// glass, from where it rides the conveyor, is scanned and leaves. After the last one the
// payment pad asks for the sum of their prices.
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
class NodeTemplate;
struct Sprite;
}  // namespace Platform
namespace Halvane::Audio {
class SfxManager;
}
namespace Halvane::UI {
class CGestureHandler;
}

namespace Quillfern::Supermarket {

class QGRSystem;
class QGRPayment;
class QGRScannerItem;
struct GroceryItemData;

class QGRScannerMode : public Halvane::Pretend::PtdComponentActive,
                       public Halvane::Pretend::IUpdateableComponent {
 public:
  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;
  void UpdateComponent(float dt) override;
  void PopulateItems(const GroceryItemData& itemData);
  // On the glass: the drop and, 1.5 s later, the scan are heard.
  bool IsItemOnScanner(const QGRScannerItem& item);
  void OnItemScanned(QGRScannerItem* item);
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::Image* m_bg = nullptr;
  Platform::Image* m_customer = nullptr;
  const Platform::NodeTemplate* m_templateItem = nullptr;
  Platform::LayoutRect* m_dropArea = nullptr;
  Platform::LayoutRect* m_cartArea = nullptr;
  QGRPayment* m_payment = nullptr;

  static constexpr const char* m_tweenIdle = "idle";

  const std::vector<QGRScannerItem*>& Items() const { return m_items; }
  int Total() const { return m_total; }
  // Where the next grocery in the heap, or past the scanner, lies: each its own place, so
  // that none hides another.
  static Platform::Vec2 HeapSlot(int index);
  int TakeEndSlot() { return m_endSlots++; }

 private:
  QGRSystem* m_system = nullptr;
  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
  std::vector<QGRScannerItem*> m_items;  // not yet scanned
  int m_total = 0;                       // cents
  int m_endSlots = 0;                    // groceries already sent past the scanner
};

class QGRScannerItem : public Platform::NodeScript {
 public:
  QGRScannerItem();
  ~QGRScannerItem() override;

  void InitScannerItem(QGRScannerMode* controller, std::string id, const Platform::Sprite* sprite,
                       Platform::Vec2 pos);
  void UpdateScannerItem(float dt);
  Platform::CenterRect Rect() const;
  bool IsDraggable() const { return m_isDraggable; }
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::Image* m_content = nullptr;
  Platform::Vec2 m_posConveyorStart;
  Platform::Vec2 m_posConveyorMid;
  Platform::Vec2 m_posConveyorEnd;
  std::string Id;

  static constexpr float m_durationMove = 0.5f;
  static constexpr float m_durationScan = 1.5f;

 private:
  void OnStartSwipe();
  void OnSwiping(Platform::Vec2 delta);
  void OnEndSwipe();
  void GlideTo(Platform::Vec2 to);
  // The scanner, moved left on very wide screens.
  Platform::Vec2 ScannerPoint() const;

  QGRScannerMode* m_controller = nullptr;
  Platform::LayoutRect* m_layoutRect = nullptr;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_dragHandler;
  bool m_isDraggable = false;
  std::optional<Halvane::Generic::CLerp> m_lerper;
  Platform::Vec2 m_posInit;
  Platform::Vec2 m_endOffset;  // its own place at the end of the conveyor
  std::optional<Halvane::Chrono::Timer> m_timerToEnd;
  std::optional<Halvane::Chrono::Timer> m_timerToEnded;
};

}  // namespace Quillfern::Supermarket

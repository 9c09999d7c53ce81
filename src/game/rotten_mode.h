#pragma once
// The expired-food scene: a long shelf in sections; in each, a few spoiled products pulse and
// the child drags them into the bin while a hand shows the way. A clear section glides the
// shelf on; after the last one the next scene loads.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/timer.h"
#include "platform/node_script.h"
#include "pretend/component.h"
#include "util/linear_glide.h"

namespace Platform {
class LayoutRect;
}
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

class QGRHandPointer;
class QGRRottenMode;
class QGRRottenSegment;

class QGRRottenItem : public Platform::NodeScript {
 public:
  QGRRottenItem();
  ~QGRRottenItem() override;

  void InitRottenItem(QGRRottenSegment* controller);
  void UpdateRottenItem(float dt);
  // Off leaves the product at whatever scale the pulse had reached.
  void SetPulse(bool flag);

  bool IsDraggable() const { return m_isDraggable; }
  Platform::LayoutRect* Layout() const { return m_layout; }

 private:
  void OnStartSwipe(const Halvane::UI::SwipeEventData& data);
  void OnSwiping(const Halvane::UI::SwipeEventData& data);
  void OnEndSwipe(const Halvane::UI::SwipeEventData& data);

  Platform::Vec2 m_posInit;
  QGRRottenSegment* m_controller = nullptr;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_dragHandler;
  std::optional<Halvane::Generic::CLerp> m_lerper;
  bool m_isDraggable = false;
  std::unique_ptr<Halvane::Tween::CTweenScale> m_tweenPulse;
  std::unique_ptr<Halvane::Tween::CTweenScale> m_tweenScale;
  Platform::LayoutRect* m_layout = nullptr;
};

class QGRRottenSegment : public Platform::NodeScript {
 public:
  void InitRottenSegment(Halvane::Audio::SfxManager* sfxManager, QGRRottenMode* controller,
                         Platform::LayoutRect* trashArea, QGRHandPointer* pointer);
  void UpdateRottenSegment(float dt);
  // True when the product was dropped on the bin; it then belongs to the bin.
  bool IsItemTrashed(QGRRottenItem& item);
  // Hints from the first product still on the shelf to the bin.
  void MovePointer();
  void OnItemStartDrag(const QGRRottenItem& item);
  bool HasRemaining() const { return !m_remainingRottens.empty(); }

  void Reflect(Platform::FieldVisitor& v) override;

  int m_maxItem = 0;  // configured: spoiled products shown in this section

 private:
  std::vector<QGRRottenItem*> m_rottenItems;
  std::vector<QGRRottenItem*> m_remainingRottens;
  QGRRottenMode* m_controller = nullptr;
  Platform::LayoutRect* m_trashArea = nullptr;
  QGRHandPointer* m_pointer = nullptr;
  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
};

class QGRRottenMode : public Halvane::Pretend::PtdComponentBase,
                      public Halvane::Pretend::IUpdateableComponent {
 public:
  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;
  void UpdateComponent(float dt) override;
  void OnSegmentDone();

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  Platform::LayoutRect* m_bgGroup = nullptr;
  Platform::LayoutRect* m_trashArea = nullptr;
  std::vector<QGRRottenSegment*> m_segments;
  QGRHandPointer* m_handPointer = nullptr;
  std::string m_toSceneOnDone;
  float m_segmentMovementRatio = 1.f;
  std::string m_sfxPickUp;  // heard when a product is picked up; empty: none

 private:
  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
  std::deque<QGRRottenSegment*> m_queueSegments;
  std::optional<Halvane::Generic::CLerp> m_lerperBg;
  std::optional<Halvane::Chrono::Timer> m_timerDone;  // the celebration, then the next scene
  float m_moveLimitX = 0.f;
};

}  // namespace Quillfern::Supermarket

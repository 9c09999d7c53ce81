#pragma once
// Node scripts moved by the finger: a wide strip that scrolls horizontally within limits
// from the screen width, and a node that can be dragged anywhere.
#include <memory>

#include "platform/math.h"
#include "platform/node_script.h"
#include "ui/gesture_handler.h"

namespace Halvane::UI {

class UIScrollable : public Platform::NodeScript {
 public:
  void Start() override;
  // Lays the limits out again whenever the root's width changes (the first frame included).
  void Update(float dt) override;

  // The strip stops where the finger leaves it: start and end change nothing.
  void OnStartSwipe(const SwipeEventData& /*ev*/) {}
  void OnSwiping(const SwipeEventData& ev);
  void OnEndSwipe(const SwipeEventData& /*ev*/) {}

  float Left() const { return m_left; }
  float Right() const { return m_right; }

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured: the content whose width sets the limits.
  Platform::LayoutRect* m_reference = nullptr;

 private:
  void ComputeLimits();

  Platform::LayoutRect* m_layoutRect = nullptr;
  Platform::LayoutRect* m_rootTransform = nullptr;
  std::unique_ptr<CGestureHandler> m_swipeHandler;
  bool m_hasLimits = false;
  float m_rootWidth = 0.f;
  float m_left = 0.f;
  float m_right = 0.f;
  Platform::Vec2 m_delta{};
};

class UIDraggable : public Platform::NodeScript {
 public:
  void Awake() override;

  void OnStartSwipe(const SwipeEventData& ev);
  void OnSwiping(const SwipeEventData& ev);

 private:
  std::unique_ptr<CGestureHandler> m_gestureHandler;
  Platform::LayoutRect* m_layoutRect = nullptr;
};

}  // namespace Halvane::UI

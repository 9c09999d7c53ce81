#include "ui/scroll_widgets.h"

#include <cmath>

#include "platform/log.h"
#include "platform/ui_components.h"
#include "util/layout_ext.h"
#include "util/math_extensions.h"

namespace Halvane::UI {

void UIScrollable::Start() {
  m_layoutRect = &Rect();
  m_rootTransform = &Platform::CanvasRootOf(*GetNode())->Rect();
  m_swipeHandler = std::make_unique<CGestureHandler>(*GetNode());
  m_swipeHandler->SetDraggable();
  m_swipeHandler->OnStartSwipeListeners.Add(this, 0,
                                            [this](const SwipeEventData& ev) { OnStartSwipe(ev); });
  m_swipeHandler->OnSwipingListeners.Add(this, 0,
                                         [this](const SwipeEventData& ev) { OnSwiping(ev); });
  m_swipeHandler->OnEndSwipeListeners.Add(this, 0,
                                          [this](const SwipeEventData& ev) { OnEndSwipe(ev); });
}

void UIScrollable::Update(float /*dt*/) {
  if (!m_rootTransform) return;
  const float width = m_rootTransform->Width();
  // The flag forces the first layout even if the width is close to the initial 0.
  if (m_hasLimits && Approximately(width, m_rootWidth)) return;
  m_hasLimits = true;
  // Stored before the limits are computed, so a missing reference is logged once per width change
  // and not every frame.
  m_rootWidth = width;
  ComputeLimits();
}

void UIScrollable::ComputeLimits() {
  if (!m_reference) {
    Platform::Log::Error("UIScrollable " + GetNode()->Path() + ": no reference to scroll");
    return;
  }
  // Half the width difference is the travel to either side. For a reference 3000 wide at x = 100
  // and a root 1000 wide, e is 1000, m_left 900 and m_right 1100.
  const float e = std::fabs(m_reference->Width() - m_rootWidth) / 2.f;
  const float x = m_reference->AnchoredPosition().x;
  m_left = e - x;
  m_right = e + x;
  Platform::Vec2 pos = m_layoutRect->AnchoredPosition();
  // Each new layout puts the strip back at its upper limit, whatever its scroll position was.
  pos.x = m_left;
  m_layoutRect->SetAnchoredPosition(pos);
}

void UIScrollable::OnSwiping(const SwipeEventData& ev) {
  if (!m_layoutRect) return;
  m_delta = LayoutRectExtensions::GetScaledPos(*m_layoutRect, ev.Delta);
  Platform::Vec2 pos = m_layoutRect->AnchoredPosition();
  // m_right is a distance, hence the minus sign: with the limits 900 and 1100, x stays between
  // -1100 and 900.
  pos.x = MathExtensions::Clamp(pos.x + m_delta.x, -m_right, m_left);
  m_layoutRect->SetAnchoredPosition(pos);
}

void UIScrollable::Reflect(Platform::FieldVisitor& v) { v("m_reference", m_reference); }

void UIDraggable::Awake() {
  m_layoutRect = &Rect();
  m_gestureHandler = std::make_unique<CGestureHandler>(*GetNode());
  m_gestureHandler->SetDraggable();
  m_gestureHandler->OnStartSwipeListeners.Add(
      this, 0, [this](const SwipeEventData& ev) { OnStartSwipe(ev); });
  m_gestureHandler->OnSwipingListeners.Add(this, 0,
                                           [this](const SwipeEventData& ev) { OnSwiping(ev); });
}

void UIDraggable::OnStartSwipe(const SwipeEventData& /*ev*/) { GetNode()->SetAsLastSibling(); }

void UIDraggable::OnSwiping(const SwipeEventData& ev) {
  if (!m_layoutRect) return;
  LayoutRectExtensions::SetScaledPos(*m_layoutRect, ev.Delta);
}

}  // namespace Halvane::UI

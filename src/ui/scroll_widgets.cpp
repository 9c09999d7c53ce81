#include "ui/scroll_widgets.h"

#include <cmath>

#include "platform/log.h"
#include "ui/root_scale.h"
#include "util/math_extensions.h"

namespace Halvane::UI {

void UIScrollable::Start() {
  m_layoutRect = &Rect();
  m_rootTransform = &RootOf(Rect());
}

void UIScrollable::Update(float /*dt*/) {
  if (!m_rootTransform) return;
  const float width = m_rootTransform->Width();
  if (m_hasLimits && Approximately(width, m_rootWidth)) return;
  m_hasLimits = true;
  m_rootWidth = width;
  ComputeLimits();
}

void UIScrollable::ComputeLimits() {
  if (!m_reference) {
    Platform::Log::Error("UIScrollable " + GetNode()->Path() + ": no reference to scroll");
    return;
  }
  const float e = std::fabs(m_reference->Width() - m_rootWidth) / 2.f;
  const float x = m_reference->AnchoredPosition().x;
  m_left = e - x;
  m_right = e + x;
  Platform::Vec2 pos = m_layoutRect->AnchoredPosition();
  pos.x = m_left;
  m_layoutRect->SetAnchoredPosition(pos);
}

void UIScrollable::OnSwiping(Platform::Vec2 delta) {
  if (!m_layoutRect) return;
  m_delta = ScaledByRoot(*m_layoutRect, delta);
  Platform::Vec2 pos = m_layoutRect->AnchoredPosition();
  pos.x = MathExtensions::Clamp(pos.x + m_delta.x, -m_right, m_left);
  m_layoutRect->SetAnchoredPosition(pos);
}

void UIScrollable::Reflect(Platform::FieldVisitor& v) { v("m_reference", m_reference); }

void UIDraggable::Awake() { m_layoutRect = &Rect(); }

void UIDraggable::OnStartSwipe(Platform::Vec2 /*delta*/) { GetNode()->SetAsLastSibling(); }

void UIDraggable::OnSwiping(Platform::Vec2 delta) {
  if (!m_layoutRect) return;
  m_layoutRect->SetAnchoredPosition(m_layoutRect->AnchoredPosition() +
                                    ScaledByRoot(*m_layoutRect, delta));
}

}  // namespace Halvane::UI

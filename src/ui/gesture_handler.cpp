#include "ui/gesture_handler.h"

#include <algorithm>
#include <cmath>

#include "platform/node.h"
#include "platform/ui_components.h"
#include "util/scene_node_ext.h"

namespace Halvane::UI {

using Platform::PointerEventData;
using Platform::PointerEventKind;

namespace {

// Each comparison counts as 1 or 0: for -3 this is 0 - 1 = -1, and zero gives 0.
int Sign(float v) { return (v > 0.f) - (v < 0.f); }

// Identities of the handler's relay subscriptions.
enum Method { kTap, kBeginDrag, kDragging, kEndDrag, kPointerUp, kPointerDown };

}  // namespace

SwipeAxis SwipeEventData::Axis() const {
  return std::fabs(Delta.x) > std::fabs(Delta.y) ? SwipeAxis::Horizontal : SwipeAxis::Vertical;
}

// Delta (3, -8) is vertical because 8 > 3, and its negated sign gives 1, which is down.
int SwipeEventData::Direction() const {
  if (std::fabs(Delta.x) > std::fabs(Delta.y)) return Sign(Delta.x);
  return -Sign(Delta.y);
}

CGestureHandler::CGestureHandler(Platform::Node& sceneNode)
    : m_inputRelay(sceneNode.GetComponent<Platform::InputRelay>()) {
  if (!m_inputRelay) m_inputRelay = sceneNode.AddComponent<Platform::InputRelay>();
}

void CGestureHandler::Subscribe(PointerEventKind kind, int method,
                                void (CGestureHandler::*handler)(const PointerEventData&)) {
  InputRelayExt::AddRelayListener(
      *m_inputRelay, kind,
      {this, method, [this, handler](const PointerEventData& d) { (this->*handler)(d); }});
}

void CGestureHandler::SetTappable() {
  Subscribe(PointerEventKind::Click, kTap, &CGestureHandler::OnTap);
}

void CGestureHandler::SetDraggable() {
  Subscribe(PointerEventKind::BeginDrag, kBeginDrag, &CGestureHandler::OnBeginDrag);
  Subscribe(PointerEventKind::Drag, kDragging, &CGestureHandler::OnDragging);
  Subscribe(PointerEventKind::EndDrag, kEndDrag, &CGestureHandler::OnEndDrag);
}

void CGestureHandler::SetPressable() {
  Subscribe(PointerEventKind::PointerUp, kPointerUp, &CGestureHandler::OnPointerUp);
  Subscribe(PointerEventKind::PointerDown, kPointerDown, &CGestureHandler::OnPointerDown);
}

// Listeners get the time of this tick, not the total; the total goes out once, when the pointer is
// released.
void CGestureHandler::UpdateHandler(float dt) {
  if (!m_onDown) return;
  m_pressTime += dt;
  OnPressingListeners.Invoke(dt);
}

bool CGestureHandler::Accepts(const PointerEventData& data, bool claim) {
  if (std::find(m_refused.begin(), m_refused.end(), data.pointerId) != m_refused.end())
    return false;
  if (m_pointerId == kNoPointer) {
    if (claim) m_pointerId = data.pointerId;
    return true;
  }
  if (m_pointerId == data.pointerId) return true;
  m_refused.push_back(data.pointerId);
  return false;
}

void CGestureHandler::Forget(int pointerId) { std::erase(m_refused, pointerId); }

void CGestureHandler::ReleaseWhenDone() {
  if (!m_isSwiping && !m_onDown) m_pointerId = kNoPointer;
}

void CGestureHandler::OnTap(const PointerEventData& data) {
  const bool accepted = Accepts(data, false);
  // A click without a drag is the last this node hears of its finger's gesture.
  if (!data.dragging) Forget(data.pointerId);
  if (!accepted) return;
  // The platform sends the click of a release that ends a drag before the end of the drag.
  if (m_isSwiping) return;
  OnTapListeners.Invoke(data.position);
}

void CGestureHandler::OnBeginDrag(const PointerEventData& eventData) {
  if (!Accepts(eventData, true)) return;
  // The same finger begins again: the end of its last swipe never came (a lost release).
  if (m_isSwiping) OnEndSwipeListeners.Invoke(SwipeEventData({}, eventData.position));
  m_isSwiping = true;
  OnStartSwipeListeners.Invoke(SwipeEventData(eventData.delta, eventData.position));
}

void CGestureHandler::OnDragging(const PointerEventData& eventData) {
  if (!Accepts(eventData, false) || !m_isSwiping) return;
  OnSwipingListeners.Invoke(SwipeEventData(eventData.delta, eventData.position));
}

void CGestureHandler::OnEndDrag(const PointerEventData& eventData) {
  const bool accepted = Accepts(eventData, false);
  Forget(eventData.pointerId);
  if (!accepted || !m_isSwiping) return;
  OnEndSwipeListeners.Invoke(SwipeEventData(eventData.delta, eventData.position));
  m_isSwiping = false;
  ReleaseWhenDone();
}

void CGestureHandler::OnPointerUp(const PointerEventData& eventData) {
  if (!Accepts(eventData, false) || !m_onDown) return;
  m_onDown = false;
  const float total = m_pressTime;
  m_pressTime = 0.f;
  ReleaseWhenDone();
  OnEndPressListeners.Invoke(total);
}

void CGestureHandler::OnPointerDown(const PointerEventData& eventData) {
  // A finger that goes down begins a new gesture, whatever became of its last one.
  Forget(eventData.pointerId);
  if (!Accepts(eventData, true)) return;
  if (m_onDown) {
    // Down again without coming up: the release was lost, and so was the swipe's end.
    if (m_isSwiping) OnEndSwipeListeners.Invoke(SwipeEventData({}, eventData.position));
    m_isSwiping = false;
    const float total = m_pressTime;
    m_pressTime = 0.f;
    OnEndPressListeners.Invoke(total);
  }
  m_onDown = true;
  OnStartPressListeners.Invoke();
}

}  // namespace Halvane::UI

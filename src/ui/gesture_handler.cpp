#include "ui/gesture_handler.h"

#include <cmath>

#include "platform/node.h"
#include "platform/ui_components.h"
#include "util/scene_node_ext.h"

namespace Halvane::UI {

using Platform::PointerEventData;
using Platform::PointerEventKind;

namespace {

int Sign(float v) { return (v > 0.f) - (v < 0.f); }

// Identities of the handler's relay subscriptions.
enum Method { kTap, kBeginDrag, kDragging, kEndDrag, kPointerUp, kPointerDown };

}  // namespace

SwipeAxis SwipeEventData::Axis() const {
  return std::fabs(Delta.x) > std::fabs(Delta.y) ? SwipeAxis::Horizontal : SwipeAxis::Vertical;
}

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

void CGestureHandler::UpdateHandler(float dt) {
  if (!m_onDown) return;
  m_pressTime += dt;
  OnPressingListeners.Invoke(dt);
}

void CGestureHandler::OnTap(const PointerEventData& data) {
  // The platform sends the click of a release that ends a drag before the end of the drag.
  if (m_isSwiping) return;
  OnTapListeners.Invoke(data.position);
}

void CGestureHandler::OnBeginDrag(const PointerEventData& eventData) {
  m_isSwiping = true;
  OnStartSwipeListeners.Invoke(SwipeEventData(eventData.delta, eventData.position));
}

void CGestureHandler::OnDragging(const PointerEventData& eventData) {
  OnSwipingListeners.Invoke(SwipeEventData(eventData.delta, eventData.position));
}

void CGestureHandler::OnEndDrag(const PointerEventData& eventData) {
  OnEndSwipeListeners.Invoke(SwipeEventData(eventData.delta, eventData.position));
  m_isSwiping = false;
}

void CGestureHandler::OnPointerUp(const PointerEventData&) {
  m_onDown = false;
  const float total = m_pressTime;
  m_pressTime = 0.f;
  OnEndPressListeners.Invoke(total);
}

void CGestureHandler::OnPointerDown(const PointerEventData&) {
  m_onDown = true;
  OnStartPressListeners.Invoke();
}

}  // namespace Halvane::UI

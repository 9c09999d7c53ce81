/*
 * Turns queued raw events into gestures and hands them to nodes. Dispatch drains the queue in
 * order; a press looks up its receiver once through ReceiverAt and stores it per pointer id, and
 * later moves and the release go to that stored receiver wherever the pointer is. Deliver is the
 * one place where receivers are called.
 */
#include "platform/input.h"

#include <algorithm>

#include "platform/ui_components.h"
#include "platform/world.h"

namespace Platform {

namespace {
// Takes the first enabled receiver in component order. A node whose receivers are all disabled
// counts as having none, so the search in ReceiverAt goes on to its parent.
PointerReceiver* ReceiverOn(Node& node) {
  for (const auto& c : node.Components())
    if (auto* r = dynamic_cast<PointerReceiver*>(c.get()); r && c->Enabled()) return r;
  return nullptr;
}
}  // namespace

Input::Input(World& world) : world_(world) {}

void Input::QueuePointerDown(int pointerId, Vec2 screen) {
  queue_.push_back({RawKind::Down, pointerId, screen, Key::S});
}
void Input::QueuePointerMove(int pointerId, Vec2 screen) {
  queue_.push_back({RawKind::Move, pointerId, screen, Key::S});
}
void Input::QueuePointerUp(int pointerId, Vec2 screen) {
  queue_.push_back({RawKind::Up, pointerId, screen, Key::S});
}
void Input::QueueKeyDown(Key key) { queue_.push_back({RawKind::Key, 0, {}, key}); }

bool Input::KeyWentDown(Key key) const {
  return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

Node* Input::HitAt(Vec2 screen) const {
  Node* hit = nullptr;
  ForEachInDrawOrder(world_, [&hit, screen](Node& n) {
    for (const auto& c : n.Components()) {
      auto* g = dynamic_cast<const Graphic*>(c.get());
      if (!g || !g->Enabled() || !g->RaycastTarget()) continue;
      if (!n.Rect().ContainsScreenPoint(screen)) continue;
      if (!RectMask::PointVisible(n, screen) || !CanvasGroup::EffectiveBlocksRaycasts(n)) continue;
      hit = &n;  // later in draw order is on top
      break;
    }
  });
  return hit;
}

// Only the ancestors of the topmost hit are searched. A raycast graphic without a receiver above
// it therefore swallows the pointer, even when a button lies beneath it.
Node* Input::ReceiverAt(Vec2 screen) const {
  for (Node* n = HitAt(screen); n; n = n->Parent())
    if (ReceiverOn(*n)) return n;
  return nullptr;
}

void Input::Deliver(Gesture& g, PointerEventKind kind, Vec2 position, Vec2 delta) {
  // An earlier event may have destroyed the node, so its handle is asked before the raw receiver
  // pointer is used.
  if (!g.receiver || !g.receiverNode.Alive()) return;
  PointerEventData data;
  data.pointerId = g.pointerId;
  data.position = position;
  data.delta = delta;
  data.pressPosition = g.pressPosition;
  data.dragging = g.dragging;
  g.receiver->OnPointerEvent(kind, data);
}

void Input::Dispatch() {
  keysThisFrame_.clear();
  // Taking the queue out first means that events queued by a receiver during this loop wait for
  // the next Dispatch.
  auto events = std::move(queue_);
  queue_.clear();
  for (const RawEvent& e : events) {
    switch (e.kind) {
      case RawKind::Key:
        keysThisFrame_.push_back(e.key);
        break;
      case RawKind::Down: {
        Gesture g;
        Node* receiverNode = ReceiverAt(e.position);
        if (receiverNode) {
          g.receiverNode = NodeHandle(receiverNode);
          g.receiver = ReceiverOn(*receiverNode);
        }
        g.pointerId = e.pointerId;
        g.pressPosition = g.lastPosition = e.position;
        // Stored even without a receiver; Deliver then drops the events. A second press with the
        // same id replaces the gesture, and the first one gets no release.
        gestures_[e.pointerId] = g;
        Deliver(gestures_[e.pointerId], PointerEventKind::PointerDown, e.position, {});
        break;
      }
      case RawKind::Move: {
        auto it = gestures_.find(e.pointerId);
        if (it == gestures_.end()) break;
        Gesture& g = it->second;
        const Vec2 delta = e.position - g.lastPosition;
        if (delta == Vec2{}) break;
        g.lastPosition = e.position;
        // The distance is measured from the press and must exceed the threshold. With 10, a move
        // from (0,0) to (6,8) is exactly 10 and stays a press; (6,9) starts a drag, sending
        // BeginDrag and then Drag with the same delta.
        if (!g.dragging && Distance(e.position, g.pressPosition) > dragThreshold_) {
          g.dragging = true;
          Deliver(g, PointerEventKind::BeginDrag, e.position, delta);
        }
        if (g.dragging) Deliver(g, PointerEventKind::Drag, e.position, delta);
        break;
      }
      case RawKind::Up: {
        auto it = gestures_.find(e.pointerId);
        if (it == gestures_.end()) break;
        Gesture g = it->second;
        gestures_.erase(it);
        const Vec2 delta = e.position - g.lastPosition;
        Deliver(g, PointerEventKind::PointerUp, e.position, delta);
        // Tested after PointerUp was delivered, so a node that its handler destroyed or covered
        // gets no click. Receiver nodes are compared, not hit graphics: releasing over another
        // child of the same button still clicks.
        if (g.receiverNode.Alive() && ReceiverAt(e.position) == g.receiverNode.Get())
          Deliver(g, PointerEventKind::Click, e.position, delta);
        if (g.dragging) Deliver(g, PointerEventKind::EndDrag, e.position, delta);
        break;
      }
    }
  }
}

}  // namespace Platform

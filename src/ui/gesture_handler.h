#pragma once
// Touch gestures of one scene node: the platform's pointer events for that node, turned into
// taps, swipes and presses for whoever listens. A tap that ends a swipe is not reported, and
// press time is counted in the owner's ticks; everything else is the platform's decision.
// A gesture belongs to the finger that began it: until that finger's press and swipe have
// both ended, every other finger's events on the node are ignored.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace Platform {
class InputRelay;
class Node;
}  // namespace Platform

namespace Halvane::UI {

enum class SwipeAxis : std::int32_t { Horizontal = 0, Vertical = 1 };

struct SwipeEventData {
  SwipeEventData(Platform::Vec2 delta, Platform::Vec2 pos) : Delta(delta), Pos(pos) {}

  // A tie, no movement included, is vertical.
  SwipeAxis Axis() const;
  // Sign of the larger movement; for vertical movement down is +1 and up is -1.
  int Direction() const;

  Platform::Vec2 Delta;  // since the previous pointer event, screen pixels
  Platform::Vec2 Pos;    // screen pixels
};

// Callbacks called in the order they were added. A callback's identity is its (owner, method)
// pair, so that a user can take out what it put in.
template <class... Args>
class ListenerList {
 public:
  struct Listener {
    const void* owner = nullptr;
    int method = 0;
    std::function<void(Args...)> callback;
  };

  // An equal listener that is there already is taken out first.
  void Add(const void* owner, int method, std::function<void(Args...)> callback) {
    Remove(owner, method);
    m_listeners.push_back({owner, method, std::move(callback)});
  }
  void Remove(const void* owner, int method) {
    std::erase_if(m_listeners,
                  [&](const Listener& l) { return l.owner == owner && l.method == method; });
  }
  std::size_t Count() const { return m_listeners.size(); }
  // Over a copy: a listener may add or remove listeners while the list is called.
  void Invoke(Args... args) const {
    const auto snapshot = m_listeners;
    for (const Listener& l : snapshot)
      if (l.callback) l.callback(args...);
  }

 private:
  std::vector<Listener> m_listeners;
};

using OnTap = ListenerList<Platform::Vec2>;
using OnStartSwipe = ListenerList<const SwipeEventData&>;
using OnSwiping = ListenerList<const SwipeEventData&>;
using OnEndSwipe = ListenerList<const SwipeEventData&>;
using OnStartPress = ListenerList<>;
using OnPressing = ListenerList<float>;
using OnEndPress = ListenerList<float>;

class CGestureHandler {
 public:
  // Uses the node's input relay, adding one when the node has none.
  explicit CGestureHandler(Platform::Node& sceneNode);
  CGestureHandler(const CGestureHandler&) = delete;
  CGestureHandler& operator=(const CGestureHandler&) = delete;

  // Each subscribes once, however often it is called.
  void SetTappable();
  void SetDraggable();
  void SetPressable();

  // The owner's tick: press time grows while the pointer is down.
  void UpdateHandler(float dt);

  // What the relay calls.
  void OnTap(const Platform::PointerEventData& data);
  void OnBeginDrag(const Platform::PointerEventData& eventData);
  void OnDragging(const Platform::PointerEventData& eventData);
  void OnEndDrag(const Platform::PointerEventData& eventData);
  void OnPointerUp(const Platform::PointerEventData& eventData);
  void OnPointerDown(const Platform::PointerEventData& eventData);

  Platform::InputRelay& Relay() const { return *m_inputRelay; }
  bool IsSwiping() const { return m_isSwiping; }
  bool IsDown() const { return m_onDown; }
  // The finger whose gesture is under way, or -1 when none is.
  int PointerId() const { return m_pointerId; }

  UI::OnTap OnTapListeners;
  UI::OnStartSwipe OnStartSwipeListeners;
  UI::OnSwiping OnSwipingListeners;
  UI::OnEndSwipe OnEndSwipeListeners;
  UI::OnStartPress OnStartPressListeners;
  UI::OnPressing OnPressingListeners;
  UI::OnEndPress OnEndPressListeners;

 private:
  void Subscribe(Platform::PointerEventKind kind, int method,
                 void (CGestureHandler::*handler)(const Platform::PointerEventData&));
  // True when the event's finger may act: it owns the gesture, or nobody does and `claim`
  // lets it take the gesture. A finger that came while another one's gesture was under way is
  // refused until its own gesture ends, even when the other one ends first.
  bool Accepts(const Platform::PointerEventData& data, bool claim);
  void Forget(int pointerId);
  // Lets the gesture go once neither its press nor its swipe is under way.
  void ReleaseWhenDone();

  static constexpr int kNoPointer = -1;

  Platform::InputRelay* m_inputRelay;
  bool m_isSwiping = false;
  bool m_onDown = false;
  float m_pressTime = 0.f;
  int m_pointerId = kNoPointer;
  std::vector<int> m_refused;  // fingers whose gesture began while another one's was on
};

}  // namespace Halvane::UI

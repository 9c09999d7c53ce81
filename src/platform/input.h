#pragma once
// Pointer and keyboard input. The backend (or a script, or a test) queues raw events; the
// world delivers them at the start of the next frame. A pointer event goes to the topmost hit
// graphic and bubbles up to the nearest node with a pointer receiver (an input relay, a
// button, or a script that takes pointer events itself), which receives every event of the
// gesture. On the release that ends a drag: pointer up, then the click (when the release is
// over the pressed node), then end drag.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/math.h"
#include "platform/node.h"

namespace Platform {

class World;

enum class PointerEventKind { PointerDown, PointerUp, Click, BeginDrag, Drag, EndDrag };

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // screen pixels, y up
  Vec2 delta;          // movement since the previous event of this pointer, pixels
  Vec2 pressPosition;  // where the pointer went down
  bool dragging = false;
};

class PointerReceiver {
 public:
  virtual ~PointerReceiver() = default;
  virtual void OnPointerEvent(PointerEventKind kind, const PointerEventData& data) = 0;
};

enum class Key { S, Escape, Space, Enter, Left, Right, Up, Down, F12 };

class Input {
 public:
  explicit Input(World& world);

  // Raw events, delivered at the start of the next frame in the order queued.
  void QueuePointerDown(int pointerId, Vec2 screen);
  void QueuePointerMove(int pointerId, Vec2 screen);
  void QueuePointerUp(int pointerId, Vec2 screen);
  void QueueKeyDown(Key key);

  // Movement in pixels past which a press becomes a drag.
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

  // True when the key went down during this frame's input.
  bool KeyWentDown(Key key) const;

  // The node that would receive a pointer at this screen point (the receiver's node), or null.
  Node* ReceiverAt(Vec2 screen) const;
  // The topmost graphic's node hit at this screen point, or null.
  Node* HitAt(Vec2 screen) const;

  // Delivers the queued events; the world calls it first thing in a frame.
  void Dispatch();

 private:
  enum class RawKind { Down, Move, Up, Key };
  struct RawEvent {
    RawKind kind;
    int pointerId;
    Vec2 position;
    Key key;
  };
  struct Gesture {
    NodeHandle receiverNode;
    PointerReceiver* receiver = nullptr;
    int pointerId = 0;
    NodeHandle pressedHit;
    Vec2 pressPosition;
    Vec2 lastPosition;
    bool dragging = false;
  };

  void Deliver(Gesture& g, PointerEventKind kind, Vec2 position, Vec2 delta);

  World& world_;
  float dragThreshold_ = 10.f;
  std::vector<RawEvent> queue_;
  std::vector<Key> keysThisFrame_;
  std::map<int, Gesture> gestures_;
};

}  // namespace Platform

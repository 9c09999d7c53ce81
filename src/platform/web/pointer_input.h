#pragma once
// The page's DOM pointer and key events turned into the platform's input: every finger, pen
// and the mouse is a pointer of its own, in y-up canvas pixels. Knows nothing of the browser
// beyond the events' numbers, so it is tested without one.
#include <map>
#include <optional>
#include <string_view>

#include "platform/input.h"
#include "platform/math.h"

namespace Platform::Web {

enum class PointerPhase { Down, Move, Up, Cancel };

struct DomPointer {
  PointerPhase phase = PointerPhase::Down;
  int domId = 0;       // the event's pointerId
  bool mouse = false;  // pointerType "mouse"
  int button = 0;      // the event's button (0 is the main one; -1 for moves)
  Vec2 css;            // offset from the canvas's top-left corner, CSS pixels
};

class PointerTranslator {
 public:
  // The mouse's pointer id, as on the desktop; touches and pens take the lowest free id from 0.
  static constexpr int kMousePointer = -1;

  explicit PointerTranslator(float baseDragThreshold = 10.f)
      : baseDragThreshold_(baseDragThreshold) {}

  // The canvas's size on the page (CSS pixels) and of its drawing buffer (pixels).
  void SetMetrics(Vec2 cssSize, Vec2 pixelSize);
  Vec2 PixelSize() const { return pixels_; }
  float PixelRatio() const;
  float DragThreshold() const {
    return baseDragThreshold_ * (PixelRatio() > 1.f ? PixelRatio() : 1.f);
  }

  // CSS offset to y-up canvas pixels.
  Vec2 ToPixels(Vec2 css) const;

  void Handle(const DomPointer& event, Input& input);
  // Ends every pointer that is down at its last place (the page was hidden or lost focus).
  void ReleaseAll(Input& input);
  std::size_t PointersDown() const { return pointers_.size(); }

 private:
  struct Held {
    int pointer = 0;
    Vec2 last;
  };
  int FreePointer() const;

  float baseDragThreshold_;
  Vec2 css_{1.f, 1.f};
  Vec2 pixels_{1.f, 1.f};
  std::map<int, Held> pointers_;  // DOM pointer id -> ours
};

// A DOM KeyboardEvent.key the game listens to.
std::optional<Key> KeyFromDom(std::string_view key);

}  // namespace Platform::Web

/*
 * Turns DOM pointer events into queued downs, moves and ups of the platform's input, measured in
 * pixels from the canvas's bottom left. A press enters its DOM id in pointers_ with a pointer
 * number, and later events of that id are looked up there and dropped when it is missing.
 * SetMetrics has to bring the real sizes first, since both start at 1 by 1. Keys go their own way,
 * through a lookup that keeps no state.
 */
#include "platform/web/pointer_input.h"

#include <algorithm>

namespace Platform::Web {

void PointerTranslator::SetMetrics(Vec2 cssSize, Vec2 pixelSize) {
  // At least 1 on each side, so a collapsed canvas of size 0 causes no division by zero below.
  css_ = {std::max(cssSize.x, 1.f), std::max(cssSize.y, 1.f)};
  pixels_ = {std::max(pixelSize.x, 1.f), std::max(pixelSize.y, 1.f)};
}

float PointerTranslator::PixelRatio() const {
  return std::max(pixels_.x / css_.x, pixels_.y / css_.y);
}

// With a 400x300 page size and an 800x600 buffer, (100, 50) becomes (200, 500).
Vec2 PointerTranslator::ToPixels(Vec2 css) const {
  // y turns upward here and nowhere else.
  return {css.x * pixels_.x / css_.x, pixels_.y - css.y * pixels_.y / css_.y};
}

// With 0 and 2 held this gives 1; the mouse's -1 is outside the search.
int PointerTranslator::FreePointer() const {
  int id = 0;
  while (std::any_of(pointers_.begin(), pointers_.end(),
                     [id](const auto& p) { return p.second.pointer == id; }))
    ++id;
  return id;
}

void PointerTranslator::Handle(const DomPointer& e, Input& input) {
  input.SetDragThreshold(DragThreshold());
  const Vec2 at = ToPixels(e.css);
  auto held = pointers_.find(e.domId);
  switch (e.phase) {
    case PointerPhase::Down: {
      // A second button on a held mouse, or a repeated down, starts nothing new.
      if (held != pointers_.end() || (e.mouse && e.button != 0)) return;
      // Only a press is tested against the canvas, so a drag may carry on beyond its edges.
      if (at.x < 0.f || at.y < 0.f || at.x > pixels_.x || at.y > pixels_.y) return;
      const int pointer = e.mouse ? kMousePointer : FreePointer();
      pointers_[e.domId] = {pointer, at};
      input.QueuePointerDown(pointer, at);
      return;
    }
    case PointerPhase::Move:
      if (held == pointers_.end()) return;  // a hovering mouse or pen
      held->second.last = at;
      input.QueuePointerMove(held->second.pointer, at);
      return;
    case PointerPhase::Up:
      if (held == pointers_.end() || (e.mouse && e.button != 0)) return;
      input.QueuePointerUp(held->second.pointer, at);
      pointers_.erase(held);
      return;
    case PointerPhase::Cancel:
      // The browser took the gesture over (a scroll, a system gesture): it ends where it was.
      if (held == pointers_.end()) return;
      input.QueuePointerUp(held->second.pointer, held->second.last);
      pointers_.erase(held);
      return;
  }
}

void PointerTranslator::ReleaseAll(Input& input) {
  for (const auto& [dom, held] : pointers_) input.QueuePointerUp(held.pointer, held.last);
  // With the table empty, a late up from the browser finds no entry and is not queued twice.
  pointers_.clear();
}

std::optional<Key> KeyFromDom(std::string_view key) {
  if (key == "s" || key == "S") return Key::S;
  if (key == "Escape" || key == "GoBack" || key == "BrowserBack") return Key::Escape;
  if (key == " " || key == "Spacebar") return Key::Space;
  if (key == "Enter") return Key::Enter;
  if (key == "ArrowLeft") return Key::Left;
  if (key == "ArrowRight") return Key::Right;
  if (key == "ArrowUp") return Key::Up;
  if (key == "ArrowDown") return Key::Down;
  if (key == "F12") return Key::F12;
  return std::nullopt;
}

}  // namespace Platform::Web

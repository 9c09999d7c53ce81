#pragma once
// Says why the game cannot start in a window of its own: started from a desktop launcher,
// nobody sees the line on stderr, and the game would just never open.
#include <string>

namespace Platform::Sdl {

// A plain window with `text` on it until the person closes it (or presses Escape or Enter);
// false when no window can be shown (no display, no font).
bool ShowStartError(const std::string& title, const std::string& text);

}  // namespace Platform::Sdl

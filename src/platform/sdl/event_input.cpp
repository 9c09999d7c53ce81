/*
 * Keeps the state needed to turn single SDL events into pointer and key calls on Input: the
 * window's measures, which pointers are down and where, and the focus flags. Positions pass
 * through one of two conversions, window points for the mouse and fractions of the window for
 * fingers, and both end up relative to the picture's corner. A press is taken only inside the
 * picture, but once taken it is followed anywhere until its release. Quit, suspension and the
 * fullscreen key are only recorded here for the owner to ask about.
 */
#include "platform/sdl/event_input.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace Platform::Sdl {

namespace {
// Keys without a mapping give nothing and never reach Input.
std::optional<Key> MapKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_s:
      return Key::S;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_AC_BACK:
      return Key::Escape;  // the back button of touch devices
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_F12:
      return Key::F12;
    default:
      return std::nullopt;
  }
}
}  // namespace

void EventTranslator::SetMetrics(Vec2 windowPoints, Vec2 drawablePixels) {
  // At least 1 in each direction, because these sizes are divided by later and a window can report
  // zero.
  window_ = {std::max(windowPoints.x, 1.f), std::max(windowPoints.y, 1.f)};
  drawable_ = {std::max(drawablePixels.x, 1.f), std::max(drawablePixels.y, 1.f)};
  // Once a picture area has been set, new metrics leave it alone, so a letterboxing caller has to
  // set the area again after a resize.
  if (wholeDrawable_) pictureSize_ = drawable_;
}

void EventTranslator::SetPictureArea(Vec2 lowerLeft, Vec2 size) {
  pictureOrigin_ = lowerLeft;
  pictureSize_ = {std::max(size.x, 1.f), std::max(size.y, 1.f)};
  wholeDrawable_ = false;
}

bool EventTranslator::InPicture(Vec2 p) const {
  // Expects a position already relative to the picture; the edges count as inside.
  return p.x >= 0.f && p.y >= 0.f && p.x <= pictureSize_.x && p.y <= pictureSize_.y;
}

float EventTranslator::PixelRatio() const {
  return std::max(drawable_.x / window_.x, drawable_.y / window_.y);
}

float EventTranslator::DragThreshold() const {
  // With a base of 10, a window of 800 points on 1600 pixels gives 20, the same distance for the
  // hand. Below a ratio of 1 the base stands.
  return baseDragThreshold_ * std::max(1.f, PixelRatio());
}

Vec2 EventTranslator::FromWindowPoint(float x, float y) const {
  // Points to pixels, at the centre of the point; y turns upward here and nowhere else.
  const float rx = drawable_.x / window_.x, ry = drawable_.y / window_.y;
  // For 800x600 points on 1600x1200 pixels, point (0, 0) becomes (1, 1199). With a picture 900
  // high starting at y = 150 that is y = 1049, above its top edge, so a press there is ignored.
  return Vec2{(x + 0.5f) * rx, drawable_.y - (y + 0.5f) * ry} - pictureOrigin_;
}

Vec2 EventTranslator::FromNormalized(float x, float y) const {
  // Touches arrive as fractions from the top left: (0.25, 0.25) on 1600x1200 pixels is (400, 900)
  // before the picture's corner is taken off.
  return Vec2{std::clamp(x, 0.f, 1.f) * drawable_.x,
              (1.f - std::clamp(y, 0.f, 1.f)) * drawable_.y} -
         pictureOrigin_;
}

int EventTranslator::PointerForNewFinger() {
  // With pointers 0, 1 and 2 down and 1 lifted, the next finger gets 1 again.
  int id = 0;
  while (fingerLast_.count(id)) ++id;
  return id;
}

bool EventTranslator::TakeFullscreenToggle() {
  const bool t = toggleFullscreen_;
  toggleFullscreen_ = false;
  return t;
}

void EventTranslator::ReleaseAll(Input& input) {
  // Forgetting the presses here also means that their real releases and further moves, should they
  // still arrive, are ignored instead of ending a pointer twice.
  if (mouseDown_) input.QueuePointerUp(kMousePointer, mouseLast_);
  mouseDown_ = false;
  for (const auto& [pointer, last] : fingerLast_) input.QueuePointerUp(pointer, last);
  fingers_.clear();
  fingerLast_.clear();
}

void EventTranslator::Handle(const SDL_Event& e, Input& input) {
  // Set on each event because the pixel density can change while the program runs, for instance
  // when the window moves to another screen.
  input.SetDragThreshold(DragThreshold());
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Focus and minimising are tracked apart: a restored window stays suspended until it
          // also has the focus.
          focused_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimized_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimized_ = false;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      minimized_ = true;
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      minimized_ = false;
      break;
    case SDL_KEYDOWN:
      // A held key counts as one press; the repeats the system generates are dropped.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F11) {
        toggleFullscreen_ = true;
        break;
      }
      if (auto key = MapKey(e.key.keysym.sym)) input.QueueKeyDown(*key);
      break;
    // Mouse events that SDL makes from touches are switched off by hint; these checks keep a
    // finger from becoming two pointers should a driver send them anyway.
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_)
        break;
      const Vec2 at =
          FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (!InPicture(at)) break;  // a letterbox bar
      mouseDown_ = true;
      mouseLast_ = at;
      input.QueuePointerDown(kMousePointer, mouseLast_);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      // No check against the picture: a drag that leaves it goes on with positions outside, and
      // its release is still delivered.
      mouseLast_ = FromWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      input.QueuePointerMove(kMousePointer, mouseLast_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
        break;
      mouseDown_ = false;
      mouseLast_ = FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      input.QueuePointerUp(kMousePointer, mouseLast_);
      break;
    case SDL_FINGERDOWN: {
      // A finger id that is already down is not pressed a second time, which would orphan its
      // first pointer.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || fingers_.count(e.tfinger.fingerId)) break;
      const Vec2 at = FromNormalized(e.tfinger.x, e.tfinger.y);
      // SDL pins a touch beyond the window to its edge; in a bar it reaches nothing either way.
      if (!InPicture(at)) break;
      const int pointer = PointerForNewFinger();
      fingers_[e.tfinger.fingerId] = pointer;
      fingerLast_[pointer] = at;
      input.QueuePointerDown(pointer, at);
      break;
    }
    case SDL_FINGERMOTION: {
      auto it = fingers_.find(e.tfinger.fingerId);
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || it == fingers_.end()) break;
      const Vec2 at = FromNormalized(e.tfinger.x, e.tfinger.y);
      fingerLast_[it->second] = at;
      input.QueuePointerMove(it->second, at);
      break;
    }
    case SDL_FINGERUP: {
      auto it = fingers_.find(e.tfinger.fingerId);
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || it == fingers_.end()) break;
      // Copied first, since erasing the entry ends the iterator's life.
      const int pointer = it->second;
      fingers_.erase(it);
      fingerLast_.erase(pointer);
      input.QueuePointerUp(pointer, FromNormalized(e.tfinger.x, e.tfinger.y));
      break;
    }
    default:
      break;
  }
}

}  // namespace Platform::Sdl

#pragma once
// SDL's window events turned into the platform's input: the mouse and every finger become
// pointers in y-up drawable pixels, keys become "went down" keys, focus and minimising make
// the program suspended. Kept apart from the window so that it can be fed events directly.
#include <map>

#include "platform/input.h"
#include "platform/math.h"

union SDL_Event;

namespace Platform::Sdl {

class EventTranslator {
 public:
  // The mouse's pointer id; fingers take the lowest free id from 0 up.
  static constexpr int kMousePointer = -1;

  // `baseDragThreshold` is in pixels of a screen of ordinary density.
  explicit EventTranslator(float baseDragThreshold = 10.f)
      : baseDragThreshold_(baseDragThreshold) {}

  // Window size in points and drawable size in pixels; they differ on high-density screens.
  // The picture covers the whole drawable until SetPictureArea says otherwise.
  void SetMetrics(Vec2 windowPoints, Vec2 drawablePixels);
  Vec2 DrawableSize() const { return drawable_; }
  // The part of the drawable the world is shown in (lower-left corner and size, pixels, y up);
  // the rest are letterbox bars, where a press reaches nothing. Pointer positions are
  // relative to the picture's lower-left corner.
  void SetPictureArea(Vec2 lowerLeft, Vec2 size);
  Vec2 PictureSize() const { return pictureSize_; }
  // Drawable pixels per window point (1 on ordinary screens).
  float PixelRatio() const;
  // The drag threshold for the current density.
  float DragThreshold() const;

  void Handle(const SDL_Event& event, Input& input);
  // Ends every pointer that is down (at its last place), so none is left pressed while the
  // program is away.
  void ReleaseAll(Input& input);

  bool QuitRequested() const { return quit_; }
  // Focus lost or the window minimised or hidden.
  bool Suspended() const { return !focused_ || minimized_; }
  // True once per press of the fullscreen key.
  bool TakeFullscreenToggle();

 private:
  Vec2 FromWindowPoint(float x, float y) const;
  Vec2 FromNormalized(float x, float y) const;
  bool InPicture(Vec2 p) const;
  int PointerForNewFinger();

  float baseDragThreshold_;
  Vec2 window_{1.f, 1.f};
  Vec2 drawable_{1.f, 1.f};
  Vec2 pictureOrigin_{0.f, 0.f};
  Vec2 pictureSize_{1.f, 1.f};
  bool wholeDrawable_ = true;
  bool mouseDown_ = false;
  Vec2 mouseLast_;
  std::map<long long, int> fingers_;  // SDL finger id -> pointer id
  std::map<int, Vec2> fingerLast_;    // pointer id -> last place
  bool quit_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  bool toggleFullscreen_ = false;
};

}  // namespace Platform::Sdl

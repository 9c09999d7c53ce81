#pragma once
// Where the picture sits on the page and how node rectangles land on the canvas. Plain
// arithmetic, tested without a browser.
#include "platform/math.h"

namespace Platform::Web {

// The largest part of a `width` × `height` page whose width-to-height ratio lies within the
// limits (0: none), centred; x and y from the page's top-left corner.
struct PageArea {
  float x = 0.f, y = 0.f, width = 1.f, height = 1.f;
};
PageArea PictureOnPage(float width, float height, float minAspect, float maxAspect);

// Canvas pixels per CSS pixel for a picture of `cssWidth` × `cssHeight`: the screen's own
// density, unless the canvas would then hold more than `maxPixels`; never below a half.
float CanvasPixelRatio(float cssWidth, float cssHeight, float deviceRatio, float maxPixels);

// The most pixels the canvas may have: a step down as soon as frames come late, a step back up
// only after a long time of frames on time with room to spare, so a slow phone keeps its frame
// rate at a coarser picture and the picture does not pump up and down. Frames are judged in
// windows of half a second.
class PixelBudget {
 public:
  static constexpr int WindowFrames = 30;
  // A frame interval past this is late (a 60 Hz frame is 16.7 ms).
  static constexpr float LateMs = 20.f;
  // Gaps longer than this are the page waiting, not a slow frame.
  static constexpr float GapMs = 250.f;
  // A frame whose own work takes less than this leaves room for more pixels.
  static constexpr float RoomyWorkMs = 7.f;
  static constexpr float Step = 0.75f;
  // Ten seconds.
  static constexpr int WindowsBeforeUp = 20;

  PixelBudget(float maxPixels, float minPixels);
  // One drawn frame: the time since the one before and the time its own work took, in
  // milliseconds. True when the budget changed.
  bool Frame(float intervalMs, float workMs);
  float Pixels() const { return m_pixels; }

 private:
  float m_max, m_min, m_pixels;
  int m_frames = 0, m_late = 0, m_roomy = 0;
  int m_goodWindows = 0;
};

// The canvas transform (as the 2D context's setTransform takes it) that maps a box with its
// top-left corner at the origin and y down onto the rectangle with lower-left corner
// `lowerLeft` and `size`, in the local y-up units that `localToWorld` places, on a canvas
// `canvasHeight` pixels high.
Affine2 BoxOnCanvas(const Affine2& localToWorld, Vec2 lowerLeft, Vec2 size, float canvasHeight);

}  // namespace Platform::Web

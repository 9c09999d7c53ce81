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

// The canvas transform (as the 2D context's setTransform takes it) that maps a box with its
// top-left corner at the origin and y down onto the rectangle with lower-left corner
// `lowerLeft` and `size`, in the local y-up units that `localToWorld` places, on a canvas
// `canvasHeight` pixels high.
Affine2 BoxOnCanvas(const Affine2& localToWorld, Vec2 lowerLeft, Vec2 size, float canvasHeight);

}  // namespace Platform::Web

/*
 * Fits the picture to the page, picks its pixel density and builds the transforms that place boxes
 * on the canvas.
 */
#include "platform/web/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace Platform::Web {

PageArea PictureOnPage(float width, float height, float minAspect, float maxAspect) {
  PageArea r{0.f, 0.f, std::max(width, 1.f), std::max(height, 1.f)};
  const float aspect = r.width / r.height;
  if (maxAspect > 0.f && aspect > maxAspect) {
    // With a 2000 × 1000 page and maxAspect 1.5, the width becomes 1500 and x 250.
    r.width = std::max(1.f, std::round(r.height * maxAspect));
    r.x = std::round((width - r.width) / 2.f);
  } else if (minAspect > 0.f && aspect < minAspect) {
    r.height = std::max(1.f, std::round(r.width / minAspect));
    r.y = std::round((height - r.height) / 2.f);
  }
  return r;
}

float CanvasPixelRatio(float cssWidth, float cssHeight, float deviceRatio, float maxPixels) {
  float ratio = deviceRatio > 0.f ? deviceRatio : 1.f;
  const float area = std::max(cssWidth, 1.f) * std::max(cssHeight, 1.f);
  // 1000 × 1000 CSS pixels at ratio 3 against a limit of 4,000,000 give sqrt(4) = 2.
  if (area * ratio * ratio > maxPixels) ratio = std::sqrt(maxPixels / area);
  return std::max(ratio, 0.5f);
}

Affine2 BoxOnCanvas(const Affine2& localToWorld, Vec2 lowerLeft, Vec2 size, float canvasHeight) {
  const Affine2 worldToCanvas{1.f, 0.f, 0.f, -1.f, 0.f, canvasHeight};
  const Affine2 boxToLocal{1.f, 0.f, 0.f, -1.f, lowerLeft.x, lowerLeft.y + size.y};
  // The rightmost factor applies first, so the box's y is flipped into local space and flipped
  // back on the canvas.
  return worldToCanvas * localToWorld * boxToLocal;
}

}  // namespace Platform::Web

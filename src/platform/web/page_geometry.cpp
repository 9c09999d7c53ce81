/*
 * Works out the picture's box on the page, the canvas density and the matrices for drawing, and
 * lowers or raises the pixel limit from measured frame times; only PixelBudget keeps state between
 * calls.
 */
#include "platform/web/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace Platform::Web {

PageArea PictureOnPage(float width, float height, float minAspect, float maxAspect) {
  PageArea r{0.f, 0.f, std::max(width, 1.f), std::max(height, 1.f)};
  const float aspect = r.width / r.height;
  // With a limit of 2.4, a 1000 x 300 page gives a picture 720 wide, starting at x = 140.
  if (maxAspect > 0.f && aspect > maxAspect) {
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
  // Pixels grow with the square of the ratio, hence the root. The floor of a half below wins over
  // maxPixels.
  if (area * ratio * ratio > maxPixels) ratio = std::sqrt(maxPixels / area);
  return std::max(ratio, 0.5f);
}

PixelBudget::PixelBudget(float maxPixels, float minPixels)
    : m_max(std::max(maxPixels, 1.f)),
      m_min(std::clamp(minPixels, 1.f, std::max(maxPixels, 1.f))),
      m_pixels(m_max) {}

bool PixelBudget::Frame(float intervalMs, float workMs) {
  if (intervalMs <= 0.f || intervalMs > GapMs) return false;
  ++m_frames;
  if (intervalMs > LateMs) ++m_late;
  if (workMs < RoomyWorkMs) ++m_roomy;
  if (m_frames < WindowFrames) return false;
  // In a window of 30 frames, late takes at least 16 late ones; roomy takes none late and at least
  // 27 with little work.
  const bool late = m_late * 2 > m_frames;
  const bool roomy = m_late == 0 && m_roomy * 10 >= m_frames * 9;
  m_frames = m_late = m_roomy = 0;
  // Any window that is not roomy breaks the run needed for a step up.
  if (!roomy) m_goodWindows = 0;
  if (late && m_pixels > m_min) {
    m_pixels = std::max(m_min, m_pixels * Step);
    return true;
  }
  if (!roomy || m_pixels >= m_max || ++m_goodWindows < WindowsBeforeUp) return false;
  m_goodWindows = 0;
  m_pixels = std::min(m_max, m_pixels / Step);
  return true;
}

// Read the product from right to left. With no local transform, a canvas 600 high, lowerLeft (10,
// 20) and size (100, 50), the box's origin goes to (10, 70) in the world and (10, 530) on the
// canvas.
Affine2 BoxOnCanvas(const Affine2& localToWorld, Vec2 lowerLeft, Vec2 size, float canvasHeight) {
  const Affine2 worldToCanvas{1.f, 0.f, 0.f, -1.f, 0.f, canvasHeight};
  const Affine2 boxToLocal{1.f, 0.f, 0.f, -1.f, lowerLeft.x, lowerLeft.y + size.y};
  return worldToCanvas * localToWorld * boxToLocal;
}

}  // namespace Platform::Web

/*
 * Recolours images and labels by reading the whole colour, changing some components and writing it
 * back, so the others survive. Both classes share two Graphic helpers for this, and image
 * placement and sizing are handed on to LayoutRectExtensions.
 */
#include "util/graphic_ext.h"

#include <algorithm>
#include <iterator>

#include "platform/ui_components.h"
#include "util/layout_ext.h"

namespace Halvane {

namespace {

// Images and labels share their colour through Graphic; one rule for both.
void SetGraphicAlpha(Platform::Graphic& g, float alpha) {
  Platform::Color c = g.GetColor();
  c.a = alpha;
  g.SetColor(c);
}

void SetGraphicColor(Platform::Graphic& g, const std::vector<float>& values) {
  Platform::Color c = g.GetColor();
  float* components[] = {&c.r, &c.g, &c.b, &c.a};
  // Bounded by both sides: {1, 0} writes red and green only, and a fifth value is ignored.
  const std::size_t n = std::min(values.size(), std::size(components));
  for (std::size_t i = 0; i < n; ++i) *components[i] = values[i];
  g.SetColor(c);
}

}  // namespace

float ImageExtensions::Alpha(const Platform::Image& img) { return img.GetColor().a; }
void ImageExtensions::SetAlpha(Platform::Image& img, float alpha) { SetGraphicAlpha(img, alpha); }
void ImageExtensions::SetColor(Platform::Image& img, const std::vector<float>& values) {
  SetGraphicColor(img, values);
}
void ImageExtensions::SetColor(Platform::Image& img, Platform::Color color) { img.SetColor(color); }
void ImageExtensions::SetPos(Platform::Image& img, Platform::Vec2 pos) {
  LayoutRectExtensions::SetPos(img.Rect(), pos);
}
void ImageExtensions::SetMaxSize(Platform::Image& img, float maxSize) {
  // The native size has to come first: the layout step only shrinks, so an image reduced earlier
  // could not grow back for a larger limit.
  img.SetNativeSize();
  LayoutRectExtensions::SetMaxSize(img.Rect(), maxSize);
}

float TextExt::Alpha(const Platform::Text& text) { return text.GetColor().a; }
void TextExt::SetAlpha(Platform::Text& text, float alpha) { SetGraphicAlpha(text, alpha); }
void TextExt::SetColor(Platform::Text& text, const std::vector<float>& values) {
  SetGraphicColor(text, values);
}

}  // namespace Halvane

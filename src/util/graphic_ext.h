#pragma once
// Colours and alphas of images and text labels, and sizing an image to its sprite.
#include <vector>

#include "platform/math.h"

namespace Platform {
class Image;
class Text;
}  // namespace Platform

namespace Halvane {

class ImageExtensions {
 public:
  static float Alpha(const Platform::Image& img);
  // Red, green and blue stay.
  static void SetAlpha(Platform::Image& img, float alpha);
  // Component i := values[i] in r, g, b, a order; components past the array's end stay.
  static void SetColor(Platform::Image& img, const std::vector<float>& values);
  static void SetColor(Platform::Image& img, Platform::Color color);
  // The anchored position of the image's layout rectangle.
  static void SetPos(Platform::Image& img, Platform::Vec2 pos);
  // The sprite's native size, then shrunk so that its larger side is at most maxSize.
  static void SetMaxSize(Platform::Image& img, float maxSize);
};

class TextExt {
 public:
  static float Alpha(const Platform::Text& text);
  static void SetAlpha(Platform::Text& text, float alpha);
  static void SetColor(Platform::Text& text, const std::vector<float>& values);
};

}  // namespace Halvane

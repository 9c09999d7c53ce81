#pragma once
// A named picture: what an image shows. Where its pixels come from (a font glyph, a vector
// drawing, a decoded file, a download) is the resources' and the renderer's business.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace Platform {

// Decoded pixels, 8-bit RGBA, rows from the top.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct Sprite {
  std::string name;
  Vec2 size;           // native size in pixels
  std::string source;  // how to draw it, e.g. "emoji:<glyph>", "svg:<file>", "shape:<kind>"
  std::shared_ptr<const PixelImage> pixels;  // set for sprites made from an image at run time
};

}  // namespace Platform

#pragma once
// Turns a sprite's source into pixels:
//   "emoji:<utf-8 glyph or sequence>"  a glyph of the colour emoji font
//   "svg:<file>"                       a drawing under <content>/art/, rendered with librsvg
//   "shape:<kind>[:<param>...]"        a shape the program draws (see shape.h)
//   pixels set                         a run-time image, used as it is
#include <memory>
#include <string>

#include "platform/sprite.h"

namespace Platform::Sdl {

struct RasterPaths {
  std::string contentDir;     // holds art/
  std::string emojiFontPath;  // empty: the system's colour emoji font
};

class SpriteRasterizer {
 public:
  explicit SpriteRasterizer(RasterPaths paths);
  ~SpriteRasterizer();
  SpriteRasterizer(const SpriteRasterizer&) = delete;
  SpriteRasterizer& operator=(const SpriteRasterizer&) = delete;

  // Vector sources draw sharp at any size; the others have a size of their own.
  static bool IsScalable(const Sprite& sprite);

  // The picture for drawing at 2^level times the native size: vector sources are drawn at that
  // size, the others are halved while they stay at least that large. False with a reason.
  bool Rasterize(const Sprite& sprite, int level, PixelImage& out, std::string* error);

  // The margin in native pixels that keeps its size when the sprite is stretched.
  static float Border(const Sprite& sprite);

  // Whether the emoji font opened (it opens on first use).
  bool EmojiFontAvailable();

 private:
  bool RasterizeEmoji(const std::string& glyph, PixelImage& out, std::string* error);
  bool RasterizeSvg(const std::string& file, int width, int height, PixelImage& out,
                    std::string* error);

  struct Fonts;
  RasterPaths paths_;
  std::unique_ptr<Fonts> fonts_;
};

// Halves an image with a box filter on premultiplied colour.
PixelImage HalveImage(const PixelImage& image);
// Gives fully transparent pixels next to visible ones the colour of their neighbours, so that
// filtering at the edge does not pull in black.
void BleedEdges(PixelImage& image);

}  // namespace Platform::Sdl

#pragma once
// Turns a sprite's source into pixels:
//   "emoji:<utf-8 glyph or sequence>"  a glyph of the colour emoji font
//   "svg:<file>"                       a drawing under <content>/art/, rendered with librsvg
//   "shape:<kind>[:<param>...]"        a shape the program draws (see shape.h)
//   pixels set                         a run-time image, used as it is
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/sprite.h"

namespace Platform::Sdl {

struct RasterPaths {
  std::string contentDir;     // holds art/
  std::string emojiFontPath;  // empty: the system's colour emoji font
  std::string cacheDir;       // drawn glyphs and drawings are kept here; empty: none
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
  // The cache file for a picture drawn from `input` (a font or a drawing) at a size; empty
  // without a cache. The input's size and change time are part of the name, so an edited
  // drawing is drawn again.
  std::string CacheFile(const std::string& source, const std::string& input, int width, int height) const;
  bool ReadCache(const std::string& file, PixelImage& out);
  void WriteCache(const std::string& file, const PixelImage& image);
  static bool ReadCacheFile(const std::string& file, PixelImage& out);

  struct Fonts;
  RasterPaths paths_;
  std::unique_ptr<Fonts> fonts_;
};

// Held while the font library starts or stops and while a font opens or closes: sprites drawn
// ahead on a thread of their own share the library with the main thread.
std::mutex& FontLibraryLock();

// Draws sprites into the sprite cache on a thread of its own, at 2^level times their size, so
// that the scenes that show them later read them instead of drawing them. Only what the cache
// keeps is drawn (drawings and emoji); it stops between two sprites when destroyed.
class SpriteDrawAhead {
 public:
  SpriteDrawAhead(RasterPaths paths, std::vector<Sprite> sprites, int level);
  ~SpriteDrawAhead();
  SpriteDrawAhead(const SpriteDrawAhead&) = delete;
  SpriteDrawAhead& operator=(const SpriteDrawAhead&) = delete;

  void Wait();  // until every sprite is drawn
  int Drawn() const { return drawn_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> drawn_{0};
  std::thread thread_;
};

// A cache entry's bytes for an image, and the image back from them: false for bytes that are
// not a whole, undamaged entry (it is then drawn again).
std::vector<std::uint8_t> EncodeCachedPixels(const PixelImage& image);
bool DecodeCachedPixels(std::span<const std::uint8_t> data, PixelImage& out);

// Halves an image with a box filter on premultiplied colour.
PixelImage HalveImage(const PixelImage& image);
// The image at another size: each new pixel averages (premultiplied) the part of the old
// image it covers.
PixelImage ResampleImage(const PixelImage& image, int width, int height);
// The part `windowWidth` × `windowHeight` at (`left`, `top`) of the image resampled to
// `width` × `height`: what of a large picture shows, without making the rest.
PixelImage ResampleWindow(const PixelImage& image, int width, int height, int left, int top, int windowWidth,
                          int windowHeight);
// The image drawn into a new one of `width` × `height` pixels (y down) with its top-left
// corner at `origin` and its top and left edges along `across` and `down`, sampled
// bilinearly; the rest is transparent.
PixelImage MapImage(const PixelImage& image, int width, int height, Vec2 origin, Vec2 across, Vec2 down);
// Gives fully transparent pixels next to visible ones the colour of their neighbours, so that
// filtering at the edge does not pull in black.
void BleedEdges(PixelImage& image);

}  // namespace Platform::Sdl

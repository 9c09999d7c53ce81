#pragma once
// Turns a sprite's source into pixels:
//   "emoji:<utf-8 glyph or sequence>"  a glyph of the colour emoji font
//   "svg:<file>"                       a drawing under <content>/art/, rendered with librsvg
//   "shape:<kind>[:<param>...]"        a shape the program draws (see shape.h)
//   pixels set                         a run-time image, used as it is
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <tuple>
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
  // Whether the sprite cache keeps the sprite's pictures (drawings and emoji).
  static bool IsCached(const Sprite& sprite);

  // The picture for drawing at 2^level times the native size: vector sources are drawn at that
  // size, the others are halved while they stay at least that large. False with a reason.
  // A picture another thread is drawing into the cache is waited for, not drawn again.
  bool Rasterize(const Sprite& sprite, int level, PixelImage& out, std::string* error);

  // Draws the picture Rasterize reads at `level` into the cache, unless the cache holds it or
  // another thread is drawing it; true when it was drawn here.
  bool DrawIntoCache(const Sprite& sprite, int level);

  // Memory for a picture of width × height pixels in B, G, R, A order, and its pitch in bytes;
  // null when there is none.
  using PixelTarget = std::function<std::uint8_t*(int width, int height, int& pitch)>;
  // Reads the picture Rasterize would read from the cache at `level` straight into the memory
  // `into` gives (a locked texture): one pass over the pixels, the checksum and `opaque` (no
  // pixel lets anything through) taken on the way. False when the cache holds no such entry,
  // when it must be resized first, or when it is damaged (what `into` gave then holds no
  // picture); Rasterize then makes it.
  bool ReadCachedInto(const Sprite& sprite, int level, const PixelTarget& into, bool& opaque);
  // Whether the cache holds an entry for the sprite at `level` (undamaged or not).
  bool HasCacheEntry(const Sprite& sprite, int level) const;

  // The margin in native pixels that keeps its size when the sprite is stretched.
  static float Border(const Sprite& sprite);

  // Whether the emoji font opened (it opens on first use).
  bool EmojiFontAvailable();

  // Pictures drawn here so far, not read from the cache.
  int Drawn() const { return drawn_; }

 private:
  // A drawing or glyph as the cache keeps it: drawings at `width` × `height`, glyphs at their
  // own size.
  bool DrawCachedSource(const Sprite& sprite, int width, int height, PixelImage& out,
                        std::string* error);
  // Its cache entry; empty without a cache (or when the drawing or font cannot be found).
  std::string CacheFileFor(const Sprite& sprite, int width, int height) const;
  bool RasterizeEmoji(const std::string& glyph, PixelImage& out, std::string* error);
  bool RasterizeSvg(const std::string& file, int width, int height, PixelImage& out,
                    std::string* error);
  // The cache file for a picture drawn from `input` (a font or a drawing) at a size; empty
  // without a cache. The input's size and change time are part of the name, so an edited
  // drawing is drawn again.
  std::string CacheFile(const std::string& source, const std::string& input, int width,
                        int height) const;
  bool ReadCache(const std::string& file, PixelImage& out);
  void WriteCache(const std::string& file, PixelImage& image);
  static bool ReadCacheFile(const std::string& file, PixelImage& out);

  struct Fonts;
  RasterPaths paths_;
  std::unique_ptr<Fonts> fonts_;
  int drawn_ = 0;
};

// Held while the font library starts or stops and while a font opens or closes: sprites drawn
// ahead on a thread of their own share the library with the main thread.
std::mutex& FontLibraryLock();

// Draws sprites into the sprite cache on threads of their own, at 2^level times their size,
// so that the scenes that show them later read them instead of drawing them. Only what the
// cache keeps is drawn (drawings and emoji), each once; the threads stop between two sprites
// when it is destroyed.
//
// The pictures a frame needs now can be put first: the threads then make them as Rasterize
// would, and the thread drawing the frame takes them (or makes them itself) one after another.
class SpriteDrawAhead {
 public:
  // `workers` threads; 0: one per core the main thread leaves, at most two.
  SpriteDrawAhead(RasterPaths paths, std::vector<Sprite> sprites, int level, int workers = 0);
  ~SpriteDrawAhead();
  SpriteDrawAhead(const SpriteDrawAhead&) = delete;
  SpriteDrawAhead& operator=(const SpriteDrawAhead&) = delete;

  struct Wanted {
    Sprite sprite;
    int level = 0;
  };
  // Pictures needed now, before the rest, in the order they will be taken.
  void PutFirst(std::vector<Wanted> wanted);
  // The picture of a sprite put first, as `raster` would make it: waits while a thread makes
  // it, making others put first meanwhile. False when it was not put first (or could not be
  // made): the caller makes it.
  bool Take(const Sprite& sprite, int level, SpriteRasterizer& raster, PixelImage& out);
  // Forgets the pictures put first that were not taken.
  void DropFirst();

  void Wait();  // until every sprite of the list is drawn (or found in the cache)
  int Drawn() const { return drawn_; }  // pictures its threads drew, not read from the cache

 private:
  using Key = std::tuple<std::string, float, float, int>;  // source, size, level
  struct Job {
    Wanted wanted;
    enum State { kQueued, kMaking, kMade, kFailed } state = kQueued;
    bool dropped = false;
    PixelImage image;
  };
  static Key KeyOf(const Sprite& sprite, int level);
  // Makes the next picture put first with `raster`; false when none waits.
  bool MakeFirst(std::unique_lock<std::mutex>& hold, SpriteRasterizer& raster);
  void Work();
  bool Finished() const { return busy_ == 0 && queued_.empty() && next_ >= sprites_.size(); }

  const RasterPaths paths_;
  const int level_;
  std::mutex lock_;
  std::condition_variable wake_, idle_, made_;
  std::vector<Sprite> sprites_;  // in the order they are shown
  std::size_t next_ = 0;
  std::map<Key, Job> first_;
  std::deque<Key> queued_;  // of first_, in order
  int busy_ = 0;
  bool stop_ = false;
  std::atomic<int> drawn_{0};
  std::vector<std::thread> threads_;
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
PixelImage ResampleWindow(const PixelImage& image, int width, int height, int left, int top,
                          int windowWidth, int windowHeight);
// The image drawn into a new one of `width` × `height` pixels (y down) with its top-left
// corner at `origin` and its top and left edges along `across` and `down`, sampled
// bilinearly; the rest is transparent.
PixelImage MapImage(const PixelImage& image, int width, int height, Vec2 origin, Vec2 across,
                    Vec2 down);
// Gives fully transparent pixels next to visible ones the colour of their neighbours, so that
// filtering at the edge does not pull in black.
void BleedEdges(PixelImage& image);

}  // namespace Platform::Sdl

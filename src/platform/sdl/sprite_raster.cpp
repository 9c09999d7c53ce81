#include "platform/sdl/sprite_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/files.h"
#include "platform/sdl/shape.h"

namespace Platform::Sdl {

namespace {
constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// The colour emoji font holds bitmaps drawn for this size only.
constexpr int kEmojiPointSize = 109;
// Caps the sides Rasterize asks for and those a cache entry may claim, so an entry's pixels take
// at most 4096 * 4096 * 4 bytes, 64 MiB.
constexpr int kMaxSide = 4096;

// Searching backwards from position 0 tests the start of the text only, without scanning the rest.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The first code point of a UTF-8 text (0 when malformed).
Uint32 FirstCodePoint(const std::string& s) {
  if (s.empty()) return 0;
  const auto c0 = static_cast<unsigned char>(s[0]);
  int extra = c0 < 0x80           ? 0
              : (c0 >> 5) == 0x6  ? 1
              : (c0 >> 4) == 0xE  ? 2
              : (c0 >> 3) == 0x1E ? 3
                                  : -1;
  if (extra < 0 || static_cast<int>(s.size()) <= extra) return 0;
  Uint32 cp = extra == 0 ? c0 : c0 & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

// The caller keeps ownership of `surface`; only the converted copy is freed here. A failed
// conversion returns a 0 x 0 image.
PixelImage FromSurface(SDL_Surface* surface) {
  PixelImage img;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return img;
  img.width = rgba->w;
  img.height = rgba->h;
  img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  // Row by row, because a surface's pitch may be larger than its width in bytes.
  for (int y = 0; y < img.height; ++y)
    std::copy_n(src + static_cast<std::size_t>(y) * rgba->pitch, img.width * 4,
                img.rgba.begin() + static_cast<std::ptrdiff_t>(y) * img.width * 4);
  SDL_FreeSurface(rgba);
  return img;
}
}  // namespace

std::mutex& FontLibraryLock() {
  // Built on the first call, which C++ makes thread-safe, and shared by all rasterizers.
  static std::mutex lock;
  return lock;
}

// The font must be closed before TTF_Quit. SDL_ttf counts its starts, so each rasterizer ends only
// the start it made itself. `tried` also remembers a failure, so a missing font is not looked for
// again at every emoji.
struct SpriteRasterizer::Fonts {
  TTF_Font* emoji = nullptr;
  bool tried = false;
  bool ttfStarted = false;
  ~Fonts() {
    const std::lock_guard<std::mutex> hold(FontLibraryLock());
    if (emoji) TTF_CloseFont(emoji);
    if (ttfStarted) TTF_Quit();
  }
};

SpriteRasterizer::SpriteRasterizer(RasterPaths paths)
    : paths_(std::move(paths)), fonts_(std::make_unique<Fonts>()) {
  // Filled in here because the path is used twice later: to open the font and as the input file in
  // the cache key of emoji.
  if (paths_.emojiFontPath.empty()) paths_.emojiFontPath = kEmojiFont;
}

// Defined where Fonts is complete, which the unique_ptr needs to delete it.
SpriteRasterizer::~SpriteRasterizer() = default;

bool SpriteRasterizer::IsScalable(const Sprite& sprite) {
  return !sprite.pixels &&
         (StartsWith(sprite.source, "svg:") || StartsWith(sprite.source, "shape:"));
}

float SpriteRasterizer::Border(const Sprite& sprite) {
  ShapeSpec spec;
  if (sprite.pixels || !StartsWith(sprite.source, "shape:")) return 0.f;
  // A shape that does not parse has no border; the reason is reported when Rasterize parses it
  // again.
  if (!ParseShape(sprite.source.substr(6), spec, nullptr)) return 0.f;
  return ShapeBorder(spec, sprite.size);
}

bool SpriteRasterizer::EmojiFontAvailable() {
  if (!fonts_->tried) {
    const std::lock_guard<std::mutex> hold(FontLibraryLock());
    fonts_->tried = true;
    fonts_->ttfStarted = TTF_Init() == 0;
    if (fonts_->ttfStarted)
      fonts_->emoji = TTF_OpenFont(paths_.emojiFontPath.c_str(), kEmojiPointSize);
  }
  return fonts_->emoji != nullptr;
}

namespace {
// The size in pixels a sprite is drawn at on level `level`.
void PixelSize(const Sprite& sprite, int level, int& width, int& height) {
  const float factor = std::ldexp(1.f, level);
  width = std::clamp(static_cast<int>(std::lround(sprite.size.x * factor)), 1, kMaxSide);
  height = std::clamp(static_cast<int>(std::lround(sprite.size.y * factor)), 1, kMaxSide);
}

// Cache entries being drawn, by file: while a thread holds one, no other draws that picture;
// they wait for it or leave it.
class CacheClaim {
 public:
  CacheClaim(std::string file, bool wait) : file_(std::move(file)) {
    Table& t = Claims();
    std::unique_lock<std::mutex> hold(t.lock);
    if (wait) t.released.wait(hold, [&] { return !t.held.contains(file_); });
    held_ = t.held.insert(file_).second;
  }
  ~CacheClaim() {
    if (!held_) return;
    Table& t = Claims();
    {
      const std::lock_guard<std::mutex> hold(t.lock);
      t.held.erase(file_);
    }
    t.released.notify_all();
  }
  CacheClaim(const CacheClaim&) = delete;
  CacheClaim& operator=(const CacheClaim&) = delete;
  bool Ours() const { return held_; }

 private:
  struct Table {
    std::mutex lock;
    std::condition_variable released;
    std::set<std::string> held;
  };
  // Never destroyed: claims held by objects that end with the program stay valid.
  static Table& Claims() {
    static Table* table = new Table;
    return *table;
  }
  std::string file_;
  bool held_ = false;
};
}  // namespace

bool SpriteRasterizer::IsCached(const Sprite& sprite) {
  return !sprite.pixels &&
         (StartsWith(sprite.source, "svg:") || StartsWith(sprite.source, "emoji:"));
}

bool SpriteRasterizer::Rasterize(const Sprite& sprite, int level, PixelImage& out,
                                 std::string* error) {
  int width = 0, height = 0;
  PixelSize(sprite, level, width, height);

  if (sprite.pixels) {
    out = *sprite.pixels;
  } else if (StartsWith(sprite.source, "shape:")) {
    ShapeSpec spec;
    if (!ParseShape(sprite.source.substr(6), spec, error)) return false;
    out = DrawShape(spec, sprite.size, width, height);
    return true;
  } else if (IsCached(sprite)) {
    const bool drawing = StartsWith(sprite.source, "svg:");
    // A glyph has one size of its own; it is kept at that size.
    const int keptW = drawing ? width : 0, keptH = drawing ? height : 0;
    const std::string cached = CacheFileFor(sprite, keptW, keptH);
    if (cached.empty()) {
      if (!DrawCachedSource(sprite, keptW, keptH, out, error)) return false;
    } else if (!ReadCache(cached, out)) {
      // Looked at again once no other thread draws it: it may have been drawn meanwhile.
      const CacheClaim claim(cached, true);
      if (!ReadCache(cached, out)) {
        if (!DrawCachedSource(sprite, keptW, keptH, out, error)) return false;
        WriteCache(cached, out);
      }
    }
    if (drawing) return true;
  } else {
    if (error) *error = "unknown sprite source \"" + sprite.source + "\"";
    return false;
  }
  if (out.width <= 0 || out.height <= 0 ||
      out.rgba.size() != static_cast<std::size_t>(out.width) * out.height * 4) {
    if (error) *error = "the picture has no pixels";
    return false;
  }
  // Pictures of a fixed size come down in halves towards the size they are drawn at.
  while (out.width / 2 >= width && out.height / 2 >= height && out.width > 1 && out.height > 1)
    out = HalveImage(out);
  return true;
}

bool SpriteRasterizer::DrawIntoCache(const Sprite& sprite, int level) {
  if (!IsCached(sprite)) return false;
  int width = 0, height = 0;
  PixelSize(sprite, level, width, height);
  if (!StartsWith(sprite.source, "svg:")) width = height = 0;
  const std::string cached = CacheFileFor(sprite, width, height);
  if (cached.empty()) return false;
  const CacheClaim claim(cached, false);
  // Only a claim's holder writes the entry: if it is there now, it stays whole.
  if (!claim.Ours() || Files::FileExists(cached)) return false;
  PixelImage image;
  if (!DrawCachedSource(sprite, width, height, image, nullptr)) return false;
  WriteCache(cached, image);
  return true;
}

bool SpriteRasterizer::DrawCachedSource(const Sprite& sprite, int width, int height,
                                        PixelImage& out, std::string* error) {
  const bool drawn = StartsWith(sprite.source, "svg:")
                         ? RasterizeSvg(sprite.source.substr(4), width, height, out, error)
                         : RasterizeEmoji(sprite.source.substr(6), out, error);
  drawn_ += drawn;
  return drawn;
}

std::string SpriteRasterizer::CacheFileFor(const Sprite& sprite, int width, int height) const {
  if (StartsWith(sprite.source, "svg:"))
    return CacheFile(sprite.source, paths_.contentDir + "/art/" + sprite.source.substr(4), width,
                     height);
  return CacheFile(sprite.source, paths_.emojiFontPath, 0, 0);
}

bool SpriteRasterizer::RasterizeEmoji(const std::string& glyph, PixelImage& out,
                                      std::string* error) {
  if (!EmojiFontAvailable()) {
    if (error) *error = "the colour emoji font " + paths_.emojiFontPath + " cannot be opened";
    return false;
  }
  const Uint32 first = FirstCodePoint(glyph);
  if (first == 0 || !TTF_GlyphIsProvided32(fonts_->emoji, first)) {
    if (error) *error = "the emoji font has no glyph \"" + glyph + "\"";
    return false;
  }
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended(fonts_->emoji, glyph.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) {
    if (error) *error = std::string("cannot draw the emoji: ") + TTF_GetError();
    return false;
  }
  const PixelImage cell = FromSurface(surface);
  SDL_FreeSurface(surface);
  // A sequence the font does not join comes out as a row of glyphs: not one picture.
  if (cell.width > cell.height * 3 / 2) {
    if (error) *error = "the emoji font draws \"" + glyph + "\" as several glyphs";
    return false;
  }
  // The glyph cell is a little wider than tall; centre it in a square so that square sprites
  // keep the picture's proportions.
  const int side = std::max(cell.width, cell.height);
  out.width = out.height = side;
  out.rgba.assign(static_cast<std::size_t>(side) * side * 4, 0);
  const int ox = (side - cell.width) / 2, oy = (side - cell.height) / 2;
  for (int y = 0; y < cell.height; ++y)
    std::copy_n(cell.rgba.begin() + static_cast<std::ptrdiff_t>(y) * cell.width * 4, cell.width * 4,
                out.rgba.begin() + (static_cast<std::ptrdiff_t>(y + oy) * side + ox) * 4);
  BleedEdges(out);
  return true;
}

bool SpriteRasterizer::RasterizeSvg(const std::string& file, int width, int height, PixelImage& out,
                                    std::string* error) {
  const std::string path = paths_.contentDir + "/art/" + file;
  GError* gerr = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &gerr);
  if (!handle) {
    if (error) *error = "cannot read " + path + (gerr ? std::string(": ") + gerr->message : "");
    if (gerr) g_error_free(gerr);
    return false;
  }
  // Cairo draws straight into the image (cleared: transparent), which then turns from
  // premultiplied ARGB words in native byte order into RGBA bytes in place.
  PixelImage image{width, height,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0)};
  const int stride = width * 4;
  cairo_surface_t* surface =
      cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) == stride
          ? cairo_image_surface_create_for_data(image.rgba.data(), CAIRO_FORMAT_ARGB32, width,
                                                height, stride)
          : nullptr;
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    if (surface) cairo_surface_destroy(surface);
    g_object_unref(handle);
    if (error)
      *error = "cannot draw " + path + ": no picture of " + std::to_string(width) + " x " +
               std::to_string(height);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerr);
  cairo_destroy(cr);
  g_object_unref(handle);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  if (!drawn) {
    if (error) *error = "cannot draw " + path + (gerr ? std::string(": ") + gerr->message : "");
    if (gerr) g_error_free(gerr);
    return false;
  }
  for (std::uint8_t* px = image.rgba.data(); px != image.rgba.data() + image.rgba.size(); px += 4) {
    std::uint32_t p = 0;
    std::memcpy(&p, px, 4);
    const unsigned a = p >> 24;
    // Most pixels are opaque or empty, where undoing the premultiplication changes nothing:
    // the divisions are left to the edges.
    if (a == 255) {
      for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(p >> (16 - 8 * c));
    } else if (a == 0) {
      px[0] = px[1] = px[2] = 0;
    } else {
      for (int c = 0; c < 3; ++c) {
        const unsigned v = (p >> (16 - 8 * c)) & 0xFF;
        px[c] = static_cast<std::uint8_t>(std::min(255u, (v * 255 + a / 2) / a));
      }
    }
    px[3] = static_cast<std::uint8_t>(a);
  }
  out = std::move(image);
  BleedEdges(out);
  return true;
}

std::string SpriteRasterizer::CacheFile(const std::string& source, const std::string& input,
                                        int width, int height) const {
  if (paths_.cacheDir.empty()) return {};
  std::error_code ec;
  const auto size = std::filesystem::file_size(input, ec);
  if (ec) return {};
  const auto changed = std::filesystem::last_write_time(input, ec).time_since_epoch().count();
  if (ec) return {};
  // FNV-1a over everything that decides the picture.
  std::uint64_t h = 1469598103934665603ull;
  const std::string key = source + '|' + input + '|' + std::to_string(size) + '|' +
                          std::to_string(changed) + '|' + std::to_string(width) + 'x' +
                          std::to_string(height);
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.px", static_cast<unsigned long long>(h));
  return paths_.cacheDir + "/" + name;
}

namespace {
// A cache entry: this mark, width and height (32 bits each, little-endian), a checksum of the
// pixels (64 bits), then the pixels in the textures' own order (B, G, R, A in memory), so that
// an entry is read straight into a texture. Reading it back is a copy, where a PNG would be
// inflated; the checksum keeps a damaged entry from being shown.
constexpr std::uint8_t kCacheMark[8] = {'H', 'V', 'P', 'X', 0x0D, 0x0A, 0x1A, 0x02};
// 24 bytes: the mark at 0, width at 8, height at 12, checksum at 16. The encoder and
// ReadCacheHeader use these offsets as plain numbers, so a change of layout has to be made in
// both.
constexpr std::size_t kCacheHeader = sizeof kCacheMark + 4 + 4 + 8;

// Eight lanes of 32-bit words, each step a bijection of its lane, so that a changed word
// always shows; the lanes are independent so that the loop runs as vector code. Fed in parts
// of any length, it sums as the whole would.
class PixelSum {
 public:
  PixelSum() {
    for (int j = 0; j < kLanes; ++j)
      lane_[j] = 0x85EBCA6Bu + static_cast<std::uint32_t>(j) * 0x27D4EB2Fu;
  }
  void Add(const std::uint8_t* data, std::size_t size) {
    size_ += size;
    if (pending_ > 0) {
      const std::size_t n = std::min(size, kBlock - pending_);
      std::memcpy(block_ + pending_, data, n);
      pending_ += n;
      data += n;
      size -= n;
      if (pending_ < kBlock) return;
      Blocks(block_, kBlock);
      pending_ = 0;
    }
    const std::size_t whole = size - size % kBlock;
    Blocks(data, whole);
    pending_ = size - whole;
    std::memcpy(block_, data + whole, pending_);
  }
  std::uint64_t Finish() const {
    std::uint64_t h = 0x243F6A8885A308D3ull ^ size_;
    for (int j = 0; j < kLanes; ++j) h = (h ^ lane_[j]) * 0x100000001B3ull;
    for (std::size_t i = 0; i < pending_; ++i) h = (h ^ block_[i]) * 0x100000001B3ull;
    return h;
  }

 private:
  static constexpr int kLanes = 8;
  static constexpr std::size_t kBlock = 4 * kLanes;
  void Blocks(const std::uint8_t* data, std::size_t size) {
    std::uint32_t lane[kLanes];  // locals, so that the loop vectorizes
    std::copy_n(lane_, kLanes, lane);
    for (std::size_t i = 0; i < size; i += kBlock) {
      std::uint32_t word[kLanes];
      std::memcpy(word, data + i, sizeof word);
      for (int j = 0; j < kLanes; ++j) lane[j] = (lane[j] ^ word[j]) * 0x9E3779B1u;
    }
    std::copy_n(lane, kLanes, lane_);
  }
  std::uint32_t lane_[kLanes];
  std::uint8_t block_[kBlock];
  std::size_t pending_ = 0;
  std::uint64_t size_ = 0;
};

std::uint64_t PixelChecksum(const std::uint8_t* data, std::size_t size) {
  PixelSum sum;
  sum.Add(data, size);
  return sum.Finish();
}

// R, G, B, A to B, G, R, A in memory and back.
void SwapRedAndBlue(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

// Shifting, unlike copying the integer's memory, gives the same bytes on any machine: 0x0102 in
// two bytes is 02 01.
void PutLittle(std::uint8_t* at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLittle(const std::uint8_t* at, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
  return value;
}

// Whether `header` begins an entry of `total` bytes; its size and checksum if so.
bool ReadCacheHeader(const std::uint8_t* header, std::size_t total, int& width, int& height,
                     std::uint64_t& sum) {
  if (total < kCacheHeader || std::memcmp(header, kCacheMark, sizeof kCacheMark) != 0) return false;
  const std::uint64_t w = GetLittle(header + 8, 4), h = GetLittle(header + 12, 4);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || total != kCacheHeader + w * h * 4)
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  sum = GetLittle(header + 16, 8);
  return true;
}

void PutCacheHeader(const PixelImage& image, std::uint8_t* header) {
  std::memcpy(header, kCacheMark, sizeof kCacheMark);
  PutLittle(header + 8, static_cast<std::uint32_t>(image.width), 4);
  PutLittle(header + 12, static_cast<std::uint32_t>(image.height), 4);
  PutLittle(header + 16, PixelChecksum(image.rgba.data(), image.rgba.size()), 8);
}
}  // namespace

std::vector<std::uint8_t> EncodeCachedPixels(const PixelImage& image) {
  PixelImage stored = image;
  SwapRedAndBlue(stored.rgba);
  std::vector<std::uint8_t> out(kCacheHeader + stored.rgba.size());
  PutCacheHeader(stored, out.data());
  if (!stored.rgba.empty())
    std::memcpy(out.data() + kCacheHeader, stored.rgba.data(), stored.rgba.size());
  return out;
}

void SpriteRasterizer::WriteCache(const std::string& file, PixelImage& image) {
  if (file.empty()) return;
  // A cache that cannot be written only costs drawing again next time. Unsynced: a sync of a
  // large entry can take longer than drawing it, and an entry cut short by a power cut fails
  // its checksum and is drawn again. The pixels are turned into the stored order in place and
  // back, rather than copied.
  if (!Files::CreateDirectory(paths_.cacheDir)) return;
  SwapRedAndBlue(image.rgba);
  std::uint8_t header[kCacheHeader];
  PutCacheHeader(image, header);
  Files::WriteParts(file, {header, image.rgba}, Files::Durability::Unsynced);
  SwapRedAndBlue(image.rgba);
}

bool DecodeCachedPixels(std::span<const std::uint8_t> data, PixelImage& out) {
  int width = 0, height = 0;
  std::uint64_t sum = 0;
  if (!ReadCacheHeader(data.data(), data.size(), width, height, sum)) return false;
  const std::uint8_t* pixels = data.data() + kCacheHeader;
  const std::size_t size = data.size() - kCacheHeader;
  if (PixelChecksum(pixels, size) != sum) return false;
  out.width = width;
  out.height = height;
  out.rgba.assign(pixels, pixels + size);
  SwapRedAndBlue(out.rgba);
  return true;
}

bool SpriteRasterizer::HasCacheEntry(const Sprite& sprite, int level) const {
  if (!IsCached(sprite)) return false;
  int width = 0, height = 0;
  PixelSize(sprite, level, width, height);
  if (!StartsWith(sprite.source, "svg:")) width = height = 0;
  const std::string cached = CacheFileFor(sprite, width, height);
  return !cached.empty() && Files::FileExists(cached);
}

bool SpriteRasterizer::ReadCachedInto(const Sprite& sprite, int level, const PixelTarget& into,
                                      bool& opaque) {
  if (!IsCached(sprite)) return false;
  int width = 0, height = 0;
  PixelSize(sprite, level, width, height);
  const bool drawing = StartsWith(sprite.source, "svg:");
  const std::string cached = CacheFileFor(sprite, drawing ? width : 0, drawing ? height : 0);
  if (cached.empty()) return false;
  std::FILE* f = std::fopen(cached.c_str(), "rb");
  if (!f) return false;
  std::uint8_t header[kCacheHeader];
  int w = 0, h = 0;
  std::uint64_t sum = 0;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long total = ok ? std::ftell(f) : -1;
  ok = total > 0 && std::fseek(f, 0, SEEK_SET) == 0 &&
       std::fread(header, 1, sizeof header, f) == sizeof header &&
       ReadCacheHeader(header, static_cast<std::size_t>(total), w, h, sum) &&
       // A glyph larger than twice its size is halved on the way: Rasterize does that.
       (drawing || w / 2 < width || h / 2 < height);
  int pitch = 0;
  std::uint8_t* pixels = ok ? into(w, h, pitch) : nullptr;
  if (pixels && pitch >= w * 4) {
    // Row by row into the target, the checksum and the see-through test taken from each row
    // while it is fresh in the cache: the pixels cross memory once.
    PixelSum check;
    std::uint32_t alphas = 0xFF000000u;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h && ok; ++y) {
      std::uint8_t* at = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
      ok = std::fread(at, 1, row, f) == row;
      check.Add(at, row);
      for (std::size_t i = 0; i < row; i += 4) {
        std::uint32_t v;
        std::memcpy(&v, at + i, 4);
        alphas &= v;
      }
    }
    ok = ok && check.Finish() == sum;
    opaque = alphas == 0xFF000000u;
  } else {
    ok = false;
  }
  std::fclose(f);
  return ok;
}

bool SpriteRasterizer::ReadCache(const std::string& file, PixelImage& out) {
  return !file.empty() && ReadCacheFile(file, out);
}

bool SpriteRasterizer::ReadCacheFile(const std::string& file, PixelImage& out) {
  // Read straight into the image: entries are large and read on a scene's first frame.
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  std::uint8_t header[kCacheHeader];
  int width = 0, height = 0;
  std::uint64_t sum = 0;
  PixelImage read;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long total = ok ? std::ftell(f) : -1;
  ok = total > 0 && std::fseek(f, 0, SEEK_SET) == 0 &&
       std::fread(header, 1, sizeof header, f) == sizeof header &&
       ReadCacheHeader(header, static_cast<std::size_t>(total), width, height, sum);
  if (ok) {
    read.width = width;
    read.height = height;
    read.rgba.resize(static_cast<std::size_t>(total) - kCacheHeader);
    ok = std::fread(read.rgba.data(), 1, read.rgba.size(), f) == read.rgba.size() &&
         PixelChecksum(read.rgba.data(), read.rgba.size()) == sum;
  }
  std::fclose(f);
  if (!ok) return false;
  SwapRedAndBlue(read.rgba);
  out = std::move(read);
  return true;
}

SpriteDrawAhead::SpriteDrawAhead(RasterPaths paths, std::vector<Sprite> sprites, int level,
                                 int workers)
    : paths_(std::move(paths)), level_(level) {
  for (Sprite& sprite : sprites)
    if (SpriteRasterizer::IsCached(sprite)) sprites_.push_back(std::move(sprite));
  if (workers <= 0)
    workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 2);
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

SpriteDrawAhead::~SpriteDrawAhead() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

SpriteDrawAhead::Key SpriteDrawAhead::KeyOf(const Sprite& sprite, int level) {
  return {sprite.source, sprite.size.x, sprite.size.y, level};
}

void SpriteDrawAhead::PutFirst(std::vector<Wanted> wanted) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    for (Wanted& w : wanted) {
      if (!SpriteRasterizer::IsCached(w.sprite)) continue;
      Key key = KeyOf(w.sprite, w.level);
      if (first_.try_emplace(key, Job{std::move(w)}).second) queued_.push_back(std::move(key));
    }
  }
  wake_.notify_all();
}

bool SpriteDrawAhead::Take(const Sprite& sprite, int level, SpriteRasterizer& raster,
                           PixelImage& out) {
  std::unique_lock<std::mutex> hold(lock_);
  if (first_.empty()) return false;
  const Key key = KeyOf(sprite, level);
  for (;;) {
    const auto it = first_.find(key);
    if (it == first_.end()) return false;
    Job& job = it->second;
    if (job.state == Job::kMaking) {
      // Rather than wait, make the next one.
      if (!MakeFirst(hold, raster)) made_.wait(hold);
      continue;
    }
    const bool made = job.state == Job::kMade;
    if (made) out = std::move(job.image);
    // Not begun: the caller makes it.
    first_.erase(it);
    return made;
  }
}

void SpriteDrawAhead::DropFirst() {
  const std::lock_guard<std::mutex> hold(lock_);
  queued_.clear();
  for (auto it = first_.begin(); it != first_.end();) {
    if (it->second.state == Job::kMaking) {
      it->second.dropped = true;
      ++it;
    } else {
      it = first_.erase(it);
    }
  }
}

bool SpriteDrawAhead::MakeFirst(std::unique_lock<std::mutex>& hold, SpriteRasterizer& raster) {
  for (;;) {
    if (queued_.empty()) return false;
    const Key key = std::move(queued_.front());
    queued_.pop_front();
    const auto it = first_.find(key);
    if (it == first_.end() || it->second.state != Job::kQueued) continue;  // taken meanwhile
    it->second.state = Job::kMaking;
    const Wanted wanted = it->second.wanted;
    ++busy_;
    hold.unlock();
    PixelImage image;
    const bool made = raster.Rasterize(wanted.sprite, wanted.level, image, nullptr);
    hold.lock();
    --busy_;
    // Jobs being made stay until they are made.
    Job& job = first_.find(key)->second;
    if (job.dropped) {
      first_.erase(key);
    } else {
      job.state = made ? Job::kMade : Job::kFailed;
      job.image = std::move(image);
    }
    made_.notify_all();
    return true;
  }
}

void SpriteDrawAhead::Wait() {
  std::unique_lock<std::mutex> hold(lock_);
  idle_.wait(hold, [this] { return stop_ || Finished(); });
}

void SpriteDrawAhead::Work() {
  // Each thread has its own fonts: a font is not shared between threads.
  SpriteRasterizer raster(paths_);
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stop_ || !queued_.empty() || next_ < sprites_.size(); });
    if (stop_) return;
    const int before = raster.Drawn();
    if (!MakeFirst(hold, raster) && next_ < sprites_.size()) {
      const Sprite& sprite = sprites_[next_++];
      ++busy_;
      hold.unlock();
      raster.DrawIntoCache(sprite, level_);
      hold.lock();
      --busy_;
    }
    drawn_ += raster.Drawn() - before;
    if (Finished()) idle_.notify_all();
  }
}

PixelImage HalveImage(const PixelImage& image) {
  PixelImage out;
  out.width = std::max(image.width / 2, 1);
  out.height = std::max(image.height / 2, 1);
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = std::min(2 * x + dx, image.width - 1);
          const int sy = std::min(2 * y + dy, image.height - 1);
          const std::uint8_t* p =
              &image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
          sum[3] += p[3];
        }
      std::uint8_t* d = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
      for (int c = 0; c < 3; ++c)
        d[c] = sum[3] ? static_cast<std::uint8_t>((sum[c] + sum[3] / 2) / sum[3]) : 0;
      d[3] = static_cast<std::uint8_t>((sum[3] + 2) / 4);
    }
  }
  BleedEdges(out);
  return out;
}

namespace {
// std::lround of a value in [0, 255], without the library call: the fraction left by the
// truncation is exact, so halves go up as they do there.
std::uint8_t RoundToByte(double v) {
  // Callers cap the value at 255 first; 256 would wrap to 0 in the cast.
  const int whole = static_cast<int>(v);
  return static_cast<std::uint8_t>(whole + (v - whole >= 0.5 ? 1 : 0));
}
}  // namespace

namespace {
// Which source pixels (along one axis) each new pixel covers, and how much of each.
struct Coverage {
  struct Span {
    int first = 0, end = 0;
    // An index and not a pointer, because the shared weights array still grows while spans are
    // being added.
    std::size_t weights = 0;  // index of the first weight
    float area = 0.f;         // the sum of its weights
  };
  std::vector<Span> spans;
  std::vector<float> weights;
  // The most source pixels that one new pixel covers; ResampleWindow sizes its store of rows by
  // it.
  int widest = 0;
};

// New pixels [first, first + count) of `newSize` across a source of `oldSize` pixels.
Coverage Cover(int oldSize, int newSize, int first, int count) {
  Coverage c;
  c.spans.resize(static_cast<std::size_t>(count));
  const double f = static_cast<double>(oldSize) / newSize;
  for (int i = 0; i < count; ++i) {
    const double x0 = (first + i) * f, x1 = std::max((first + i + 1) * f, x0 + 1e-6);
    Coverage::Span& span = c.spans[static_cast<std::size_t>(i)];
    span.first = std::min(static_cast<int>(x0), oldSize - 1);
    span.end = std::max(std::min(static_cast<int>(std::ceil(x1)), oldSize), span.first + 1);
    span.weights = c.weights.size();
    for (int s = span.first; s < span.end; ++s) {
      const float w =
          static_cast<float>(std::max(0.0, std::min<double>(s + 1, x1) - std::max<double>(s, x0)));
      c.weights.push_back(w);
      span.area += w;
    }
    c.widest = std::max(c.widest, span.end - span.first);
  }
  return c;
}
}  // namespace

PixelImage ResampleImage(const PixelImage& image, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  return ResampleWindow(image, width, height, 0, 0, width, height);
}

PixelImage ResampleWindow(const PixelImage& image, int width, int height, int left, int top,
                          int windowWidth, int windowHeight) {
  PixelImage out;
  out.width = std::max(windowWidth, 1);
  out.height = std::max(windowHeight, 1);
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) return out;
  // Separable: each source row is filtered across once (premultiplied, kept for the few new
  // rows that cover it), then the new rows sum those rows down.
  const Coverage columns = Cover(image.width, width, left, out.width);
  const Coverage rows = Cover(image.height, height, top, out.height);
  const std::size_t rowFloats = static_cast<std::size_t>(out.width) * 4;
  const int kept = rows.widest + 1;
  std::vector<float> across(static_cast<std::size_t>(kept) * rowFloats);
  std::vector<int> keptRow(static_cast<std::size_t>(kept), -1);
  // The source row premultiplied once, as four floats a pixel, so that the sums below run on
  // whole pixels at a time.
  std::vector<float> premultiplied(static_cast<std::size_t>(image.width) * 4);
  auto filtered = [&](int sy) -> const float* {
    float* row = &across[static_cast<std::size_t>(sy % kept) * rowFloats];
    if (keptRow[static_cast<std::size_t>(sy % kept)] == sy) return row;
    keptRow[static_cast<std::size_t>(sy % kept)] = sy;
    const std::uint8_t* src = &image.rgba[static_cast<std::size_t>(sy) * image.width * 4];
    float* pre = premultiplied.data();
    for (int sx = 0; sx < image.width; ++sx, src += 4, pre += 4) {
      const float a = src[3];
      pre[0] = a * src[0];
      pre[1] = a * src[1];
      pre[2] = a * src[2];
      pre[3] = a;
    }
    for (int x = 0; x < out.width; ++x) {
      const Coverage::Span& span = columns.spans[static_cast<std::size_t>(x)];
      const float* w = columns.weights.data() + span.weights;
      const float* p = premultiplied.data() + static_cast<std::size_t>(span.first) * 4;
      float sum[4] = {0.f, 0.f, 0.f, 0.f};
      for (int sx = span.first; sx < span.end; ++sx, p += 4) {
        const float wx = *w++;
        for (int c = 0; c < 4; ++c) sum[c] += wx * p[c];
      }
      std::copy_n(sum, 4, row + static_cast<std::size_t>(x) * 4);
    }
    return row;
  };
  std::vector<float> sum(rowFloats);
  for (int y = 0; y < out.height; ++y) {
    const Coverage::Span& span = rows.spans[static_cast<std::size_t>(y)];
    const float* w = rows.weights.data() + span.weights;
    std::fill(sum.begin(), sum.end(), 0.f);
    for (int sy = span.first; sy < span.end; ++sy) {
      const float wy = *w++;
      const float* row = filtered(sy);
      for (std::size_t i = 0; i < rowFloats; ++i) sum[i] += wy * row[i];
    }
    std::uint8_t* d = &out.rgba[static_cast<std::size_t>(y) * rowFloats];
    for (int x = 0; x < out.width; ++x, d += 4) {
      const float* s = &sum[static_cast<std::size_t>(x) * 4];
      const float area = columns.spans[static_cast<std::size_t>(x)].area * span.area;
      if (s[3] > 0.f) {
        const float unpremultiply = 1.f / s[3];
        for (int c = 0; c < 3; ++c) d[c] = RoundToByte(std::min(255.f, s[c] * unpremultiply));
      }
      d[3] = area > 0.f ? RoundToByte(std::min(255.f, s[3] / area)) : 0;
    }
  }
  BleedEdges(out);
  return out;
}

PixelImage MapImage(const PixelImage& image, int width, int height, Vec2 origin, Vec2 across,
                    Vec2 down) {
  PixelImage out;
  out.width = std::max(width, 1);
  out.height = std::max(height, 1);
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  const double det =
      static_cast<double>(across.x) * down.y - static_cast<double>(across.y) * down.x;
  if (image.width <= 0 || image.height <= 0 || det == 0.0) return out;
  // Premultiplied texel, transparent outside the image.
  auto texel = [&image](int x, int y, double* c) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    for (int k = 0; k < 3; ++k) c[k] = p[k] * p[3] / 255.0;
    c[3] = p[3];
  };
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const double qx = x + 0.5 - origin.x, qy = y + 0.5 - origin.y;
      const double u = (qx * down.y - qy * down.x) / det, v = (across.x * qy - across.y * qx) / det;
      const double fx = u * image.width - 0.5, fy = v * image.height - 0.5;
      if (fx < -1.0 || fy < -1.0 || fx > image.width || fy > image.height) continue;
      const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
      const double tx = fx - x0, ty = fy - y0;
      double sum[4] = {0, 0, 0, 0};
      const double weights[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
      for (int i = 0; i < 4; ++i) {
        double c[4] = {0, 0, 0, 0};
        texel(x0 + (i & 1), y0 + (i >> 1), c);
        for (int k = 0; k < 4; ++k) sum[k] += weights[i] * c[k];
      }
      std::uint8_t* d = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
      if (sum[3] > 0)
        for (int k = 0; k < 3; ++k) d[k] = RoundToByte(std::min(255.0, sum[k] * 255.0 / sum[3]));
      d[3] = RoundToByte(std::min(255.0, sum[3]));
    }
  }
  return out;
}

void BleedEdges(PixelImage& image) {
  const int w = image.width, h = image.height;
  // Only transparent pixels change, and only visible ones are read: the image is its own
  // source.
  const PixelImage& src = image;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* d = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      if (d[3] != 0) continue;
      unsigned sum[3] = {0, 0, 0}, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
          const std::uint8_t* p = &src.rgba[(static_cast<std::size_t>(sy) * w + sx) * 4];
          if (p[3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
          ++n;
        }
      if (n)
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(sum[c] / n);
    }
  }
}

}  // namespace Platform::Sdl

#include "platform/sdl/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/sdl/sprite_raster.h"
#include "platform/sprite.h"
#include "platform/ui_components.h"
#include "platform/world.h"

namespace Platform::Sdl {

namespace {

constexpr int kMinLevel = -4;
constexpr int kMaxLevel = 2;
constexpr int kMaxFontPixels = 400;
// Copies and tinted labels not drawn for this many frames go.
constexpr std::uint64_t kKeepFrames = 120;
// Textures kept for pictures of their size to come; see Renderer::State::Release.
constexpr std::size_t kSpareBytes = 12u << 20;
// Frames a scene is on screen before the pictures of the scenes left before it go.
constexpr std::uint64_t kLeftSceneFrames = 60;
// Copies made to be shown as they are stay this small, or as large as the picture: a
// background that fills it is the costliest thing to scale on every frame.
constexpr int kMaxExactSide = 1024;
constexpr std::size_t kExactPixelsPerFrame = 512 * 512;

// glibc raises its threshold for mapping a block of its own to the largest block freed (up to
// 32 MB), so after a few pictures come and go the next ones are carved out of the heap, which
// keeps the space once they are freed. A fixed threshold keeps picture-sized buffers in
// mappings of their own that go back to the system when freed.
void KeepLargeBuffersOutOfTheHeap() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 256 * 1024); });
#endif
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
  if (!f) return false;
  SDL_RWclose(f);
  return true;
}

std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color VertexColor(Color c, float alpha) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(alpha)};
}

// `opaque` tells whether every pixel is fully opaque.
SDL_Texture* TextureFromPixels(SDL_Renderer* r, const PixelImage& img, bool& opaque) {
  // In the target's own format (B, G, R, A in memory): the software renderer then copies and
  // blends without swapping channels on every pixel of every frame.
  const std::size_t count = img.rgba.size() / 4;
  std::unique_ptr<std::uint32_t[]> argb(new std::uint32_t[std::max<std::size_t>(count, 1)]);
  std::uint32_t alphas = 0xFF000000u;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t v;  // R, G, B, A in memory: 0xAABBGGRR
    std::memcpy(&v, &img.rgba[i * 4], 4);
    alphas &= v;
    argb[i] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
  }
  opaque = count > 0 && alphas == 0xFF000000u;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      argb.get(), img.width, img.height, 32, img.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, surface);
  SDL_FreeSurface(surface);
  return tex;
}

// The user data of textures without a see-through pixel: drawn at full alpha they are copied,
// not blended, which gives the same pixels at a fraction of the cost in the software renderer.
char kOpaqueMark = 0;

// Blends `color` over `area` of a 32-bit surface: each channel becomes the colour's
// premultiplied value plus the old one times (1 - alpha), rounded, which suits every 8-bit
// channel order. Two channels share each multiplication, 16 bits apart.
void BlendFill(SDL_Surface* surface, const SDL_Rect& area, SDL_Color color) {
  auto premultiplied = [&color](std::uint8_t v) {
    return static_cast<std::uint8_t>((v * color.a + 127) / 255);
  };
  const std::uint32_t add = SDL_MapRGBA(surface->format, premultiplied(color.r),
                                        premultiplied(color.g), premultiplied(color.b), color.a);
  const std::uint32_t keep = 255u - color.a;
  auto scaled = [keep](std::uint32_t pair) {  // two channels times keep / 255, rounded
    std::uint32_t t = pair * keep + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  // Locals only in the loop, so that nothing in it may alias the pixels and it vectorizes.
  const int width = area.w, top = area.y, bottom = area.y + area.h, left = area.x,
            pitch = surface->pitch;
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row =
        reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch) + left;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = row[x];
      row[x] = add + (scaled(v & 0x00FF00FFu) | (scaled((v >> 8) & 0x00FF00FFu) << 8));
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void PrepareTexture(SDL_Texture* tex, bool opaque = false) {
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  SDL_SetTextureUserData(tex, opaque ? &kOpaqueMark : nullptr);
}

// The cached picture's level (2^level times the native size) for `need` target pixels per
// native pixel: the smallest at least that sharp, give or take 3%.
int LevelFor(float need) {
  return std::clamp(static_cast<int>(std::ceil(std::log2(need) - 0.05f)), kMinLevel, kMaxLevel);
}

float ColumnLength(float x, float y) { return std::sqrt(x * x + y * y); }

int Sixteenths(float v) { return static_cast<int>(std::lround(v * 16.f)); }

std::uint32_t PackColor(SDL_Color c) {
  return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
         static_cast<std::uint32_t>(c.b) << 8 | c.a;
}

// An axis-aligned rectangle in SDL pixels; `limited` false means the whole target.
struct Clip {
  bool limited = false;
  bool empty = false;
  SDL_Rect rect{0, 0, 0, 0};
  bool operator==(const Clip& o) const {
    return limited == o.limited && empty == o.empty &&
           (!limited ||
            (rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w && rect.h == o.rect.h));
  }
};

}  // namespace

RenderOptions WithBuildFolders(RenderOptions options) {
  if (options.contentDir.empty()) options.contentDir = HALVANE_BUILT_CONTENT_DIR;
  if (options.spriteCacheDir.empty()) options.spriteCacheDir = HALVANE_BUILT_SPRITE_CACHE_DIR;
  return options;
}

std::vector<std::string> DefaultFontPaths(bool bold) {
  if (bold)
    return {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
  return {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

struct Renderer::State {
  struct SpriteTexture {
    SDL_Texture* texture = nullptr;  // null when the sprite cannot be drawn
    std::string source;
    Vec2 size;
    std::weak_ptr<const PixelImage> pixels;
    const PixelImage* pixelsSeen = nullptr;
    std::uint64_t lastUsed = 0;
    std::uint64_t serial = 0;    // which texture this is: none made later has the same
    std::uint64_t madeFrom = 0;  // for a sliced copy: the serial of the shared picture
    bool copy = false;           // made to be shown as it is (exact size, turned or sliced)
    std::size_t bytes = 0;       // of its texture
    bool streamed = false;       // read from the sprite cache into a streaming texture
  };
  struct TextTexture {
    SDL_Texture* texture = nullptr;  // white: tinted as it is drawn
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
    // Copies with a colour in them, by colour: SDL blends a plain copy several times faster
    // than one it must tint on the way. One is made once its colour is asked for two frames
    // running, so that a fading label does not make one a frame.
    struct Tint {
      SDL_Texture* texture = nullptr;
      std::uint64_t since = 0, last = 0;
    };
    std::map<std::uint32_t, Tint> tints;
    std::size_t Bytes() const {
      std::size_t copies = texture ? 1 : 0;
      for (const auto& [color, tint] : tints) copies += tint.texture ? 1 : 0;
      return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 * copies;
    }
  };
  // Whether the entry holds the sprite as it is now.
  static bool UpToDate(const SpriteTexture& e, const Sprite& sprite) {
    return e.lastUsed != 0 && e.source == sprite.source && e.size == sprite.size &&
           e.pixelsSeen == sprite.pixels.get() &&
           (!sprite.pixels || e.pixels.lock() == sprite.pixels);
  }
  // A texture read from the sprite cache is kept for the next picture of its size (most of
  // all the backgrounds, which are all of one size), within kSpareBytes: a new texture costs
  // fresh pages from the system, which SDL then zeroes, before the picture is read into it.
  void Release(SpriteTexture& e) {
    if (!e.texture) return;
    int w = 0, h = 0;
    if (e.streamed && spareBytes + e.bytes <= kSpareBytes &&
        SDL_QueryTexture(e.texture, nullptr, nullptr, &w, &h) == 0) {
      spare.emplace(std::pair{w, h}, e.texture);
      spareBytes += e.bytes;
    } else {
      SDL_DestroyTexture(e.texture);
    }
    e.texture = nullptr;
  }
  // A kept texture of that size, or null.
  SDL_Texture* TakeSpare(int w, int h) {
    const auto it = spare.find(std::pair{w, h});
    if (it == spare.end()) return nullptr;
    SDL_Texture* tex = it->second;
    spare.erase(it);
    spareBytes -= static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    return tex;
  }
  void DropSpares() {
    for (auto& [size, tex] : spare) SDL_DestroyTexture(tex);
    spare.clear();
    spareBytes = 0;
  }
  static void Release(TextTexture& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [color, tint] : e.tints)
      if (tint.texture) SDL_DestroyTexture(tint.texture);
  }
  // Drops the cache entries `stale` picks, with their textures.
  template <class Cache, class Pred>
  void DropTextures(Cache& cache, Pred stale) {
    for (auto it = cache.begin(); it != cache.end();) {
      if (stale(it->second)) {
        Release(it->second);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  }

  SDL_Renderer* target = nullptr;
  SDL_Surface* drawnInto = nullptr;  // what a software target draws into, when known
  std::multimap<std::pair<int, int>, SDL_Texture*> spare;  // by size; see Release
  std::size_t spareBytes = 0;
  SDL_Rect viewport{0, 0, 0, 0};
  RenderOptions options;
  std::string fontPath;
  TTF_Font* regular = nullptr;
  TTF_Font* bold = nullptr;
  std::map<TTF_Font*, int> fontSizes;  // the size each font is set to; 0: as opened
  bool ttfStarted = false;
  std::unique_ptr<SpriteRasterizer> raster;
  std::unique_ptr<SpriteDrawAhead> drawAhead;
  const World* drawing = nullptr;  // the world of the frame being drawn
  std::uint64_t aheadFrame = 0;    // the last frame that handed its missing sprites to drawAhead
  // By sprite and level, and for pictures made to be shown as they are, their size and the
  // colour baked into them.
  // A turned copy also keys on where its corner and edges lie, in sixteenths of a pixel, and
  // a stretched copy of a sliced picture on where its slices lie; the last number tells which.
  using Placement = std::array<int, 9>;
  enum PlacementKind { kUpright = 0, kTurned = 1, kSliced = 2, kCropped = 3 };
  using SpriteKey = std::tuple<const Sprite*, int, int, int, std::uint32_t, Placement>;
  std::map<SpriteKey, SpriteTexture> sprites;
  // When each sprite size and colour was asked for, first and last in a run of frames; one
  // asked for two frames running gets a picture of its own, which the software renderer
  // copies without scaling or blending colour in, its fastest path. Sizes and colours that
  // change every frame (tweens) keep using the shared picture, and so do copies of one
  // picture drawn several times in a frame until the next one.
  struct Asked {
    std::uint64_t since = 0, last = 0;
  };
  std::map<SpriteKey, Asked> exactAsked;
  // Pixels of such copies made this frame: past a budget the rest wait for later frames, so
  // that a new scene's first frames do not stall on making them all at once.
  std::size_t exactPixelsMade = 0;
  std::uint64_t texturesMade = 0;
  std::unordered_map<std::string, TextTexture> texts;
  std::set<std::string> reported;
  std::unordered_map<const Node*, Clip> clips;
  std::uint64_t frame = 0;
  Stats stats;
  bool pendingClear = false;  // the picture's background is still to be filled
  std::size_t textureBudget = kDefaultTextureBudget;
  // The scene last drawn, and the frame that first drew it.
  std::string scene;
  std::uint64_t sceneFirstFrame = 0;
  // The scenes shown, by the frame each began in (the last few), to tell which scene a
  // texture was last drawn in.
  std::map<std::uint64_t, std::string> scenesFrom;
  std::string previousScene;
  const std::string& SceneAt(std::uint64_t f) const {
    static const std::string none;
    auto it = scenesFrom.upper_bound(f);
    return it == scenesFrom.begin() ? none : std::prev(it)->second;
  }

  // Per frame: world pixels to target pixels.
  float sx = 1.f, sy = 1.f, outH = 0.f;
  int targetW = 0, targetH = 0;
  int maxExactW = kMaxExactSide, maxExactH = kMaxExactSide;
  Clip current;

  ~State() {
    drawAhead.reset();  // it shares the font library
    for (auto& [key, e] : sprites) Release(e);
    DropSpares();
    for (auto& [key, e] : texts) Release(e);
    const std::lock_guard<std::mutex> hold(FontLibraryLock());
    if (bold && bold != regular) TTF_CloseFont(bold);
    if (regular) TTF_CloseFont(regular);
    if (ttfStarted) TTF_Quit();
  }

  void SetPixels(SDL_Surface* pixels) {
    drawnInto = pixels && pixels->format->BytesPerPixel == 4 ? pixels : nullptr;
  }

  // The background fill of the picture, before the first thing drawn on the target.
  void ClearIfPending() {
    if (!pendingClear) return;
    pendingClear = false;
    const Color bg = options.clearColor;
    SDL_RenderSetClipRect(target, nullptr);
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), 255);
    const SDL_Rect whole{0, 0, targetW, targetH};
    SDL_RenderFillRect(target, &whole);
    if (current.limited) SDL_RenderSetClipRect(target, &current.rect);
  }

  SDL_FPoint ToTarget(Vec2 world) const { return {world.x * sx, outH - world.y * sy}; }

  void ReportOnce(const std::string& what, const std::string& text) {
    if (reported.insert(what).second) Log::Error(text);
  }

  const Clip& ClipFor(const Node& node);
  bool ApplyClip(const Node& node);
  // The shared picture at a level, or (with a size) a copy made to be shown as it is: resized,
  // or mapped by `turned` (origin, across, down in target pixels), with `bake` multiplied in.
  struct Turn {
    Vec2 origin, across, down;
  };
  static Placement Key(const Turn& t) {
    return {Sixteenths(t.origin.x),
            Sixteenths(t.origin.y),
            Sixteenths(t.across.x),
            Sixteenths(t.across.y),
            Sixteenths(t.down.x),
            Sixteenths(t.down.y),
            0,
            0,
            kTurned};
  }
  static Placement Key(const SDL_Rect& window) {
    return {window.x, window.y, window.w, window.h, 0, 0, 0, 0, kCropped};
  }
  // The nine slices of a sliced picture: source pixels and target rectangles.
  struct Slices {
    int count = 0;
    SDL_Rect src[9];
    SDL_FRect dst[9];
    // The whole of a `fromW` × `fromH` picture over the whole of a `w` × `h` one.
    static Slices Whole(int fromW, int fromH, int w, int h) {
      Slices one;
      one.count = 1;
      one.src[0] = {0, 0, fromW, fromH};
      one.dst[0] = {0.f, 0.f, static_cast<float>(w), static_cast<float>(h)};
      return one;
    }
  };
  // `serial`, when given, receives the texture's serial; `window`, the part of a resized copy
  // that is made.
  // The sprite's shared picture read from the sprite cache straight into a new texture; null
  // when the cache cannot give it that way. `bytes` receives the texture's size.
  SDL_Texture* ReadCachedTexture(const Sprite& sprite, int level, std::size_t& bytes);
  SDL_Texture* SpriteTextureFor(const Sprite& sprite, int level, int exactW = 0, int exactH = 0,
                                SDL_Color bake = {255, 255, 255, 255}, const Turn* turned = nullptr,
                                std::uint64_t* serial = nullptr, const SDL_Rect* window = nullptr);
  bool DrawSteady(const Sprite& sprite, int level, SDL_FPoint topLeft, SDL_FPoint topRight,
                  SDL_FPoint bottomLeft, SDL_Color color);
  // Whether a picture of `pixels` asked for under `key` is steady and may be made (or is made)
  // this frame; see exactAsked.
  bool SteadyCopyAllowed(const SpriteKey& key, std::size_t pixels);
  bool DrawSlicedSteady(const Sprite& sprite, int level, SDL_Texture* shared,
                        std::uint64_t sharedSerial, const Slices& slices, SDL_Color color);
  // The copy kept under `key`: parts of the shared picture drawn by SDL into a picture of
  // `w` × `h` pixels (`parts` placed in it), with `color` in them. Made again when the shared
  // picture is. `opaque` when no pixel of it lets anything through.
  SDL_Texture* BakedCopy(const SpriteKey& key, SDL_Texture* shared, std::uint64_t sharedSerial,
                         const Slices& parts, int w, int h, SDL_Color color, bool opaque);
  // A new picture of `w` × `h` pixels holding `parts` of `from`, drawn by SDL with `color` in
  // them (null when the target cannot draw into pictures).
  SDL_Texture* DrawnInto(SDL_Texture* from, const Slices& parts, int w, int h, SDL_Color color,
                         bool opaque);
  TextTexture* TextTextureFor(const Text& text, int pixels, float wrapWidth);
  // The label's copy in `color`, or null while that colour is not steady.
  SDL_Texture* TintedText(TextTexture& text, SDL_Color color);
  // Where an image lies and how sharp its sprite is drawn; false when it does not show.
  struct ImagePlace {
    Affine2 m;
    Vec2 ll, size;
    const Sprite* sprite = nullptr;
    float border = 0.f;
    int level = 0;
    bool sized = false;  // the sprite covers target pixels, at `level`
  };
  bool PlaceImage(const Image& image, float alpha, ImagePlace& place) const;
  // Puts the sprites the frame shows without a picture first for drawAhead, whose threads make
  // them while this one takes them in draw order.
  void DrawMissingAhead();
  void DrawImage(const Image& image, float groupAlpha);
  void DrawText(const Text& text, float groupAlpha);
  void DrawQuad(const Affine2& m, Vec2 lowerLeft, Vec2 size, SDL_Texture* tex, SDL_Color color);
  void Blit(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color color);
  void DrawSliced(const Sprite& sprite, int level, std::uint64_t serial, const Affine2& m,
                  Vec2 lowerLeft, Vec2 size, Vec2 native, float border, SDL_Texture* tex,
                  SDL_Color color);
  void Evict();
  std::size_t TextureBytes() const;
  // Drops the least recently drawn textures while they all take more than the budget.
  void KeepToBudget();
};

std::unique_ptr<Renderer> Renderer::Create(SDL_Renderer* target, const RenderOptions& options,
                                           std::string* error, SDL_Surface* pixels) {
  KeepLargeBuffersOutOfTheHeap();
  auto state = std::make_unique<State>();
  state->target = target;
  state->SetPixels(pixels);
  state->options = WithBuildFolders(options);
  const std::lock_guard<std::mutex> hold(FontLibraryLock());
  if (TTF_Init() != 0) {
    if (error) *error = std::string("The font library cannot start: ") + TTF_GetError() + ".";
    return nullptr;
  }
  state->ttfStarted = true;
  auto pick = [](const std::string& chosen, bool bold) {
    if (!chosen.empty()) return FileExists(chosen) ? chosen : std::string();
    for (const auto& p : DefaultFontPaths(bold))
      if (FileExists(p)) return p;
    return std::string();
  };
  state->fontPath = pick(options.fontPath, false);
  if (!state->fontPath.empty()) state->regular = TTF_OpenFont(state->fontPath.c_str(), 40);
  if (!state->regular) {
    if (error)
      *error = options.fontPath.empty()
                   ? "No font for labels was found: install fonts-comfortaa or fonts-dejavu-core."
                   : "The font " + options.fontPath + " cannot be opened.";
    return nullptr;
  }
  const std::string boldPath = pick(options.boldFontPath, true);
  if (!boldPath.empty()) state->bold = TTF_OpenFont(boldPath.c_str(), 40);
  if (!state->bold) state->bold = state->regular;
  const RenderOptions& o = state->options;
  state->raster = std::make_unique<SpriteRasterizer>(
      RasterPaths{o.contentDir, o.emojiFontPath, o.spriteCacheDir});
  return std::unique_ptr<Renderer>(new Renderer(std::move(state)));
}

Renderer::Renderer(std::unique_ptr<State> state) : s_(std::move(state)) {}
Renderer::~Renderer() = default;

const std::string& Renderer::FontPath() const { return s_->fontPath; }

void Renderer::SetPixels(SDL_Surface* pixels) { s_->SetPixels(pixels); }

void Renderer::DrawAhead(const std::vector<const Sprite*>& sprites, Vec2 layout) {
  const RenderOptions& o = s_->options;
  if (o.spriteCacheDir.empty() || !(layout.x > 0.f) || !(layout.y > 0.f)) return;
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(s_->target, &outW, &outH);
  // Pixels per layout unit as a canvas that matches width and height evenly scales it.
  const float scale =
      std::sqrt(static_cast<float>(outW) / layout.x * static_cast<float>(outH) / layout.y);
  if (!(scale > 0.f)) return;
  const int level = LevelFor(scale);
  std::vector<Sprite> copies;  // the thread draws from copies: sprites may change meanwhile
  for (const Sprite* sprite : sprites)
    if (sprite && !sprite->pixels) copies.push_back(*sprite);
  s_->drawAhead.reset();
  s_->drawAhead = std::make_unique<SpriteDrawAhead>(
      RasterPaths{o.contentDir, o.emojiFontPath, o.spriteCacheDir}, std::move(copies), level);
}

Renderer::Stats Renderer::LastFrame() const {
  Stats st = s_->stats;
  st.cachedTextures = s_->sprites.size() + s_->texts.size();
  st.textureBytes = s_->TextureBytes();
  return st;
}

void Renderer::SetTextureBudget(std::size_t bytes) { s_->textureBudget = bytes; }

void Renderer::Draw(const World& world, const PixelRect* picture) {
  State& s = *s_;
  ++s.frame;
  s.stats = {};
  s.exactPixelsMade = 0;
  s.clips.clear();
  SDL_RenderSetViewport(s.target, nullptr);
  SDL_RenderSetClipRect(s.target, nullptr);
  s.current = Clip{};
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(s.target, &outW, &outH);
  s.viewport = {0, 0, outW, outH};
  if (picture) {
    // Letterbox bars around the picture; drawing below is relative to the picture.
    const Color bar = s.options.barColor;
    const int right = picture->x + picture->width, bottom = picture->y + picture->height;
    const SDL_Rect bars[4] = {{0, 0, picture->x, outH},
                              {right, 0, outW - right, outH},
                              {0, 0, outW, picture->y},
                              {0, bottom, outW, outH - bottom}};
    SDL_SetRenderDrawBlendMode(s.target, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.target, ToByte(bar.r), ToByte(bar.g), ToByte(bar.b), 255);
    for (const SDL_Rect& r : bars)
      if (r.w > 0 && r.h > 0) SDL_RenderFillRect(s.target, &r);
    const SDL_Rect area{picture->x, picture->y, picture->width, picture->height};
    SDL_RenderSetViewport(s.target, &area);
    s.viewport = area;
    outW = picture->width;
    outH = picture->height;
  }
  // Cleared when the first thing is drawn, unless that is an opaque picture covering it all:
  // a scene's background then spares a fill of the whole target every frame.
  s.pendingClear = true;
  const Vec2 screen = world.ScreenSize();
  s.sx = screen.x > 0.f ? outW / screen.x : 1.f;
  s.sy = screen.y > 0.f ? outH / screen.y : 1.f;
  s.outH = static_cast<float>(outH);
  s.targetW = outW;
  s.targetH = outH;
  s.maxExactW = std::max(kMaxExactSide, outW);
  s.maxExactH = std::max(kMaxExactSide, outH);

  if (world.ActiveSceneName() != s.scene) {
    s.previousScene = s.scene;
    s.scene = world.ActiveSceneName();
    s.sceneFirstFrame = s.frame;
    s.scenesFrom[s.frame] = s.scene;
    while (s.scenesFrom.size() > 32) s.scenesFrom.erase(s.scenesFrom.begin());
  }
  s.drawing = &world;
  ForEachGraphicInDrawOrder(
      world, [&s](const Node& node, float alpha) { return alpha > 0.f && s.ApplyClip(node); },
      [&s](const Image& image, float alpha) { s.DrawImage(image, alpha); },
      [&s](const Text& text, float alpha) { s.DrawText(text, alpha); });
  s.drawing = nullptr;
  s.ClearIfPending();
  if (s.drawAhead && s.aheadFrame == s.frame) s.drawAhead->DropFirst();
  SDL_RenderSetClipRect(s.target, nullptr);
  SDL_RenderSetViewport(s.target, nullptr);
  s.Evict();
}

const Clip& Renderer::State::ClipFor(const Node& node) {
  if (auto it = clips.find(&node); it != clips.end()) return it->second;
  Clip clip;
  if (const Node* parent = node.Parent()) {
    clip = ClipFor(*parent);
    const auto* mask =
        parent->HasKind(Node::kRectMask) ? parent->GetComponent<RectMask>() : nullptr;
    if (mask && mask->Enabled() && !clip.empty) {
      const auto corners = parent->Rect().WorldCorners();
      float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
      for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
      }
      // World y-up bounds to target pixels, y down.
      SDL_Rect r;
      r.x = static_cast<int>(std::lround(x0 * sx));
      r.y = static_cast<int>(std::lround(outH - y1 * sy));
      r.w = static_cast<int>(std::lround(x1 * sx)) - r.x;
      r.h = static_cast<int>(std::lround(outH - y0 * sy)) - r.y;
      if (clip.limited) {
        SDL_Rect both;
        if (SDL_IntersectRect(&clip.rect, &r, &both))
          r = both;
        else
          r.w = r.h = 0;
      }
      clip.limited = true;
      clip.rect = r;
      clip.empty = r.w <= 0 || r.h <= 0;
    }
  }
  return clips.emplace(&node, clip).first->second;
}

bool Renderer::State::ApplyClip(const Node& node) {
  const Clip& clip = ClipFor(node);
  if (clip.empty) return false;
  if (!(clip == current)) {
    SDL_RenderSetClipRect(target, clip.limited ? &clip.rect : nullptr);
    current = clip;
  }
  return true;
}

SDL_Texture* Renderer::State::SpriteTextureFor(const Sprite& sprite, int level, int exactW,
                                               int exactH, SDL_Color bake, const Turn* turned,
                                               std::uint64_t* serial, const SDL_Rect* window) {
  if (!SpriteRasterizer::IsScalable(sprite) && sprite.pixels) level = 0;
  const Placement placement = turned ? Key(*turned) : window ? Key(*window) : Placement{};
  SpriteTexture& e = sprites[{&sprite, level, exactW, exactH, PackColor(bake), placement}];
  const bool upToDate = UpToDate(e, sprite);
  e.lastUsed = frame;
  if (serial) *serial = e.serial;
  if (upToDate) return e.texture;
  if (e.texture) SDL_DestroyTexture(e.texture);
  e.texture = nullptr;
  e.streamed = false;
  e.serial = ++texturesMade;
  e.copy = exactW > 0;
  e.bytes = 0;
  if (serial) *serial = e.serial;
  e.source = sprite.source;
  e.size = sprite.size;
  e.pixels = sprite.pixels;
  e.pixelsSeen = sprite.pixels.get();
  if (drawAhead && drawing && aheadFrame != frame && SpriteRasterizer::IsCached(sprite))
    DrawMissingAhead();
  if (!turned && !window && exactW == 0 && PackColor(bake) == 0xFFFFFFFFu)
    if (SDL_Texture* read = ReadCachedTexture(sprite, level, e.bytes)) {
      e.texture = read;
      e.streamed = true;
      return read;
    }
  PixelImage img;
  std::string why;
  const bool taken = drawAhead && drawAhead->Take(sprite, level, *raster, img);
  if (!taken && !raster->Rasterize(sprite, level, img, &why)) {
    ReportOnce("sprite:" + sprite.name + sprite.source,
               "sprite \"" + sprite.name + "\" cannot be drawn: " + why);
    return nullptr;
  }
  if (turned)
    img = MapImage(img, exactW, exactH, turned->origin, turned->across, turned->down);
  else if (window)
    img = ResampleWindow(img, exactW, exactH, window->x, window->y, window->w, window->h);
  else if (exactW > 0 && exactH > 0)
    img = ResampleImage(img, exactW, exactH);
  if (PackColor(bake) != 0xFFFFFFFFu) {
    const std::uint8_t k[4] = {bake.r, bake.g, bake.b, bake.a};
    for (std::size_t i = 0; i < img.rgba.size(); ++i)
      img.rgba[i] = static_cast<std::uint8_t>((img.rgba[i] * k[i % 4] + 127) / 255);
  }
  bool opaque = false;
  e.texture = TextureFromPixels(target, img, opaque);
  if (!e.texture) {
    ReportOnce("texture:" + sprite.name,
               "sprite \"" + sprite.name + "\" has no texture: " + SDL_GetError());
    return nullptr;
  }
  PrepareTexture(e.texture, opaque);
  e.bytes = img.rgba.size();
  ++stats.texturesMade;
  stats.pixelsMade += img.rgba.size() / 4;
  return e.texture;
}

SDL_Texture* Renderer::State::ReadCachedTexture(const Sprite& sprite, int level,
                                                std::size_t& bytes) {
  if (!SpriteRasterizer::IsCached(sprite)) return nullptr;
  SDL_Texture* made = nullptr;
  bool locked = false, opaque = false;
  const bool read = raster->ReadCachedInto(
      sprite, level,
      [&](int w, int h, int& pitch) -> std::uint8_t* {
        made = TakeSpare(w, h);
        if (!made)
          made = SDL_CreateTexture(target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w,
                                   h);
        void* pixels = nullptr;
        locked = made && SDL_LockTexture(made, nullptr, &pixels, &pitch) == 0;
        bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        return locked ? static_cast<std::uint8_t*>(pixels) : nullptr;
      },
      opaque);
  if (locked) SDL_UnlockTexture(made);
  if (!read) {
    if (made) SDL_DestroyTexture(made);
    bytes = 0;
    return nullptr;
  }
  PrepareTexture(made, opaque);
  ++stats.texturesMade;
  stats.pixelsMade += bytes / 4;
  return made;
}

void Renderer::State::DrawQuad(const Affine2& m, Vec2 ll, Vec2 size, SDL_Texture* tex,
                               SDL_Color color) {
  if (m.b == 0.f && m.c == 0.f && m.a > 0.f && m.d > 0.f) {
    // Upright: a blit, far cheaper than triangles in the software renderer.
    const SDL_FPoint tl = ToTarget(m.Apply({ll.x, ll.y + size.y}));
    const SDL_FPoint br = ToTarget(m.Apply({ll.x + size.x, ll.y}));
    const SDL_FRect dst{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
    Blit(tex, nullptr, dst, color);
    return;
  }
  const Vec2 local[4] = {
      {ll.x, ll.y + size.y}, {ll.x + size.x, ll.y + size.y}, {ll.x + size.x, ll.y}, ll};
  const SDL_FPoint uv[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {ToTarget(m.Apply(local[i])), color, uv[i]};
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  if (tex)
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);  // a copy would ignore the vertex alpha
  ClearIfPending();
  SDL_RenderGeometry(target, tex, v, 4, kIndices, 6);
}

void Renderer::State::Blit(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst,
                           SDL_Color color) {
  const bool copy = tex && color.a == 255 && SDL_GetTextureUserData(tex) == &kOpaqueMark;
  const bool opaque = tex ? copy : color.a == 255;
  if (pendingClear && opaque && !src && !current.limited && dst.x <= 0.f && dst.y <= 0.f &&
      dst.x + dst.w >= static_cast<float>(targetW) && dst.y + dst.h >= static_cast<float>(targetH))
    pendingClear = false;  // every pixel of the picture is about to be written
  ClearIfPending();
  if (!tex) {
    if (color.a < 255 && drawnInto) {
      // Where SDL would fill: its corner and size cut down to whole pixels, inside the clip.
      SDL_Rect area{static_cast<int>(dst.x), static_cast<int>(dst.y),
                    std::max(static_cast<int>(dst.w), 1), std::max(static_cast<int>(dst.h), 1)};
      SDL_Rect inside{0, 0, viewport.w, viewport.h};
      if (current.limited && !SDL_IntersectRect(&inside, &current.rect, &inside)) return;
      if (!SDL_IntersectRect(&area, &inside, &area)) return;
      area.x += viewport.x;
      area.y += viewport.y;
      const SDL_Rect whole{0, 0, drawnInto->w, drawnInto->h};
      if (!SDL_IntersectRect(&area, &whole, &area)) return;
      SDL_RenderFlush(target);
      BlendFill(drawnInto, area, color);
      return;
    }
    SDL_SetRenderDrawBlendMode(target, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(target, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(target, &dst);
    return;
  }
  SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(tex, color.a);
  SDL_RenderCopyF(target, tex, src, &dst);
}

void Renderer::State::DrawSliced(const Sprite& sprite, int level, std::uint64_t serial,
                                 const Affine2& m, Vec2 ll, Vec2 size, Vec2 native, float border,
                                 SDL_Texture* tex, SDL_Color color) {
  // Corners keep their size in layout units unless the rectangle is too small for them.
  const float bx = std::min(border, size.x / 2.f), by = std::min(border, size.y / 2.f);
  const float xs[4] = {ll.x, ll.x + bx, ll.x + size.x - bx, ll.x + size.x};
  const float ys[4] = {ll.y + size.y, ll.y + size.y - by, ll.y + by, ll.y};  // top row first
  const float ub = native.x > 0.f ? border / native.x : 0.f,
              vb = native.y > 0.f ? border / native.y : 0.f;
  const float us[4] = {0.f, ub, 1.f - ub, 1.f};
  const float vs[4] = {0.f, vb, 1.f - vb, 1.f};
  if (m.b == 0.f && m.c == 0.f && m.a > 0.f && m.d > 0.f) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // The slices meet on whole pixels: the software renderer cuts each blit's corner and size
    // down on their own, so neighbours on fractional edges leave a one-pixel gap between them.
    // The lines are rounded from the rounded top-left corner, so that the panel keeps its shape
    // (and its kept picture) wherever it moves between pixels.
    SDL_FPoint p[4][4];  // [row][column], rows from the top
    const SDL_FPoint corner = ToTarget(m.Apply({xs[0], ys[0]}));
    const SDL_FPoint base{std::round(corner.x), std::round(corner.y)};
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        const SDL_FPoint at = ToTarget(m.Apply({xs[i], ys[j]}));
        p[j][i] = {base.x + std::round(at.x - corner.x), base.y + std::round(at.y - corner.y)};
      }
    Slices slices;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const int sx0 = static_cast<int>(std::lround(us[i] * tw)),
                  sx1 = static_cast<int>(std::lround(us[i + 1] * tw));
        const int sy0 = static_cast<int>(std::lround(vs[j] * th)),
                  sy1 = static_cast<int>(std::lround(vs[j + 1] * th));
        const SDL_FRect dst{p[j][i].x, p[j][i].y, p[j + 1][i + 1].x - p[j][i].x,
                            p[j + 1][i + 1].y - p[j][i].y};
        if (sx1 <= sx0 || sy1 <= sy0 || dst.w <= 0.f || dst.h <= 0.f) continue;
        slices.src[slices.count] = {sx0, sy0, sx1 - sx0, sy1 - sy0};
        slices.dst[slices.count++] = dst;
      }
    if (DrawSlicedSteady(sprite, level, tex, serial, slices, color)) return;
    for (int k = 0; k < slices.count; ++k) Blit(tex, &slices.src[k], slices.dst[k], color);
    return;
  }
  SDL_Vertex v[16];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      v[j * 4 + i] = {ToTarget(m.Apply({xs[i], ys[j]})), color, {us[i], vs[j]}};
  int idx[54];
  int n = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int a = j * 4 + i, b = a + 1, c = a + 5, d = a + 4;
      for (int k : {a, b, c, a, c, d}) idx[n++] = k;
    }
  if (tex)
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);  // a copy would ignore the vertex alpha
  ClearIfPending();
  SDL_RenderGeometry(target, tex, v, 16, idx, 54);
}

bool Renderer::State::DrawSteady(const Sprite& sprite, int level, SDL_FPoint tl, SDL_FPoint tr,
                                 SDL_FPoint bl, SDL_Color color) {
  const Vec2 origin{tl.x, tl.y}, across{tr.x - tl.x, tr.y - tl.y}, down{bl.x - tl.x, bl.y - tl.y};
  const bool upright = across.y == 0.f && down.x == 0.f && across.x > 0.f && down.y > 0.f;
  int x0, y0, w, h;
  Turn turn;
  SDL_Rect window{0, 0, 0, 0};
  bool cropped = false;
  if (upright) {
    x0 = static_cast<int>(std::lround(origin.x));
    y0 = static_cast<int>(std::lround(origin.y));
    w = static_cast<int>(std::lround(across.x));
    h = static_cast<int>(std::lround(down.y));
    if (w <= 0 || h <= 0) return false;
    const int vx0 = std::max(x0, 0), vy0 = std::max(y0, 0);
    const int vx1 = std::min(x0 + w, targetW), vy1 = std::min(y0 + h, targetH);
    if (vx1 <= vx0 || vy1 <= vy0) return true;  // none of it shows
    window = {0, 0, w, h};
    // A picture too large to copy whole is copied as far as it lies on the target: one that
    // stays put is then a plain copy too. A smaller one is copied whole, to serve it wherever
    // it moves.
    if (w > maxExactW || h > maxExactH) {
      window = {vx0 - x0, vy0 - y0, vx1 - vx0, vy1 - vy0};
      cropped = true;
    }
  } else {
    const float xs[4] = {origin.x, origin.x + across.x, origin.x + down.x,
                         origin.x + across.x + down.x};
    const float ys[4] = {origin.y, origin.y + across.y, origin.y + down.y,
                         origin.y + across.y + down.y};
    x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    w = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) - x0;
    h = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) - y0;
    turn = {origin - Vec2(static_cast<float>(x0), static_cast<float>(y0)), across, down};
  }
  if (w <= 0 || h <= 0 || (!cropped && (w > maxExactW || h > maxExactH))) return false;
  const Turn* turned = upright ? nullptr : &turn;
  const SDL_Rect* part = cropped ? &window : nullptr;
  const SpriteKey key{&sprite,
                      level,
                      w,
                      h,
                      PackColor(color),
                      turned ? Key(turn) : part ? Key(window) : Placement{}};
  const int madeW = part ? window.w : w, madeH = part ? window.h : h;
  if (!SteadyCopyAllowed(key, static_cast<std::size_t>(madeW) * static_cast<std::size_t>(madeH)))
    return false;
  if (upright && !part && SDL_RenderTargetSupported(target)) {
    // SDL scales the shared picture into the copy as it would onto the target: the same
    // pixels as the frames before, without drawing the sprite again.
    std::uint64_t serial = 0;
    SDL_Texture* shared =
        SpriteTextureFor(sprite, level, 0, 0, {255, 255, 255, 255}, nullptr, &serial);
    if (!shared) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(shared, nullptr, nullptr, &tw, &th);
    const bool opaque = color.a == 255 && SDL_GetTextureUserData(shared) == &kOpaqueMark;
    SDL_Texture* copy =
        BakedCopy(key, shared, serial, Slices::Whole(tw, th, w, h), w, h, color, opaque);
    if (!copy) return false;
    Blit(copy, nullptr,
         SDL_FRect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w),
                   static_cast<float>(h)},
         {255, 255, 255, 255});
    return true;
  }
  SDL_Texture* exact = SpriteTextureFor(sprite, level, w, h, color, turned, nullptr, part);
  if (!exact) return false;
  Blit(exact, nullptr,
       SDL_FRect{static_cast<float>(x0 + window.x), static_cast<float>(y0 + window.y),
                 static_cast<float>(madeW), static_cast<float>(madeH)},
       {255, 255, 255, 255});
  return true;
}

bool Renderer::State::SteadyCopyAllowed(const SpriteKey& key, std::size_t pixels) {
  Asked& asked = exactAsked[key];
  if (asked.last == 0 || asked.last + 1 < frame) asked.since = frame;
  asked.last = frame;
  if (asked.since == frame) return false;
  if (auto made = sprites.find(key); made == sprites.end() || !made->second.texture) {
    if (exactPixelsMade > 0 && exactPixelsMade + pixels > kExactPixelsPerFrame) return false;
    exactPixelsMade += pixels;
  }
  return true;
}

bool Renderer::State::DrawSlicedSteady(const Sprite& sprite, int level, SDL_Texture* shared,
                                       std::uint64_t sharedSerial, const Slices& slices,
                                       SDL_Color color) {
  // The slices drawn once into a picture of their own at whole-pixel offsets, so that each
  // lands on the same pixels as when drawn straight onto the target; the picture is then
  // copied unscaled. The slices lie on whole pixels, so one picture serves the panel wherever
  // it moves, partly off the target too.
  if (slices.count == 0 || !SDL_RenderTargetSupported(target)) return false;
  const SDL_FRect& first = slices.dst[0];
  const SDL_FRect& last = slices.dst[slices.count - 1];
  if (!std::isfinite(first.x) || !std::isfinite(first.y) || !std::isfinite(last.x + last.w) ||
      !std::isfinite(last.y + last.h))
    return false;
  const float ox = std::floor(first.x), oy = std::floor(first.y);
  if (ox >= static_cast<float>(targetW) || oy >= static_cast<float>(targetH) ||
      last.x + last.w <= 0.f || last.y + last.h <= 0.f)
    return true;  // none of it shows
  const int w = static_cast<int>(std::ceil(last.x + last.w - ox)) + 1;
  const int h = static_cast<int>(std::ceil(last.y + last.h - oy)) + 1;
  if (w <= 0 || h <= 0 || w > maxExactW || h > maxExactH) return false;
  Placement where{};
  for (int k = 0; k < 3; ++k) {
    where[k] = Sixteenths(slices.dst[k].x - ox);
    where[3 + k] = Sixteenths(slices.dst[k * 3].y - oy);
  }
  where[6] = Sixteenths(last.x + last.w - ox);
  where[7] = Sixteenths(last.y + last.h - oy);
  where[8] = kSliced;
  const SpriteKey key{&sprite, level, w, h, PackColor(color), where};
  if (!SteadyCopyAllowed(key, static_cast<std::size_t>(w) * static_cast<std::size_t>(h)))
    return false;
  Slices moved = slices;
  for (int k = 0; k < moved.count; ++k) {
    moved.dst[k].x -= ox;
    moved.dst[k].y -= oy;
  }
  SDL_Texture* copy = BakedCopy(key, shared, sharedSerial, moved, w, h, color, false);
  if (!copy) return false;
  Blit(copy, nullptr, SDL_FRect{ox, oy, static_cast<float>(w), static_cast<float>(h)},
       {255, 255, 255, 255});
  return true;
}

SDL_Texture* Renderer::State::BakedCopy(const SpriteKey& key, SDL_Texture* shared,
                                        std::uint64_t sharedSerial, const Slices& parts, int w,
                                        int h, SDL_Color color, bool opaque) {
  SpriteTexture& e = sprites[key];
  const bool upToDate = e.lastUsed != 0 && e.madeFrom == sharedSerial;
  e.lastUsed = frame;
  if (upToDate) return e.texture;
  if (e.texture) SDL_DestroyTexture(e.texture);
  e.texture = DrawnInto(shared, parts, w, h, color, opaque);
  e.bytes = e.texture ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 : 0;
  e.serial = ++texturesMade;
  e.madeFrom = sharedSerial;
  e.copy = true;
  return e.texture;
}

SDL_Texture* Renderer::State::DrawnInto(SDL_Texture* from, const Slices& parts, int w, int h,
                                        SDL_Color color, bool opaque) {
  SDL_Texture* made =
      SDL_CreateTexture(target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!made) return nullptr;
  SDL_SetRenderTarget(target, made);
  SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(target, 0, 0, 0, 0);
  SDL_RenderClear(target);
  // Copied with the colour in them: the blending happens once, when the whole picture is
  // drawn, and without a colour to mix in, which SDL does several times faster.
  SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(from, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(from, color.a);
  for (int k = 0; k < parts.count; ++k) SDL_RenderCopyF(target, from, &parts.src[k], &parts.dst[k]);
  SDL_SetRenderTarget(target, nullptr);
  SDL_RenderSetClipRect(target, current.limited ? &current.rect : nullptr);
  PrepareTexture(made, opaque);
  ++stats.texturesMade;
  stats.pixelsMade += static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  return made;
}

bool Renderer::State::PlaceImage(const Image& image, float alpha, ImagePlace& place) const {
  if (alpha <= 0.f) return false;
  const LayoutRect& rt = image.Rect();
  place.ll = rt.LocalLowerLeft();
  place.size = rt.RectSize();
  if (!(place.size.x > 0.f) || !(place.size.y > 0.f)) return false;
  place.m = rt.LocalToWorld();
  place.sprite = image.GetSprite();
  if (!place.sprite) return true;
  const Vec2 native = place.sprite->size;
  image.FitToSprite(place.ll, place.size);
  const float kx = ColumnLength(place.m.a, place.m.b) * sx,
              ky = ColumnLength(place.m.c, place.m.d) * sy;
  place.border = SpriteRasterizer::Border(*place.sprite);
  // Pixels of the target per native pixel of the sprite, for the sharpest cached picture.
  const float need = place.border > 0.f
                         ? std::max(kx, ky)
                         : std::max(native.x > 0.f ? place.size.x * kx / native.x : 0.f,
                                    native.y > 0.f ? place.size.y * ky / native.y : 0.f);
  place.sized = need > 0.f;
  if (place.sized) place.level = LevelFor(need);
  return true;
}

void Renderer::State::DrawMissingAhead() {
  aheadFrame = frame;
  std::vector<SpriteDrawAhead::Wanted> missing;
  std::set<std::pair<const Sprite*, int>> seen;
  ForEachGraphicInDrawOrder(
      *drawing,
      [this](const Node& node, float alpha) { return alpha > 0.f && !ClipFor(node).empty; },
      [&](const Image& image, float groupAlpha) {
        ImagePlace place;
        if (!PlaceImage(image, image.GetColor().a * groupAlpha, place) || !place.sized ||
            !SpriteRasterizer::IsCached(*place.sprite) ||
            !seen.insert({place.sprite, place.level}).second)
          return;
        const auto made = sprites.find(
            {place.sprite, place.level, 0, 0, PackColor({255, 255, 255, 255}), Placement{}});
        // What the cache holds is read here, straight into its texture, faster than handed
        // over from another thread.
        if ((made == sprites.end() || !UpToDate(made->second, *place.sprite)) &&
            !raster->HasCacheEntry(*place.sprite, place.level))
          missing.push_back({*place.sprite, place.level});
      },
      [](const Text&, float) {});
  drawAhead->PutFirst(std::move(missing));
}

void Renderer::State::DrawImage(const Image& image, float groupAlpha) {
  const Color color = image.GetColor();
  const float alpha = color.a * groupAlpha;
  ImagePlace place;
  if (!PlaceImage(image, alpha, place)) return;
  const SDL_Color vc = VertexColor(color, alpha);
  ++stats.images;
  if (!place.sprite) {
    DrawQuad(place.m, place.ll, place.size, nullptr, vc);
    return;
  }
  if (!place.sized) return;
  const Sprite& sprite = *place.sprite;
  const Affine2& m = place.m;
  const Vec2 ll = place.ll, size = place.size;
  const int level = place.level;
  if (place.border <= 0.f &&
      DrawSteady(sprite, level, ToTarget(m.Apply({ll.x, ll.y + size.y})),
                 ToTarget(m.Apply({ll.x + size.x, ll.y + size.y})), ToTarget(m.Apply(ll)), vc))
    return;
  std::uint64_t serial = 0;
  SDL_Texture* tex = SpriteTextureFor(sprite, level, 0, 0, {255, 255, 255, 255}, nullptr, &serial);
  if (!tex) return;
  if (place.border > 0.f)
    DrawSliced(sprite, level, serial, m, ll, size, sprite.size, place.border, tex, vc);
  else
    DrawQuad(m, ll, size, tex, vc);
}

Renderer::State::TextTexture* Renderer::State::TextTextureFor(const Text& text, int pixels,
                                                              float wrapWidth) {
  TTF_Font* font = text.Bold() ? bold : regular;
  const std::string base = std::to_string(pixels) + (text.Bold() ? "b|" : "r|") + text.GetText();
  // A line that fits needs no wrapping, whatever the width; only wider ones key on it.
  auto line = texts.find(base);
  if (line != texts.end() && line->second.width <= wrapWidth + 1.f &&
      text.GetText().find('\n') == std::string::npos) {
    line->second.lastUsed = frame;
    return &line->second;
  }
  const int wrap = std::max(1, static_cast<int>(wrapWidth));
  const std::string wrapped =
      base + "|" + std::to_string(wrap) + "|" + std::to_string(static_cast<int>(text.Alignment()));
  if (auto it = texts.find(wrapped); it != texts.end()) {
    it->second.lastUsed = frame;
    return &it->second;
  }
  // Setting a size throws away the font's drawn glyphs, even when the size stays: labels of
  // one size in a row then draw their letters once.
  int& size = fontSizes[font];
  if (size != pixels) {
    TTF_SetFontSize(font, pixels);
    size = pixels;
  }
  int w = 0, h = 0;
  TTF_SizeUTF8(font, text.GetText().c_str(), &w, &h);
  const bool fits = w <= wrapWidth + 1.f && text.GetText().find('\n') == std::string::npos;
  SDL_Surface* surface = nullptr;
  const SDL_Color white{255, 255, 255, 255};
  if (fits) {
    surface = TTF_RenderUTF8_Blended(font, text.GetText().c_str(), white);
  } else {
    const int align = text.Alignment() == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                      : text.Alignment() == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER;
    TTF_SetFontWrappedAlign(font, align);
    surface = TTF_RenderUTF8_Blended_Wrapped(font, text.GetText().c_str(), white,
                                             static_cast<Uint32>(wrap));
  }
  if (!surface) {
    ReportOnce("text:" + text.GetText(),
               "label \"" + text.GetText() + "\" cannot be drawn: " + TTF_GetError());
    return nullptr;
  }
  TextTexture entry;
  entry.texture = SDL_CreateTextureFromSurface(target, surface);
  entry.width = surface->w;
  entry.height = surface->h;
  entry.lastUsed = frame;
  ++stats.texturesMade;
  stats.pixelsMade += static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h);
  SDL_FreeSurface(surface);
  if (!entry.texture) return nullptr;
  PrepareTexture(entry.texture);
  return &(texts[fits ? base : wrapped] = entry);
}

void Renderer::State::DrawText(const Text& text, float groupAlpha) {
  const Color color = text.GetColor();
  const float alpha = color.a * groupAlpha;
  if (alpha <= 0.f || text.GetText().empty()) return;
  const LayoutRect& rt = text.Rect();
  const Affine2 m = rt.LocalToWorld();
  const float kx = ColumnLength(m.a, m.b) * sx, ky = ColumnLength(m.c, m.d) * sy;
  if (!(kx > 0.f) || !(ky > 0.f)) return;
  const int pixels = static_cast<int>(std::lround(text.FontSize() * ky));
  if (pixels < 1) return;
  const Vec2 size = rt.RectSize();
  TextTexture* tt =
      TextTextureFor(text, std::min(pixels, kMaxFontPixels), std::max(size.x, 1.f) * kx);
  if (!tt) return;
  ++stats.texts;
  // The label's pixels back in layout units; above the size cap the texture is stretched.
  const float stretch = pixels > kMaxFontPixels ? static_cast<float>(pixels) / kMaxFontPixels : 1.f;
  const Vec2 shown{tt->width * stretch / kx, tt->height * stretch / ky};
  const Vec2 ll = rt.LocalLowerLeft();
  float x = ll.x + (size.x - shown.x) / 2.f;
  if (text.Alignment() == TextAlignment::Left) x = ll.x;
  if (text.Alignment() == TextAlignment::Right) x = ll.x + size.x - shown.x;
  Vec2 origin{x, ll.y + (size.y - shown.y) / 2.f};
  Affine2 place = m;
  if (m.b == 0.f && m.c == 0.f && stretch == 1.f) {
    // Unrotated text sits on whole pixels so that it stays crisp.
    const SDL_FPoint corner = ToTarget(m.Apply({origin.x, origin.y + shown.y}));
    const float dx = std::round(corner.x) - corner.x, dy = std::round(corner.y) - corner.y;
    place.tx += dx / sx;
    place.ty -= dy / sy;
  }
  const SDL_Color vc = VertexColor(color, alpha);
  if (PackColor(vc) != 0xFFFFFFFFu)
    if (SDL_Texture* tinted = TintedText(*tt, vc)) {
      DrawQuad(place, origin, shown, tinted, {255, 255, 255, 255});
      return;
    }
  DrawQuad(place, origin, shown, tt->texture, vc);
}

SDL_Texture* Renderer::State::TintedText(TextTexture& text, SDL_Color color) {
  if (!SDL_RenderTargetSupported(target)) return nullptr;
  TextTexture::Tint& tint = text.tints[PackColor(color)];
  if (tint.last + 1 < frame || tint.last == 0) tint.since = frame;
  tint.last = frame;
  if (tint.texture || tint.since == frame) return tint.texture;
  tint.texture =
      DrawnInto(text.texture, Slices::Whole(text.width, text.height, text.width, text.height),
                text.width, text.height, color, false);
  return tint.texture;
}

std::size_t Renderer::State::TextureBytes() const {
  std::size_t total = 0;
  for (const auto& [key, e] : sprites) total += e.bytes;
  for (const auto& [key, e] : texts) total += e.Bytes();
  return total + spareBytes;
}

void Renderer::State::KeepToBudget() {
  if (TextureBytes() <= textureBudget) return;
  DropSpares();
  std::size_t total = TextureBytes();
  if (total <= textureBudget) return;
  // The least recently drawn go first; what this frame drew stays, over the budget or not.
  struct Candidate {
    std::uint64_t lastUsed;
    decltype(sprites)::iterator sprite;
    decltype(texts)::iterator text;
  };
  std::vector<Candidate> old;
  for (auto it = sprites.begin(); it != sprites.end(); ++it)
    if (it->second.lastUsed < frame && it->second.bytes > 0)
      old.push_back({it->second.lastUsed, it, texts.end()});
  for (auto it = texts.begin(); it != texts.end(); ++it)
    if (it->second.lastUsed < frame) old.push_back({it->second.lastUsed, sprites.end(), it});
  std::sort(old.begin(), old.end(),
            [](const Candidate& a, const Candidate& b) { return a.lastUsed < b.lastUsed; });
  for (const Candidate& c : old) {
    if (total <= textureBudget) break;
    if (c.sprite != sprites.end()) {
      total -= c.sprite->second.bytes;
      c.sprite->second.streamed = false;  // over the budget nothing is kept for later
      Release(c.sprite->second);
      sprites.erase(c.sprite);
    } else {
      total -= c.text->second.Bytes();
      Release(c.text->second);
      texts.erase(c.text);
    }
  }
}

void Renderer::State::Evict() {
  auto unused = [this](const auto& e) { return e.lastUsed + kKeepFrames < frame; };
  // A scene's pictures stay while it or the scene after it is on screen, so that a child who
  // pops out and straight back does not wait for them again; they go once a third scene has
  // drawn its first frame, or once another has been on screen for a while.
  const bool firstFrame = frame == sceneFirstFrame;
  if (firstFrame || (sceneFirstFrame > 0 && frame == sceneFirstFrame + kLeftSceneFrames)) {
    auto left = [this, firstFrame](const auto& e) {
      if (e.lastUsed >= sceneFirstFrame) return false;
      const std::string& drawnIn = SceneAt(e.lastUsed);
      return drawnIn != scene && (!firstFrame || drawnIn != previousScene);
    };
    DropTextures(sprites, left);
    DropTextures(texts, left);
  }
  // Copies made for one placement (up to the size of the picture) are cheap to make again
  // and dear to keep: they go once unused, or a visit of every scene would keep them all.
  DropTextures(sprites, [&unused](const SpriteTexture& e) { return e.copy && unused(e); });
  // Run-time pictures that are gone free their textures at once.
  DropTextures(sprites, [](const SpriteTexture& e) { return e.pixelsSeen && e.pixels.expired(); });
  // Colours asked for once (a fade) are forgotten; copies go once unused.
  for (auto& [key, text] : texts)
    for (auto it = text.tints.begin(); it != text.tints.end();) {
      const TextTexture::Tint& tint = it->second;
      if (tint.texture ? tint.last + kKeepFrames >= frame : tint.last + 1 >= frame) {
        ++it;
        continue;
      }
      if (tint.texture) SDL_DestroyTexture(tint.texture);
      it = text.tints.erase(it);
    }
  std::erase_if(exactAsked, [this](const auto& e) { return e.second.last + 1 < frame; });
  KeepToBudget();
}

}  // namespace Platform::Sdl

#pragma once
// Draws a world with SDL's 2D renderer: images (sprite, tint, alpha, any affine placement),
// text labels, group alpha and rectangular masks, back to front in draw order. World space is
// y-up screen pixels; SDL's y-down starts here.
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/sprite.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace Platform {
class World;
}

namespace Platform::Sdl {

// Empty folders mean those of this build: its content folder and its sprite cache.
struct RenderOptions {
  std::string contentDir;      // sprite drawings are under <contentDir>/art/
  std::string fontPath;        // empty: the first of DefaultFontPaths(false) that exists
  std::string boldFontPath;    // empty: the first of DefaultFontPaths(true), else the regular font
  std::string emojiFontPath;   // empty: the system's colour emoji font
  std::string spriteCacheDir;  // drawn sprites are kept here between runs; empty: none
  Color clearColor{1.f, 0.97f, 0.9f, 1.f};
  Color barColor{0.12f, 0.1f, 0.1f, 1.f};  // letterbox bars
};

// A rectangle of target pixels, from the top-left corner as SDL counts them.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The options with empty folders filled in.
RenderOptions WithBuildFolders(RenderOptions options);

// Font files tried for labels, friendliest first, then the fallback.
std::vector<std::string> DefaultFontPaths(bool bold);

class Renderer {
 public:
  // Draws into `target`, which the caller keeps alive. Null, with one sentence in `error`,
  // when no font for labels can be opened. `pixels`, when given, is the surface a software
  // `target` draws into: see-through fills are then blended into it directly, several times
  // faster than SDL blends them.
  static std::unique_ptr<Renderer> Create(SDL_Renderer* target, const RenderOptions& options,
                                          std::string* error, SDL_Surface* pixels = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears the target and draws the world; the caller presents. The world's screen size
  // maps onto `picture` (the whole target when null); the rest is letterbox bars.
  void Draw(const World& world, const PixelRect* picture = nullptr);

  const std::string& FontPath() const;
  // The surface a software target draws into now (see Create); null: none known.
  void SetPixels(SDL_Surface* pixels);

  struct Stats {
    int images = 0;
    int texts = 0;
    int texturesMade = 0;        // sprite pictures and labels made this frame
    std::size_t pixelsMade = 0;  // their pixels
    std::size_t cachedTextures = 0;
    std::size_t textureBytes = 0;  // of every texture kept
  };
  Stats LastFrame() const;

  // Kept textures take at most about this many bytes besides those the last frame drew; the
  // least recently drawn go first. The textures of a scene that was left go once another
  // scene has been on screen for a second (60 frames), or once a third scene has drawn its
  // first frame.
  static constexpr std::size_t kDefaultTextureBudget = 48u << 20;
  void SetTextureBudget(std::size_t bytes);

  // Draws the sprites into the sprite cache on threads of their own, at the size each shows at
  // when drawn at its own size on a screen of `layout` units, so that the scenes that show them
  // later read them instead of drawing them. From then on, the pictures a frame lacks are made
  // by those threads too while the frame takes them one after another. Nothing without a
  // sprite cache.
  void DrawAhead(const std::vector<const Sprite*>& sprites, Vec2 layout);

 private:
  struct State;
  explicit Renderer(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

}  // namespace Platform::Sdl

#pragma once
// Drawing a world into memory with SDL's software renderer: screenshots of headless runs and
// tests, and reading the picture back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/sdl/renderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace Platform::Sdl {

class OffscreenCanvas {
 public:
  // Null, with one sentence in `error`, when the surface or the fonts cannot be had.
  static std::unique_ptr<OffscreenCanvas> Create(int width, int height,
                                                 const RenderOptions& options, std::string* error);
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  int Width() const;
  int Height() const;
  Renderer& GetRenderer() { return *renderer_; }

  // Draws the world; its screen size maps onto the whole canvas.
  void Render(const World& world);
  bool SavePng(const std::string& file, std::string* error) const;

  // The colour at a pixel, counted from the lower-left corner (y up).
  Color PixelAt(int x, int y) const;
  // 8-bit RGB of a block, from the lower-left corner: rows bottom first, as a screen read-back
  // of a y-up platform delivers them. Parts outside the canvas read as black.
  std::vector<std::uint8_t> ReadRgb(int x, int y, int width, int height) const;

 private:
  OffscreenCanvas() = default;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace Platform::Sdl

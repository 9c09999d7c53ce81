/*
 * Sets up an ARGB surface in memory, an SDL software renderer that draws into it, and a Renderer
 * on top of both. Render draws a world and leaves the finished pixels in the surface. ReadRgb
 * takes them straight from surface memory and turns the rows over; PixelAt and SavePng both read
 * through it, so they show whatever the last Render left.
 */
#include "platform/sdl/offscreen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "platform/png.h"
#include "platform/world.h"

namespace Platform::Sdl {

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::Create(int width, int height,
                                                         const RenderOptions& options,
                                                         std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error)
      *error = "A picture of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels cannot be drawn.";
    return nullptr;
  }
  std::unique_ptr<OffscreenCanvas> canvas(new OffscreenCanvas());
  canvas->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (canvas->surface_) canvas->sdl_ = SDL_CreateSoftwareRenderer(canvas->surface_);
  // One test covers both failures, since sdl_ stays null without a surface. The early return
  // destroys the half-built canvas, which is why the destructor checks each pointer.
  if (!canvas->sdl_) {
    if (error) *error = std::string("No picture can be drawn in memory: ") + SDL_GetError() + ".";
    return nullptr;
  }
  // The surface is passed along so that the Renderer can blend translucent fills directly into its
  // pixels.
  canvas->renderer_ = Renderer::Create(canvas->sdl_, options, error, canvas->surface_);
  if (!canvas->renderer_) return nullptr;
  return canvas;
}

OffscreenCanvas::~OffscreenCanvas() {
  renderer_.reset();  // its textures belong to the SDL renderer
  // The SDL renderer draws into the surface, so it goes first.
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

int OffscreenCanvas::Width() const { return surface_->w; }
int OffscreenCanvas::Height() const { return surface_->h; }

void OffscreenCanvas::Render(const World& world) {
  renderer_->Draw(world);
  // Presenting flushes any draw commands SDL still has queued; ReadRgb looks at the memory and
  // would miss them.
  SDL_RenderPresent(sdl_);
}

bool OffscreenCanvas::SavePng(const std::string& file, std::string* error) const {
  // The file's rows go from the top; ReadRgb hands them bottom first.
  const int w = Width(), h = Height();
  const auto bottomUp = ReadRgb(0, 0, w, h);
  std::vector<std::uint8_t> rgb(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(w) * 3;
  // With w = 4 and h = 3 a row is 12 bytes, and the bottom row, bytes 0 to 11, lands at 24 to 35.
  for (int y = 0; y < h; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row) * y, row,
                rgb.begin() + static_cast<std::ptrdiff_t>(row) * (h - 1 - y));
  std::vector<std::uint8_t> png;
  if (!EncodePngRgb(w, h, rgb, png, error)) return false;
  if (!Files::WriteBytes(file, png)) {
    if (error) *error = "The picture cannot be written to " + file + ".";
    return false;
  }
  return true;
}

Color OffscreenCanvas::PixelAt(int x, int y) const {
  const auto rgb = ReadRgb(x, y, 1, 1);
  return {rgb[0] / 255.f, rgb[1] / 255.f, rgb[2] / 255.f, 1.f};
}

std::vector<std::uint8_t> OffscreenCanvas::ReadRgb(int x, int y, int width, int height) const {
  std::vector<std::uint8_t> out(
      static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 3, 0);
  SDL_LockSurface(surface_);
  const auto* base = static_cast<const std::uint8_t*>(surface_->pixels);
  std::size_t o = 0;
  for (int row = 0; row < height; ++row) {
    const int yUp = y + row;
    for (int col = 0; col < width; ++col, o += 3) {
      const int px = x + col;
      // Skipping still advances `o` by 3, so the pixel keeps its zeros and later ones stay in
      // place.
      if (px < 0 || yUp < 0 || px >= surface_->w || yUp >= surface_->h) continue;
      const int yDown = surface_->h - 1 - yUp;
      // Rows are stepped by pitch, in bytes, which may exceed w * 4.
      const auto p = *reinterpret_cast<const std::uint32_t*>(
          base + static_cast<std::ptrdiff_t>(yDown) * surface_->pitch + px * 4);
      out[o] = static_cast<std::uint8_t>(p >> 16);
      out[o + 1] = static_cast<std::uint8_t>(p >> 8);
      out[o + 2] = static_cast<std::uint8_t>(p);
    }
  }
  SDL_UnlockSurface(surface_);
  return out;
}

}  // namespace Platform::Sdl

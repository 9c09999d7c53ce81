#pragma once
// The desktop window: resizable, high-density aware, fullscreen on F11 or by option. It feeds
// the world its screen size in drawable pixels and its input, and draws it.
#include <functional>
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/sdl/event_input.h"
#include "platform/sdl/renderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace Platform {
class World;
}

namespace Platform::Sdl {

struct WindowOptions {
  std::string title = "Quillfern Supermarket";
  int width = 1280;  // points
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  // Window shapes beyond these width-to-height ratios show the picture with bars beside or
  // above it; 0 allows any shape.
  float minAspect = 1.25f;
  float maxAspect = 2.4f;
  RenderOptions render;
};

// The largest part of a drawable of `width` × `height` pixels whose shape lies within the
// aspect limits, centred.
PixelRect PictureArea(int width, int height, float minAspect, float maxAspect);

class Window {
 public:
  // Null, with one sentence in `error`, when no window can be opened (without a display it
  // suggests --headless).
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Takes every pending event: pointers and keys go to the world's input queue, and the
  // world's screen size follows the drawable size. False once the window is to close.
  bool PollEvents(World& world);
  // Draws the world into the back buffer; Show() puts it on screen.
  void Draw(const World& world);
  void Show();

  // Focus lost or minimised: the program should pause its sound and not count the time away.
  bool Suspended() const { return events_.Suspended(); }
  // Called with the new state whenever Suspended() changes.
  void SetSuspendListener(std::function<void(bool suspended)> listener) {
    onSuspend_ = std::move(listener);
  }

  bool Fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);

  // The window's place on the desktop, in points.
  void Position(int& x, int& y) const;
  Vec2 DrawableSize() const { return events_.DrawableSize(); }
  // The world's screen: the drawable less any letterbox bars.
  Vec2 PictureSize() const { return events_.PictureSize(); }
  float PixelRatio() const { return events_.PixelRatio(); }
  Renderer& GetRenderer() { return *renderer_; }

 private:
  Window() = default;
  void UpdateMetrics();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  EventTranslator events_;
  float minAspect_ = 0.f;
  float maxAspect_ = 0.f;
  PixelRect picture_;
  bool fullscreen_ = false;
  bool wasSuspended_ = false;
  bool videoStarted_ = false;
  std::function<void(bool)> onSuspend_;
};

}  // namespace Platform::Sdl

#pragma once
// The desktop window: resizable, high-density aware, fullscreen on F11 or by option. It feeds
// the world its screen size in drawable pixels and its input, and draws it.
#include <functional>
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/sdl/event_input.h"
#include "platform/sdl/renderer.h"
#include "platform/sprite.h"

struct SDL_Window;
struct SDL_Renderer;

namespace Platform {
class World;
}

namespace Platform::Sdl {

// How the window draws: SDL's software renderer presented straight to the window, without GL,
// or the accelerated (GL) renderer. Automatic follows the machine.
enum class RendererChoice { Automatic, Software, Accelerated };
// "software" or "accelerated"; false for anything else.
bool ParseRendererChoice(const std::string& text, RendererChoice& out);

// What can be told of the machine's graphics without starting GL, which costs tens of
// milliseconds when it is a software implementation.
struct GraphicsFacts {
  std::string forcedSoftware;  // the setting that asks Mesa for software GL; empty: none
  bool renderNode = false;     // a graphics processor's render node under /dev/dri
  static GraphicsFacts OfThisMachine();
};

// The renderer to try first, and why, in words for the log.
struct RendererPlan {
  bool software = false;
  std::string reason;
};
RendererPlan PlanRenderer(RendererChoice choice, const GraphicsFacts& facts);

// Whether GL's renderer string names a software implementation (llvmpipe, softpipe, swrast).
bool IsSoftwareGl(const std::string& glRenderer);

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
  RendererChoice renderer = RendererChoice::Automatic;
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

  // Resizes the window (in points), as a user's drag of its edge would.
  void SetSize(int width, int height);
  // The window's place on the desktop, in points.
  void Position(int& x, int& y) const;
  Vec2 DrawableSize() const { return events_.DrawableSize(); }
  // The world's screen: the drawable less any letterbox bars.
  Vec2 PictureSize() const { return events_.PictureSize(); }
  float PixelRatio() const { return events_.PixelRatio(); }
  Renderer& GetRenderer() { return *renderer_; }
  // What the window shows, as RGBA pixels of the drawable; false when it cannot be read.
  bool ReadPixels(PixelImage& out) const;
  // Whether the window draws with SDL's software renderer (presented without GL).
  bool SoftwareRenderer() const { return software_; }

 private:
  Window() = default;
  void UpdateMetrics();
  // Makes sdl_ as `plan` says, falling back to the software renderer; false when none works.
  bool CreateRenderer(RendererPlan plan, RendererChoice choice, bool vsync);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  EventTranslator events_;
  float minAspect_ = 0.f;
  float maxAspect_ = 0.f;
  PixelRect picture_;
  bool fullscreen_ = false;
  bool software_ = false;
  bool wasSuspended_ = false;
  bool videoStarted_ = false;
  std::function<void(bool)> onSuspend_;
};

}  // namespace Platform::Sdl

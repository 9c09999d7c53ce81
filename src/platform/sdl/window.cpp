/*
 * Opens the SDL window, picks a software or an accelerated renderer for it, and then feeds its
 * events to the world and draws the world into it. Window::Open works in steps (video, window, SDL
 * renderer, Renderer, sizes), and a failed step returns null and leaves the cleanup to the
 * destructor. A frame runs PollEvents, Draw and Show in that order. UpdateMetrics sets the picture
 * area that both Draw and the event code use, so drawing and pointer positions agree.
 */
#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"

namespace Platform::Sdl {

// Matches the two words exactly. Any other text returns false and leaves `out` as the caller set
// it.
bool ParseRendererChoice(const std::string& text, RendererChoice& out) {
  if (text == "software") {
    out = RendererChoice::Software;
  } else if (text == "accelerated") {
    out = RendererChoice::Accelerated;
  } else {
    return false;
  }
  return true;
}

// Looks for the names anywhere in the text, case-sensitively, so "llvmpipe (LLVM 15)" matches. An
// empty text gives false and so counts as hardware.
bool IsSoftwareGl(const std::string& glRenderer) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (glRenderer.find(name) != std::string::npos) return true;
  return false;
}

GraphicsFacts GraphicsFacts::OfThisMachine() {
  GraphicsFacts facts;
  const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  const char* gallium = std::getenv("GALLIUM_DRIVER");
  // Unset, empty and "0" all mean not forced; only then is GALLIUM_DRIVER looked at.
  if (always && *always && std::string(always) != "0")
    facts.forcedSoftware = std::string("LIBGL_ALWAYS_SOFTWARE=") + always;
  else if (gallium && IsSoftwareGl(gallium))
    facts.forcedSoftware = std::string("GALLIUM_DRIVER=") + gallium;
  // With the error code, a missing /dev/dri gives an empty loop instead of an exception. The rfind
  // at position 0 is a prefix test: "renderD128" passes, "card0" does not.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) facts.renderNode = true;
  return facts;
}

// The order is the precedence: an explicit choice beats the environment, and the environment beats
// the render node. The reason ends up in the log line of CreateRenderer.
RendererPlan PlanRenderer(RendererChoice choice, const GraphicsFacts& facts) {
  if (choice == RendererChoice::Software) return {true, "asked for with --renderer software"};
  if (choice == RendererChoice::Accelerated)
    return {false, "asked for with --renderer accelerated"};
  if (!facts.forcedSoftware.empty())
    return {true, "GL is set to software (" + facts.forcedSoftware + ")"};
  if (!facts.renderNode) return {true, "no graphics processor (no render node in /dev/dri)"};
  return {false, "a graphics processor is present"};
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  // One finger is one pointer: no mouse events made from touches, no touches made from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The first click on a window without focus still counts: a child will not click twice.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

  // Owned from the start, so every early return below runs the destructor on whatever has been
  // made so far.
  std::unique_ptr<Window> w(new Window());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error)
      *error = std::string("No display is available (") + SDL_GetError() +
               "); run with --headless to play without a window.";
    return nullptr;
  }
  // Set only after SDL started, so that the destructor does not quit a subsystem that never came
  // up.
  w->videoStarted_ = true;
  // Without a display SDL falls back to drivers that draw nowhere; a window nobody can see
  // would run for ever. Only a caller that asks for one by name (tests) gets it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    if (error) *error = "No display is available; run with --headless to play without a window.";
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!w->window_) {
    if (error)
      *error = std::string("No window can be opened (") + SDL_GetError() +
               "); run with --headless to play without a window.";
    return nullptr;
  }
  w->fullscreen_ = options.fullscreen;
  w->minAspect_ = options.minAspect;
  w->maxAspect_ = options.maxAspect;
  if (!w->CreateRenderer(PlanRenderer(options.renderer, GraphicsFacts::OfThisMachine()),
                         options.renderer, options.vsync)) {
    if (error) *error = std::string("The window cannot be drawn in (") + SDL_GetError() + ").";
    return nullptr;
  }
  w->renderer_ = Renderer::Create(w->sdl_, options.render, error,
                                  w->software_ ? SDL_GetWindowSurface(w->window_) : nullptr);
  if (!w->renderer_) return nullptr;
  // Needs both the window and the SDL renderer, so it comes last; the first frame then has valid
  // sizes.
  w->UpdateMetrics();
  return w;
}

// `plan` is a copy because it may turn from accelerated to software on the way, with the reason
// changed to match. A failed accelerated renderer falls back even when it was asked for by name;
// the check for software GL runs only for the automatic choice.
bool Window::CreateRenderer(RendererPlan plan, RendererChoice choice, bool vsync) {
  const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  if (!plan.software) {
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | sync);
    SDL_RendererInfo info{};
    if (!sdl_) {
      plan = {true, std::string("no accelerated renderer (") + SDL_GetError() + ")"};
    } else if (choice == RendererChoice::Automatic && SDL_GetRendererInfo(sdl_, &info) == 0 &&
               std::string(info.name).rfind("opengl", 0) == 0) {
      // A graphics processor does not promise hardware GL: GL may still fall back to software.
      using GetString = const unsigned char* (*)(unsigned);
      constexpr unsigned kGlRenderer = 0x1F01;
      const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
      const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
      // No name gives an empty text, which keeps the accelerated renderer.
      const std::string gl = name ? reinterpret_cast<const char*>(name) : "";
      if (IsSoftwareGl(gl)) {
        // A window can have only one SDL renderer, so this one must go before the software one is
        // created.
        SDL_DestroyRenderer(sdl_);
        sdl_ = nullptr;
        plan = {true, "GL is a software implementation (" + gl + ")"};
      }
    }
  }
  // Not an else: the block above may just have switched the plan to software.
  if (plan.software) {
    // Presented straight to the window: SDL would otherwise show the software renderer's
    // picture through a GL texture, which on software GL costs more than drawing it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | sync);
  }
  if (!sdl_) return false;
  software_ = plan.software;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl_, &info);
  Log::Info(std::string("Drawing with the ") + (software_ ? "software" : "accelerated") +
            " renderer (" + (info.name ? info.name : "?") + "): " + plan.reason + ".");
  return true;
}

Window::~Window() {
  // Goes first because it was created on sdl_, which in turn must go before its window. The checks
  // cover an Open that stopped partway.
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::UpdateMetrics() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(sdl_, &dw, &dh);
  events_.SetMetrics({static_cast<float>(ww), static_cast<float>(wh)},
                     {static_cast<float>(dw), static_cast<float>(dh)});
  picture_ = PictureArea(dw, dh, minAspect_, maxAspect_);
  // picture_.y counts from the top, the event code's area from the bottom. With an output 1001
  // high and a picture 800 high at y 100, the bottom edge is at 1001 - 100 - 800 = 101.
  events_.SetPictureArea(
      {static_cast<float>(picture_.x), static_cast<float>(dh - picture_.y - picture_.height)},
      {static_cast<float>(picture_.width), static_cast<float>(picture_.height)});
}

void Window::SetFullscreen(bool on) {
  // The flag changes only on success, so the next toggle starts from the real state.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
  UpdateMetrics();
}

bool Window::PollEvents(World& world) {
  Input& input = world.GetInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                      e.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateMetrics();
    // Comes after the size update, so an event queued behind a resize is read with the new sizes.
    events_.Handle(e, input);
    if (events_.TakeFullscreenToggle()) SetFullscreen(!fullscreen_);
  }
  UpdateMetrics();
  input.SetDragThreshold(events_.DragThreshold());
  const Vec2 picture = events_.PictureSize();
  if (!(world.ScreenSize() == picture)) world.SetScreenSize(picture);

  const bool suspended = events_.Suspended();
  if (suspended != wasSuspended_) {
    wasSuspended_ = suspended;
    // Held input is released before the callback hears of the suspension. Both happen once per
    // change, not every frame.
    if (suspended) events_.ReleaseAll(input);
    if (onSuspend_) onSuspend_(suspended);
  }
  return !events_.QuitRequested();
}

void Window::SetSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void Window::Position(int& x, int& y) const { SDL_GetWindowPosition(window_, &x, &y); }

void Window::Draw(const World& world) {
  // The software renderer draws into the window's surface, which a resize replaces.
  if (software_) renderer_->SetPixels(SDL_GetWindowSurface(window_));
  renderer_->Draw(world, &picture_);
}

void Window::Show() { SDL_RenderPresent(sdl_); }

// Reads the whole output, bars beside the picture included, as tightly packed RGBA rows. Call it
// between Draw and Show: SDL leaves the back buffer undefined after presenting.
bool Window::ReadPixels(PixelImage& out) const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  return SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
}

// The largest centred area within the aspect limits; a limit of 0 or less is off. For 2000 × 1000
// and a maximum of 1.5, the width becomes 1500 and x 250. For 1000 × 1000 and a minimum of 1.25,
// the height becomes 800 and y 100.
PixelRect PictureArea(int width, int height, float minAspect, float maxAspect) {
  // At least one pixel each way, so a zero height cannot divide by zero below.
  PixelRect r{0, 0, std::max(width, 1), std::max(height, 1)};
  const float aspect = static_cast<float>(r.width) / static_cast<float>(r.height);
  if (maxAspect > 0.f && aspect > maxAspect) {
    r.width = std::max(1, static_cast<int>(std::lround(r.height * maxAspect)));
    r.x = (width - r.width) / 2;
  } else if (minAspect > 0.f && aspect < minAspect) {
    r.height = std::max(1, static_cast<int>(std::lround(r.width / minAspect)));
    r.y = (height - r.height) / 2;
  }
  return r;
}

}  // namespace Platform::Sdl

/*
 * Joins a window, a sound backend and a world into one frame loop, and writes pictures of a world
 * through a canvas in memory. A desktop is opened first and then runs a world: each pass polls
 * events, lets the hooks act, advances the world, whose render hook draws into the window, and
 * shows the result. The backend is either the sound device or a silent clock; device_ is a second,
 * non-owning pointer to it, set only in the first case. Screenshots use neither window nor sound.
 */
#include "platform/sdl/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/offscreen.h"
#include "platform/world.h"

namespace Platform::Sdl {

std::unique_ptr<Desktop> Desktop::Open(const DesktopOptions& options, std::string& error) {
  std::unique_ptr<Desktop> d(new Desktop());
  d->window_ = Window::Open(options.window, &error);
  if (!d->window_) return nullptr;
  if (options.sound) {
    auto device = std::make_unique<DeviceAudio>(
        options.soundDir.empty() ? std::string(HALVANE_BUILT_SOUNDS_DIR) : options.soundDir);
    d->device_ = device.get();
    d->audio_ = std::move(device);
  } else {
    d->audio_ = std::make_unique<HeadlessAudio>(DeviceAudio::kPlaysKept);
  }
  return d;
}

bool Desktop::DisplayAvailable() {
  // SDL counts the starts of a subsystem, so this probe and its matching quit leave video running
  // for a window that already uses it.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

Desktop::~Desktop() {
  // The sound first: its device may still be opening on a thread of its own, which must be
  // done with SDL before the window stops SDL's video and events.
  audio_.reset();
  window_.reset();
}

void Desktop::Run(World& world, const LoopHooks& hooks) {
  quit_ = false;
  window_->SetSuspendListener([this, &world, &hooks](bool suspended) {
    if (device_) device_->SetPaused(suspended);
    if (hooks.suspended) hooks.suspended(world, suspended);
  });
  world.SetRenderHook([this](World& w) { window_->Draw(w); });
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  while (!quit_) {
    if (!window_->PollEvents(world)) {
      if (hooks.closing) hooks.closing(world);
      break;
    }
    if (window_->Suspended()) {
      // Nothing moves while the child is away; the clock starts again on return.
      SDL_Delay(50);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    // A stall of half a second reaches the world as 0.1 s, so one slow frame cannot make it jump.
    const float dt =
        std::clamp(static_cast<float>((now - last) / ticksPerSecond), 0.f, kMaxFrameTime);
    last = now;
    if (hooks.beforeFrame) hooks.beforeFrame(world);
    world.Frame(dt);
    window_->Show();
    if (hooks.afterFrame) hooks.afterFrame(world);
    // Without vertical sync the loop would spin; about 120 frames a second is plenty.
    const double spent = (SDL_GetPerformanceCounter() - now) / ticksPerSecond;
    // SDL_Delay takes whole milliseconds: after a frame of 3 ms, 5.33 ms remain and the loop
    // sleeps 5.
    if (spent < 1.0 / 120.0) SDL_Delay(static_cast<Uint32>((1.0 / 120.0 - spent) * 1000.0));
  }
  // Both callbacks refer to this desktop, and the listener also to this call's arguments, so
  // neither may stay installed after Run returns.
  world.SetRenderHook({});
  window_->SetSuspendListener({});
}

bool WriteScreenshot(const World& world, const std::string& pngPath, std::string& error,
                     const RenderOptions& options) {
  return ScreenshotWriter(options).Write(world, pngPath, error);
}

ScreenshotWriter::ScreenshotWriter(RenderOptions options) : options_(std::move(options)) {}
ScreenshotWriter::~ScreenshotWriter() = default;

bool ScreenshotWriter::Write(const World& world, const std::string& pngPath, std::string& error) {
  const int w = static_cast<int>(std::lround(world.ScreenSize().x));
  const int h = static_cast<int>(std::lround(world.ScreenSize().y));
  if (!canvas_ || canvas_->Width() != w || canvas_->Height() != h) {
    // Dropped before the new one is made: if that fails, canvas_ stays null and the next call
    // tries again.
    canvas_.reset();
    canvas_ = OffscreenCanvas::Create(w, h, options_, &error);
    if (!canvas_) return false;
  }
  canvas_->Render(world);
  return canvas_->SavePng(pngPath, &error);
}

}  // namespace Platform::Sdl

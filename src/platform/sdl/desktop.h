#pragma once
// What the program needs of the desktop: a window with sound, a frame loop that runs the world
// until the window closes, and pictures of a world written without any display.
#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/renderer.h"
#include "platform/sdl/window.h"

namespace Platform {
class AudioBackend;
class World;
}  // namespace Platform

namespace Platform::Sdl {

class DeviceAudio;

struct DesktopOptions {
  WindowOptions window;
  std::string
      soundDir;       // the built sounds, clip sources being file names in it; empty: this build's
  bool sound = true;  // false: silence that keeps time
};

struct LoopHooks {
  // Before every frame, after the window's input is queued (scripted input, screenshots).
  std::function<void(World&)> beforeFrame;
  // After every frame has been drawn and shown.
  std::function<void(World&)> afterFrame;
  // Focus lost or minimised (true), and back (false). Sound is paused meanwhile and the time
  // away does not reach the world.
  std::function<void(World&, bool suspended)> suspended;
  // The window is closing; the world is still whole.
  std::function<void(World&)> closing;
};

class Desktop {
 public:
  // Opens the window and the sound device. Null, with one sentence in `error`, when there
  // is no display (the sentence suggests --headless) or no font; a missing sound device is
  // one line in the log and silence.
  static std::unique_ptr<Desktop> Open(const DesktopOptions& options, std::string& error);
  // Whether a window could be opened at all: without a display the program plays headless.
  static bool DisplayAvailable();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The backend for the world's services. It must outlive the world's sound sources: make
  // the world after the desktop and destroy it first.
  AudioBackend& Audio() { return *audio_; }
  Window& GetWindow() { return *window_; }

  // Runs frames until the window closes (or Quit()): input, World::Frame(dt) with drawing
  // as its render step, then the picture is shown. The frame time is measured and clamped
  // to kMaxFrameTime.
  void Run(World& world, const LoopHooks& hooks = {});
  // Ends Run after the current frame.
  void Quit() { quit_ = true; }

  static constexpr float kMaxFrameTime = 0.1f;

 private:
  Desktop() = default;
  std::unique_ptr<AudioBackend> audio_;
  DeviceAudio* device_ = nullptr;  // audio_ when it is the sound device
  std::unique_ptr<Window> window_;
  bool quit_ = false;
};

// A picture of the world at its screen size, drawn in memory and written as PNG. Needs no
// display. False with one sentence in `error`.
bool WriteScreenshot(const World& world, const std::string& pngPath, std::string& error,
                     const RenderOptions& options = {});

class OffscreenCanvas;

// Pictures of a running world, one every so often (--screenshot-every): the canvas, its
// fonts and its drawn sprites are kept from one picture to the next.
class ScreenshotWriter {
 public:
  explicit ScreenshotWriter(RenderOptions options);
  ~ScreenshotWriter();
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

  // False with one sentence in `error`; a later call may still succeed.
  bool Write(const World& world, const std::string& pngPath, std::string& error);

 private:
  RenderOptions options_;
  std::unique_ptr<OffscreenCanvas> canvas_;
};

}  // namespace Platform::Sdl

#pragma once
// What the program needs of the page: the canvas with its input, Web Audio, and a frame loop
// driven by the browser's animation frames. The page's events reach the world through the
// functions glue.js calls (hv_pointer, hv_key, hv_resize, hv_visibility, hv_blur), and the
// page's test hook reads the world through hv_scene_name and hv_node_rect.
#include <functional>

#include "platform/web/canvas_renderer.h"
#include "platform/web/page_geometry.h"
#include "platform/web/pointer_input.h"
#include "platform/web/web_audio.h"

namespace Platform {
class AudioBackend;
class World;
}  // namespace Platform

namespace Platform::Web {

struct PageHooks {
  std::function<void(World&)> beforeFrame;
  std::function<void(World&)> afterFrame;
  // The page was hidden (true) or shown again (false). Sound stops meanwhile and the time
  // away does not reach the world.
  std::function<void(World&, bool hidden)> hidden;
};

class BrowserPage {
 public:
  // Window shapes beyond these width-to-height ratios show the picture with bars, as the
  // desktop's window does.
  static constexpr float kMinAspect = 1.25f;
  static constexpr float kMaxAspect = 2.4f;
  static constexpr float kMaxFrameTime = 0.1f;
  // Every frame repaints the whole canvas, which a phone's or tablet's browser may do without
  // a graphics processor; a canvas of about a phone's pixels keeps 60 frames a second
  // there, and pictures sharp enough on a dense screen. A slower machine gets fewer, down to
  // about a quarter of that (see PixelBudget).
  static constexpr float kMaxCanvasPixels = 1.5e6f;
  static constexpr float kMinCanvasPixels = 0.35e6f;

  BrowserPage() = default;
  ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  // The backend for the world's services; it must outlive the world's sound sources.
  AudioBackend& Audio() { return audio_; }
  // How the page names the content's sprites and sounds.
  void SetAssetNames(AssetNames names);

  // Starts the frames and returns: the browser calls each frame from now on. The world and
  // this page must live as long as the page does. One page runs at a time.
  void Run(World& world, PageHooks hooks);

  // The page's events. The picture goes inside the box at (x, y) of the page, its part clear
  // of notches and rounded corners.
  void Resize(float x, float y, float pageWidth, float pageHeight, float pixelRatio);
  void Pointer(const DomPointer& event);
  bool Key(const char* domKey);
  void SetHidden(bool hidden);
  void Blur();
  World* RunningWorld() const { return world_; }

  static BrowserPage* Running();

 private:
  static void FrameCallback(void* page);
  void Frame();
  void PlaceCanvas();

  AssetNames names_;
  WebAudio audio_;
  CanvasRenderer renderer_;
  PointerTranslator pointers_;
  World* world_ = nullptr;
  PageHooks hooks_;
  double lastMs_ = 0.0;
  bool hidden_ = false;
  struct {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f, ratio = 1.f;
  } pageBox_;
  PixelBudget budget_{kMaxCanvasPixels, kMinCanvasPixels};
};

}  // namespace Platform::Web

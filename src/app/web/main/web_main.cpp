// The program in the browser: pre.js has put the content at /content and the saved data at
// /data before main runs; main sets the world up as every run does, hands it to the page and
// returns, and the browser's animation frames drive it from then on.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/startup.h"
#include "periphery/camera.h"
#include "platform/links.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/resources.h"
#include "platform/scene_loader.h"
#include "platform/web/asset_names.h"
#include "platform/web/browser_links.h"
#include "platform/web/browser_page.h"
#include "platform/web/fetch_http.h"
#include "platform/web/glue.h"
#include "platform/world.h"

namespace {

// Screen captures read the picture the canvas shows.
class CanvasScreenReader final : public Halvane::Native::IScreenReader {
 public:
  explicit CanvasScreenReader(const Platform::World& world) : world_(world) {}
  bool ReadScreenRgb(int& width, int& height, std::vector<std::uint8_t>& rgb) override {
    width = static_cast<int>(world_.ScreenSize().x);
    height = static_cast<int>(world_.ScreenSize().y);
    if (width <= 0 || height <= 0) return false;
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    return hv_canvas_read_rgb(rgb.data(), width, height) != 0;
  }

 private:
  const Platform::World& world_;
};

// Everything the running game needs; it lives as long as the page.
struct WebProgram {
  Quillfern::App::Prepared prepared;
  Platform::Web::BrowserPage page;
  Platform::Web::BrowserUrlOpener browserLinks;
  Platform::GatedUrlOpener links{browserLinks};
  Platform::Web::FetchHttpClient http;
  std::unique_ptr<Platform::World> world;
  std::unique_ptr<CanvasScreenReader> screen;
  Halvane::Native::DesktopCameraBridge camera{"/data/pictures"};
  std::unique_ptr<Quillfern::App::NativeServicesScope> native;
};

int Fail(const std::string& error) {
  const std::string text = "The game cannot start: " + error;
  Platform::Log::Error(text);
  hv_page_error(text.c_str());
  return 1;
}

}  // namespace

int main() {
  Quillfern::App::Options options;
  options.contentDir = "/content";
  options.dataDir = "/data";
  // The program is left running when main returns; the page owns it from then on.
  static std::unique_ptr<WebProgram> program = std::make_unique<WebProgram>();
  WebProgram& p = *program;
  std::string error;
  if (!Quillfern::App::Prepare(options, p.prepared, error)) return Fail(error);
  p.page.SetAssetNames(
      Platform::Web::ReadAssetNames(options.contentDir, p.prepared.content->GetResources()));
  p.world = std::make_unique<Platform::World>(
      Platform::Services{&p.prepared.content->GetResources(), &p.page.Audio(), &p.links, &p.http});
  p.screen = std::make_unique<CanvasScreenReader>(*p.world);
  p.native = std::make_unique<Quillfern::App::NativeServicesScope>(*p.screen, p.camera);
  if (!Quillfern::App::StartScenes(options, *p.world, *p.prepared.content, error))
    return Fail(error);
  Platform::Web::PageHooks hooks;
  // A scene that does not load is said once; the page keeps showing what it has.
  hooks.afterFrame = [reported = std::string()](Platform::World& w) mutable {
    if (w.LoadFailure().empty() || w.LoadFailure() == reported) return;
    reported = w.LoadFailure();
    Platform::Log::Error(Quillfern::App::OneLine(reported));
  };
  hooks.hidden = [](Platform::World& w, bool hidden) {
    if (hidden) Quillfern::App::SavePretendScenes(w);
  };
  p.page.Run(*p.world, std::move(hooks));
  return 0;
}

namespace {
Platform::World* RunningWorld() {
  auto* page = Platform::Web::BrowserPage::Running();
  return page ? page->RunningWorld() : nullptr;
}
}  // namespace

// The page's test hook: the scene loaded by name, and the controls that show now.
extern "C" {

EMSCRIPTEN_KEEPALIVE int hv_test_load_scene(const char* name) {
  Platform::World* world = RunningWorld();
  if (!world || !name) return 0;
  world->LoadScene(name);
  return 1;
}

// [{"path", "box": [left, bottom, right, top]}] in y-up canvas pixels, as JSON.
EMSCRIPTEN_KEEPALIVE const char* hv_test_controls() {
  static std::string text;
  nlohmann::json out = nlohmann::json::array();
  if (Platform::World* world = RunningWorld()) {
    for (const Platform::Node* node : Quillfern::App::ActiveControls(*world)) {
      const auto b = node->Rect().WorldBounds();
      out.push_back({{"path", node->Path()}, {"box", {b.min.x, b.min.y, b.max.x, b.max.y}}});
    }
  }
  text = out.dump();
  return text.c_str();
}

}  // extern "C"

/*
 * Runs one world on the page: the browser's animation frames drive Frame, and the C functions at
 * the end carry the page's events in. Each of those looks up g_running and calls a BrowserPage
 * method, which passes input to the world, moves the canvas or pauses the sound. A resize and a
 * change of the pixel budget both end in PlaceCanvas, so the canvas, the pointer scale and the
 * world's screen size stay in step. Run must come first: without a running page the C functions
 * change nothing.
 */
#include "platform/web/browser_page.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/http.h"
#include "platform/input.h"
#include "platform/links.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "platform/web/glue.h"
#include "platform/web/page_geometry.h"
#include "platform/world.h"

namespace Platform::Web {

namespace {
// The browser calls plain functions; they reach the one running page through this.
BrowserPage* g_running = nullptr;
}  // namespace

BrowserPage* BrowserPage::Running() { return g_running; }

// Only the page that owns the loop cancels it, so destroying one that never ran leaves the running
// page alone. The world must still be alive here, because its render hook holds this page's
// address and has to be cleared.
BrowserPage::~BrowserPage() {
  if (g_running == this) {
    emscripten_cancel_main_loop();
    g_running = nullptr;
  }
  if (world_) world_->SetRenderHook({});
}

// The renderer keeps a pointer to names_ rather than a copy. That holds because a page cannot be
// copied, so names_ stays at one address, and a later call replaces the names in place.
void BrowserPage::SetAssetNames(AssetNames names) {
  names_ = std::move(names);
  renderer_.SetNames(&names_);
  audio_.SetNames(&names_);
}

void BrowserPage::Run(World& world, PageHooks hooks) {
  world_ = &world;
  hooks_ = std::move(hooks);
  // Set before hv_page_ready, because the events which that call starts find the page through
  // g_running.
  g_running = this;
  world.SetRenderHook([this](World& w) { renderer_.Draw(w); });
  hv_page_ready();  // sizes the canvas and starts the page's events
  lastMs_ = emscripten_get_now();
  // 0 frames a second: the browser's animation frames set the pace.
  emscripten_set_main_loop_arg(&BrowserPage::FrameCallback, this, 0, 0);
}

void BrowserPage::FrameCallback(void* page) { static_cast<BrowserPage*>(page)->Frame(); }

void BrowserPage::Frame() {
  const double now = emscripten_get_now();
  // The world gets a capped step, the pixel budget the raw interval. After a 400 ms stall dt is
  // 0.1 s, while PixelBudget sees 400, past its 250 ms gap limit, and leaves the frame out of its
  // count.
  const double intervalMs = now - lastMs_;
  const float dt = std::clamp(static_cast<float>(intervalMs / 1000.0), 0.f, kMaxFrameTime);
  // Moved on even when the frame is skipped below, so time spent hidden does not add up into a
  // later step.
  lastMs_ = now;
  if (hidden_ || !world_) return;
  if (hooks_.beforeFrame) hooks_.beforeFrame(*world_);
  world_->Frame(dt);
  if (hooks_.afterFrame) hooks_.afterFrame(*world_);
  // Covers both hooks and the world's frame, but not the wait for the browser.
  const double workMs = emscripten_get_now() - now;
  if (budget_.Frame(static_cast<float>(intervalMs), static_cast<float>(workMs))) PlaceCanvas();
}

void BrowserPage::Resize(float x, float y, float pageWidth, float pageHeight, float pixelRatio) {
  pageBox_ = {x, y, pageWidth, pageHeight, pixelRatio};
  PlaceCanvas();
}

void BrowserPage::PlaceCanvas() {
  PageArea area = PictureOnPage(pageBox_.width, pageBox_.height, kMinAspect, kMaxAspect);
  area.x += pageBox_.x;
  area.y += pageBox_.y;
  const float ratio = CanvasPixelRatio(area.width, area.height, pageBox_.ratio, budget_.Pixels());
  const int pw = std::max(1, static_cast<int>(std::lround(area.width * ratio)));
  const int ph = std::max(1, static_cast<int>(std::lround(area.height * ratio)));
  hv_place_canvas(area.x, area.y, area.width, area.height, pw, ph);
  pointers_.SetMetrics({area.width, area.height}, {static_cast<float>(pw), static_cast<float>(ph)});
  if (world_) {
    world_->GetInput().SetDragThreshold(pointers_.DragThreshold());
    const Vec2 screen{static_cast<float>(pw), static_cast<float>(ph)};
    if (!(world_->ScreenSize() == screen)) world_->SetScreenSize(screen);
  }
}

void BrowserPage::Pointer(const DomPointer& event) {
  if (world_ && !hidden_) pointers_.Handle(event, world_->GetInput());
}

// False means the key was not taken: its name is unknown, there is no world, or the page is
// hidden. A null name is looked up as an empty one.
bool BrowserPage::Key(const char* domKey) {
  const auto key = KeyFromDom(domKey ? domKey : "");
  if (!key || !world_ || hidden_) return false;
  world_->GetInput().QueueKeyDown(*key);
  return true;
}

void BrowserPage::SetHidden(bool hidden) {
  if (hidden == hidden_ || !world_) return;
  hidden_ = hidden;
  // Pointer drops events while the page is hidden, so a finger lifted meanwhile would stay pressed
  // for the world unless it is let go here.
  if (hidden) pointers_.ReleaseAll(world_->GetInput());
  audio_.SetPaused(hidden);
  // The clock starts again on return.
  lastMs_ = emscripten_get_now();
  if (hooks_.hidden) hooks_.hidden(*world_, hidden);
}

void BrowserPage::Blur() {
  if (world_) pointers_.ReleaseAll(world_->GetInput());
}

}  // namespace Platform::Web

using Platform::Web::BrowserPage;

namespace {
std::map<int, std::shared_ptr<Platform::HttpRequest>>& TestFetches() {
  static std::map<int, std::shared_ptr<Platform::HttpRequest>> fetches;
  return fetches;
}
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void hv_resize(float x, float y, float pageWidth, float pageHeight,
                                    float pixelRatio) {
  if (auto* page = BrowserPage::Running()) page->Resize(x, y, pageWidth, pageHeight, pixelRatio);
}

EMSCRIPTEN_KEEPALIVE void hv_pointer(int phase, int pointerId, int mouse, int button, float x,
                                     float y) {
  auto* page = BrowserPage::Running();
  // The number is cast straight to PointerPhase, so values outside 0 to 3 are dropped first.
  if (!page || phase < 0 || phase > 3) return;
  Platform::Web::DomPointer e;
  e.phase = static_cast<Platform::Web::PointerPhase>(phase);
  e.domId = pointerId;
  e.mouse = mouse != 0;
  e.button = button;
  e.css = {x, y};
  page->Pointer(e);
}

EMSCRIPTEN_KEEPALIVE int hv_key(const char* key) {
  auto* page = BrowserPage::Running();
  return page && page->Key(key) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void hv_visibility(int hidden) {
  if (auto* page = BrowserPage::Running()) page->SetHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void hv_blur() {
  if (auto* page = BrowserPage::Running()) page->Blur();
}

EMSCRIPTEN_KEEPALIVE const char* hv_scene_name() {
  // Static so that the returned pointer outlives the call; the next call overwrites the text.
  static std::string name;
  auto* page = BrowserPage::Running();
  name = page && page->RunningWorld() ? page->RunningWorld()->ActiveSceneName() : std::string();
  return name.c_str();
}

// Left, bottom, right, top of the node's world corners in y-up canvas pixels; null when there
// is no node at the path.
EMSCRIPTEN_KEEPALIVE const float* hv_node_rect(const char* path) {
  // Shared between calls: the caller must read the four numbers before asking for another node.
  static float box[4];
  auto* page = BrowserPage::Running();
  if (!page || !page->RunningWorld() || !path) return nullptr;
  const Platform::Node* node = page->RunningWorld()->Find(path);
  if (!node) return nullptr;
  const auto bounds = node->Rect().WorldBounds();
  box[0] = bounds.min.x;
  box[1] = bounds.min.y;
  box[2] = bounds.max.x;
  box[3] = bounds.max.y;
  return box;
}

// The string of the node's label, or null when there is no such node or it has no label.
EMSCRIPTEN_KEEPALIVE const char* hv_node_text(const char* path) {
  auto* page = BrowserPage::Running();
  const Platform::Node* node =
      page && page->RunningWorld() && path ? page->RunningWorld()->Find(path) : nullptr;
  const auto* text = node ? node->GetComponent<Platform::Text>() : nullptr;
  return text ? text->GetText().c_str() : nullptr;
}

// The test hook's way to the world's own services: a GET through its HTTP client (polled by
// its frames) and a link through its opener, parental gate included.
EMSCRIPTEN_KEEPALIVE int hv_test_fetch(const char* url) {
  // Ids start at 1, which leaves 0 to mean that no request was made.
  static int next = 0;
  auto* page = BrowserPage::Running();
  Platform::HttpClient* http =
      page && page->RunningWorld() ? page->RunningWorld()->GetServices().http : nullptr;
  if (!http || !url) return 0;
  TestFetches()[++next] = http->Get(url);
  return next;
}

// Empty while it runs; then {"ok", "status", "bytes", "error"} as JSON, once.
EMSCRIPTEN_KEEPALIVE const char* hv_test_fetch_result(int id) {
  static std::string text;
  text.clear();
  auto it = TestFetches().find(id);
  // An unknown id, or one whose result was already read, gives the same empty text as a request
  // still running.
  if (it == TestFetches().end() || !it->second->done) return text.c_str();
  const auto& r = *it->second;
  text =
      nlohmann::json{
          {"ok", r.ok}, {"status", r.status}, {"bytes", r.body.size()}, {"error", r.error}}
          .dump();
  TestFetches().erase(it);
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int hv_test_open_link(const char* url) {
  auto* page = BrowserPage::Running();
  Platform::UrlOpener* links =
      page && page->RunningWorld() ? page->RunningWorld()->GetServices().links : nullptr;
  return links && url && links->Open(url) ? 1 : 0;
}

}  // extern "C"

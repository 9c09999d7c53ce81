/*
 * Builds a world on fake or recording services and an offscreen canvas, then steps it by a fixed
 * time while a steady clock measures the work. Open wires it up: a render hook notes how long the
 * drawing took and a scene listener counts loads, both writing into the shared State. Frame reads
 * those two values around one world step, and the loading, waiting and playing methods are loops
 * or checks around Frame. Open also fills process-wide services that State's destructor empties,
 * so keep one session alive at a time.
 */
#include "game/game_session.h"

#include <algorithm>
#include <cmath>

#include "app/input_script.h"
#include "app/program.h"
#include "app/type_catalogue.h"
#include "core/engine.h"
#include "periphery/camera.h"
#include "periphery/privacy_policy.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/links.h"
#include "platform/scene_loader.h"
#include "platform/sdl/offscreen.h"
#include "platform/type_registry.h"
#include "platform/world.h"
#include "pretend/behaviours/media_behaviours.h"

namespace Quillfern::Bench {

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

bool TakeFlag(const std::string& arg, const char* name, std::string& value) {
  // The "=" is part of the prefix, so a bare "--frames" does not match and "--frames=" matches
  // with an empty value. For "--frames=600" the prefix is 9 characters long and the value is
  // "600".
  const std::string prefix = std::string("--") + name + "=";
  if (arg.rfind(prefix, 0) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

// Takes the sample by value because it sorts it; the caller's frame order stays as it was.
Spread SpreadOf(std::vector<double> sample) {
  Spread s;
  if (sample.empty()) return s;
  std::sort(sample.begin(), sample.end());
  const std::size_t n = sample.size();
  s.median = n % 2 ? sample[n / 2] : (sample[n / 2 - 1] + sample[n / 2]) / 2.0;
  // Rank counts from 1. With 1200 values it is 1188, so index 1187 is taken; with 4 values
  // ceil(3.96) is 4, the largest. Below 100 values p99 therefore equals worst.
  const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
  s.p99 = sample[std::clamp<std::size_t>(rank, 1, n) - 1];
  s.worst = sample.back();
  return s;
}

namespace {

// Game time moves by this much per frame however long the frame really took.
constexpr float kFrameTime = 1.f / 60.f;
// As the headless runner keeps them.
constexpr std::size_t kPlaysKept = 256;
constexpr const char* kConsentAccept = "Engine/PrivacyPolicy/Content/Panel/Accept";

// Screen captures read the canvas the session draws into.
class CanvasScreenReader final : public Halvane::Native::IScreenReader {
 public:
  CanvasScreenReader(Platform::Sdl::OffscreenCanvas& canvas, const Platform::World& world)
      : canvas_(canvas), world_(world) {}
  // Draws the world afresh before reading. This drawing bypasses the render hook's clock, so a
  // capture taken while the scripts run counts as logic time.
  bool ReadScreenRgb(int& width, int& height, std::vector<std::uint8_t>& rgb) override {
    canvas_.Render(world_);
    width = canvas_.Width();
    height = canvas_.Height();
    rgb = canvas_.ReadRgb(0, 0, width, height);
    return true;
  }

 private:
  Platform::Sdl::OffscreenCanvas& canvas_;
  const Platform::World& world_;
};

}  // namespace

// Member order matters: destruction runs in reverse, so the reader goes before the canvas and
// world it refers to, and the world before the content, audio, links and HTTP client whose
// addresses it was given.
struct GameSession::State {
  std::unique_ptr<Platform::Content> content;
  Platform::HeadlessAudio audio{kPlaysKept};
  Platform::FakeHttpClient http;
  Platform::RecordingUrlOpener recordedLinks;
  Platform::GatedUrlOpener links{recordedLinks};
  std::unique_ptr<Platform::World> world;
  std::unique_ptr<Platform::Sdl::OffscreenCanvas> canvas;
  std::unique_ptr<CanvasScreenReader> reader;
  Halvane::Native::RecordingNativeBridge bridge;
  // Written by the render hook and read by Frame.
  Clock::duration renderTime{};
  long loads = 0;
  // True between the frame that gets the pointer down and the call that queues the matching up.
  bool consentPressed = false;
  int consentAnswers = 0;
  Platform::Vec2 consentPoint;

  // This body runs before the members are destroyed, so the global services let go of the reader
  // and bridge while both still exist.
  ~State() {
    Halvane::Pretend::PtdScreenCapture::SetCaptureStarter({});
    Halvane::Native::NativeServices::Global() = {};
  }
};

std::unique_ptr<GameSession> GameSession::Open(const std::string& dataDir, int width, int height,
                                               std::string& error) {
  if (!Platform::Files::CreateDirectory(dataDir)) {
    error = "the data folder " + dataDir + " cannot be created";
    return nullptr;
  }
  Platform::Files::SetPersistentDataPath(dataDir);
  auto s = std::make_unique<State>();
  App::RegisterAllTypes(Platform::TypeRegistry::Global());
  s->content =
      std::make_unique<Platform::Content>(QUILLFERN_CONTENT_DIR, Platform::TypeRegistry::Global());
  std::vector<std::string> problems;
  // An empty build list is an error here because callers take its front() without checking.
  if (!s->content->Load(problems) || s->content->Scenes().BuildList().empty()) {
    error = problems.empty() ? "the build list is empty" : problems.front();
    return nullptr;
  }
  s->http.SetOffline(true);
  s->world = std::make_unique<Platform::World>(
      Platform::Services{&s->content->GetResources(), &s->audio, &s->links, &s->http});
  s->world->SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
  s->canvas = Platform::Sdl::OffscreenCanvas::Create(width, height, {}, &error);
  if (!s->canvas) return nullptr;
  // As the window does.
  s->canvas->GetRenderer().DrawAhead(s->content->SpritesInShowOrder(), App::kSceneLayout);
  s->reader = std::make_unique<CanvasScreenReader>(*s->canvas, *s->world);
  auto& native = Halvane::Native::NativeServices::Global();
  native.screen = s->reader.get();
  native.bridge = &s->bridge;
  Halvane::Pretend::PtdScreenCapture::SetCaptureStarter([](const std::string& fileName) {
    return Halvane::Native::CAndroidCamera(fileName).CaptureScreen();
  });

  // The hook and listener keep this plain pointer. It stays valid when the unique_ptr moves into
  // the session, since the State itself does not move.
  State* raw = s.get();
  s->world->SetRenderHook([raw](Platform::World& w) {
    const auto start = Clock::now();
    raw->canvas->Render(w);
    raw->renderTime = Clock::now() - start;
  });
  s->world->SetSceneSource(&s->content->Scenes());
  // A node that outlives every scene, to hear of loads (the same scene loaded again too).
  Platform::Node* probe = s->world->CreateRoot("BenchProbe");
  s->world->KeepAcrossLoads(probe);
  s->world->AddSceneLoadedListener(probe, [raw](int) { ++raw->loads; });
  return std::unique_ptr<GameSession>(new GameSession(std::move(s)));
}

GameSession::GameSession(std::unique_ptr<State> state) : s_(std::move(state)) {}
// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
GameSession::~GameSession() = default;

Platform::World& GameSession::GetWorld() { return *s_->world; }
const std::vector<std::string>& GameSession::BuildList() const {
  return s_->content->Scenes().BuildList();
}

FrameTiming GameSession::Frame() {
  const long loadsBefore = s_->loads;
  // Cleared first, so a frame in which the hook does not run counts wholly as logic instead of
  // reusing the last drawing time. A 9 ms frame with 6 ms of drawing gives 3 ms of logic.
  s_->renderTime = {};
  const auto start = Clock::now();
  s_->world->Frame(kFrameTime);
  const auto total = Clock::now() - start;
  FrameTiming t;
  t.renderMs = Milliseconds(s_->renderTime);
  t.logicMs = Milliseconds(total - s_->renderTime);
  t.totalMs = Milliseconds(total);
  t.sceneChanged = s_->loads != loadsBefore;
  return t;
}

bool GameSession::LoadAndDraw(const std::string& scene, double& ms, std::string& error) {
  const auto start = Clock::now();
  if (!s_->world->LoadSceneNow(scene, &error)) return false;
  const FrameTiming first = Frame();
  ms = Milliseconds(Clock::now() - start);
  // The requested load happened before Frame took its count, so a change seen here is a further
  // load, away from the scene. The time in ms is set even then.
  if (first.sceneChanged) {
    error =
        "scene " + scene + " went on to " + s_->world->ActiveSceneName() + " in its first frame";
    return false;
  }
  return true;
}

// One tap takes two calls with a frame between them: the first queues the down, the next the up.
// Returns true when it queued something.
bool GameSession::AnswerConsent() {
  auto& input = s_->world->GetInput();
  // The release comes before the panel checks, so the finger is lifted even if the panel has
  // closed meanwhile.
  if (s_->consentPressed) {
    input.QueuePointerUp(0, s_->consentPoint);
    s_->consentPressed = false;
    ++s_->consentAnswers;
    return true;
  }
  auto* engine = Halvane::Core::HalvaneEngine::Instance();
  auto* consent = engine ? engine->GetSystem<PrivacyPolicy::PrivacyPolicyManager>() : nullptr;
  if (!consent || !consent->GetNode()->ActiveSelf() || consent->IsLocked()) return false;
  std::string error;
  App::ScriptPoint accept;
  accept.nodePath = kConsentAccept;
  // A point that cannot be resolved is not reported; the next call tries again.
  if (!App::ResolvePoint(*s_->world, accept, s_->consentPoint, error)) return false;
  input.QueuePointerDown(0, s_->consentPoint);
  s_->consentPressed = true;
  return true;
}

int GameSession::ConsentAnswers() const { return s_->consentAnswers; }

bool GameSession::PlayUntilDrawn(const std::string& scene, long maxFrames,
                                 std::vector<FrameTiming>& frames, std::string& error) {
  frames.clear();
  while (static_cast<long>(frames.size()) < maxFrames) {
    AnswerConsent();
    const FrameTiming t = Frame();
    frames.push_back(t);
    if (!s_->world->LoadFailure().empty()) {
      error = s_->world->LoadFailure();
      return false;
    }
    // A load comes at the end of a frame, so the frame that reports it drew the scene before. If
    // the menu loads in frame 120, this returns after frame 121, and the last two timings are the
    // load and the first drawing.
    if (!t.sceneChanged && s_->world->ActiveSceneName() == scene) return true;
  }
  error = "scene " + scene + " was not drawn within " + std::to_string(maxFrames) +
          " frames (the game is in " + s_->world->ActiveSceneName() + ")";
  return false;
}

// Results are added to out without clearing it, and timings already there count towards the wanted
// frames, so pass a fresh one.
bool GameSession::PlayScene(const std::string& scene, long frames, std::uint64_t seed, bool frantic,
                            bool keys, PlayResult& out, std::string& error) {
  App::MonkeyOptions options;
  options.seed = seed;
  options.fast = frantic;
  options.keys = keys;
  options.totalFrames = frames;
  options.sceneStayFrames = frames * 1000;  // the session keeps to its scene itself
  options.stallSeconds = 1e9;               // slow frames are measured here, not failed
  App::Monkey monkey(options);
  out.logicMs.reserve(static_cast<std::size_t>(frames));
  out.renderMs.reserve(static_cast<std::size_t>(frames));
  long frame = 0;
  // The first frame after a load starts every script of the scene: it counts to the load.
  bool freshScene = false;
  for (long step = 1; static_cast<long>(out.logicMs.size()) < frames; ++step) {
    // Bounds the loop when play keeps leaving the scene: for 1200 wanted frames it gives up at
    // step 24001.
    if (step > frames * 20) {
      error = "scene " + scene + " could not be kept for " + std::to_string(frames) + " frames";
      return false;
    }
    if (s_->world->ActiveSceneName() != scene) {
      s_->world->LoadScene(scene);
      ++out.reloads;
    }
    // The monkey's frame number also advances on frames that are not counted.
    monkey.BeforeFrame(*s_->world, ++frame);
    const FrameTiming t = Frame();
    monkey.AfterFrame(*s_->world, frame, error);
    if (!s_->world->LoadFailure().empty()) {
      error = s_->world->LoadFailure();
      return false;
    }
    const bool counted = !t.sceneChanged && !freshScene && s_->world->ActiveSceneName() == scene;
    // Set after the check above because it describes the next pass; set earlier, it would no
    // longer exclude the first frame after a load.
    freshScene = t.sceneChanged;
    if (!counted) continue;
    out.logicMs.push_back(t.logicMs);
    out.renderMs.push_back(t.renderMs);
  }
  out.gestures = monkey.Report().gestures;
  return true;
}

}  // namespace Quillfern::Bench

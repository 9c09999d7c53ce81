/*
 * Carries out what the options ask for: exporting web assets, listing types, checking content, or
 * running the game in a window or headless. RunProgram picks the mode and turns its outcome into
 * an exit code. Both kinds of run take the same path: Prepare loads the content and the script, a
 * world is built on that content and a set of services, StartScenes begins play, and then each
 * frame goes through the script player, the world, and the player's checks. They differ in their
 * services and in who drives the loop, a plain count or the desktop's hooks. A window that fails
 * for lack of a display gives way to a headless demo.
 */
#include "app/program.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/input_script.h"
#include "app/monkey.h"
#include "app/startup.h"
#include "app/type_catalogue.h"
#include "app/web_assets.h"
#include "periphery/camera.h"
#include "periphery/parental_gate_panel.h"
#include "platform/apng.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/links.h"
#include "platform/scene_loader.h"
#include "platform/sdl/content_check.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/error_screen.h"
#include "platform/sdl/offscreen.h"
#include "platform/type_registry.h"
#include "platform/world.h"
#include "pretend/behaviours/media_behaviours.h"
#include "pretend/game_controller.h"

namespace Quillfern::App {
namespace {

constexpr int kFramesPerSecond = 60;
// Headless runs advance the world by this fixed step and not by the wall clock, so 600 frames are
// ten seconds of game time however fast the machine is.
constexpr float kFrameTime = 1.f / kFramesPerSecond;
// A headless run without a script or a frame count shows ten seconds of the scene.
constexpr long kDefaultHeadlessFrames = 600;
// Nothing reads the sounds of a whole headless run back; keeping all of them grew a long run.
constexpr std::size_t kHeadlessPlaysKept = 256;

}  // namespace

// Gathers the findings of all checks instead of stopping at the first, and succeeds only if the
// list is empty at the end. The caller should pass an empty list, since an entry already in it
// counts as a problem too.
bool CheckContent(const Options& options, std::vector<std::string>& problems) {
  const std::string dir = ContentDir(options);
  RegisterAllTypes(Platform::TypeRegistry::Global());
  Platform::Content content(dir, Platform::TypeRegistry::Global());
  // Ends here when the folder is missing, because the checks below all read from it and would only
  // add follow-on problems.
  if (!ContentFolderExists(dir, problems)) return false;
  content.CheckAll(problems);
  // Every sprite must draw; the built sounds belong to the shipped manifest only.
  Platform::Sdl::RenderOptions render;
  render.contentDir = dir;
  for (auto& p : Platform::Sdl::CheckSprites(content.GetResources().GetSprites(""), render))
    problems.push_back(p);
  for (auto& p : Platform::Sdl::CheckDrawingSpeed(dir)) problems.push_back(p);
  for (auto& p :
       Platform::Sdl::CheckTemplateNodes(content, Halvane::Periphery::ParentalGatePanel::ProblemOn))
    problems.push_back(p);
  if (dir == QUILLFERN_CONTENT_DIR)
    for (auto& p :
         Platform::Sdl::CheckSounds(content.GetResources().GetSounds(""), QUILLFERN_SOUNDS_DIR))
      problems.push_back(p);
  // The demo visit is content too: it must read as a script.
  const std::string demo = Platform::Files::Join(dir, "demo/visit.txt");
  // The demo is optional: a folder without one passes. Only the error is of interest here, and the
  // parsed script is thrown away.
  if (Platform::Files::FileExists(demo)) {
    std::string error;
    if (!LoadScript(demo, error)) problems.push_back(error);
  }
  return problems.empty();
}

namespace {

// Screen captures read the frame the world shows, drawn by the same renderer as the window.
class WorldScreenReader final : public Halvane::Native::IScreenReader {
 public:
  explicit WorldScreenReader(const Platform::World& world) : world_(world) {}
  // Draws the world afresh on a canvas made for this one call, at the world's current screen size,
  // so it follows a resized window. A canvas that cannot be made gives false, and its error text
  // is dropped.
  bool ReadScreenRgb(int& width, int& height, std::vector<std::uint8_t>& rgb) override {
    width = static_cast<int>(world_.ScreenSize().x);
    height = static_cast<int>(world_.ScreenSize().y);
    std::string error;
    auto canvas = Platform::Sdl::OffscreenCanvas::Create(width, height, {}, &error);
    if (!canvas) return false;
    canvas->Render(world_);
    rgb = canvas->ReadRgb(0, 0, width, height);
    return true;
  }

 private:
  // Only a reference, so the world must outlive the reader. Both run functions declare the reader
  // after the world for that reason.
  const Platform::World& world_;
};

// The run as an animated PNG: each kept frame is drawn offscreen at the screen's size, shrunk,
// and compressed as it comes, so a long run holds only what changed between frames.
class AnimationRecorder {
 public:
  // The clamp makes the interval fit its 16 bits and keeps it from being zero, which Due divides
  // by: 0 becomes 1 and 70000 becomes 65535.
  explicit AnimationRecorder(const Options& options)
      : every_(static_cast<std::uint16_t>(std::clamp(options.animationEvery, 1L, 65535L))),
        width_(static_cast<int>(options.animationWidth)) {}

  // Frames count from 1, so an interval of 3 keeps frames 3, 6, 9 and so on. A run shorter than
  // the interval keeps none, and Write then reports that.
  bool Due(long frame) const { return frame % every_ == 0; }

  bool Add(const Platform::World& world, std::string& error) {
    const int w = static_cast<int>(world.ScreenSize().x);
    const int h = static_cast<int>(world.ScreenSize().y);
    // The canvas and the encoder are made with the first kept frame, when the world's screen size
    // is known. That size then holds for the whole animation.
    if (!canvas_) {
      canvas_ = Platform::Sdl::OffscreenCanvas::Create(w, h, {}, &error);
      if (!canvas_) return false;
      // Pictures are only ever made smaller: a width of zero, or one wider than the screen, keeps
      // the screen's own. The height follows in proportion, so 1920 by 1080 at width 480 becomes
      // 480 by 270, and it is at least 1 for very flat screens.
      const int shrunk = width_ > 0 ? std::min(width_, w) : w;
      size_ = {shrunk, std::max(1, static_cast<int>(std::lround(1.0 * h * shrunk / w)))};
      encoder_.emplace(size_.first, size_.second, static_cast<std::uint16_t>(kFramesPerSecond));
    }
    // The encoder was set up for one picture size, so a screen that changes its size ends the
    // recording with an error.
    if (canvas_->Width() != w || canvas_->Height() != h) {
      error = "the screen changed size during the animation";
      return false;
    }
    canvas_->Render(world);
    // The canvas hands its rows bottom first; the file wants them from the top.
    const auto bottomUp = canvas_->ReadRgb(0, 0, w, h);
    std::vector<std::uint8_t> rgb(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    // Copies whole rows of three bytes a pixel in reverse order. With three rows, row 0 goes to 2,
    // row 1 stays and row 2 goes to 0.
    for (int y = 0; y < h; ++y)
      std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * y), row,
                  rgb.begin() + static_cast<std::ptrdiff_t>(row * (h - 1 - y)));
    // Comparing the widths is enough, as an unchanged width also leaves the height unchanged.
    if (size_.first != w) rgb = Platform::ShrinkRgb(w, h, rgb, size_.first, size_.second);
    return encoder_->AddFrame(rgb, every_, &error);
  }

  bool Write(const std::string& path, std::string& error) const {
    std::vector<std::uint8_t> file;
    // No encoder means that Add never got as far as a first picture.
    if (!encoder_) {
      error = "the run ended before the animation's first frame";
      return false;
    }
    if (!encoder_->Finish(file, &error)) return false;
    if (!Platform::Files::WriteBytes(path, file)) {
      error = "The animation cannot be written to " + path + ".";
      return false;
    }
    return true;
  }

 private:
  std::uint16_t every_;
  // Zero or less stands for the full width of the screen.
  int width_;
  std::unique_ptr<Platform::Sdl::OffscreenCanvas> canvas_;
  // Width and height of the finished pictures, after shrinking; set together with the canvas and
  // the encoder by the first Add.
  std::pair<int, int> size_;
  std::optional<Platform::ApngEncoder> encoder_;
};

// Needs options.monkey to be set, as it is read without a check. The frame count must be the one
// the loop really runs to, because the monkey takes its midway and closing memory figures by it.
MonkeyOptions MonkeyOptionsFor(const Options& options, long frames) {
  MonkeyOptions m;
  m.seed = static_cast<std::uint64_t>(*options.monkey);
  m.fast = options.monkeyFast;
  m.totalFrames = frames;
  m.stallSeconds = options.monkeyStallSeconds;
  return m;
}

// The monkey's report is kept whether the run goes on or fails.
bool MonkeyAfterFrame(Monkey& monkey, Platform::World& world, long frame, RunReport& report,
                      std::string& error) {
  const bool fine = monkey.AfterFrame(world, frame, error);
  // Copied after every frame and before the result is returned, so RunProgram can print the report
  // of a run that failed too.
  report.monkey = monkey.Report();
  return fine;
}

}  // namespace

bool RunHeadless(const Options& options, const ScreenshotWriter& screenshots, RunReport& report,
                 std::string& error, const std::function<void(Platform::World&)>& inspect) {
  // Declared first so that it is destroyed last: the world and its services below use the content
  // it owns. The same holds for the order of the services, the world and the screen reader.
  Prepared prepared;
  if (!Prepare(options, prepared, error)) return false;
  auto& player = prepared.player;

  // Headless runs stay off the network and the desktop: links (behind the same parental gate
  // as in the window) are recorded, downloads fail, captured pictures are not kept.
  Platform::HeadlessAudio audio(kHeadlessPlaysKept);
  Platform::FakeHttpClient http;
  http.SetOffline(true);
  Platform::RecordingUrlOpener recordedLinks;
  Platform::GatedUrlOpener links(recordedLinks);
  Platform::World world({&prepared.content->GetResources(), &audio, &links, &http});
  Halvane::Native::RecordingNativeBridge bridge;
  WorldScreenReader screen(world);
  NativeServicesScope native(screen, bridge);
  // Set before StartScenes, so that the first scene already starts at the requested size.
  world.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
  if (!StartScenes(options, world, *prepared.content, error)) return false;

  long frames = options.frames;
  // A negative count means none was given: the script's last frame decides, or else the default.
  // An explicit 0 runs no frames at all, yet the closing screenshot is still taken.
  if (frames < 0) frames = player ? player->LastFrame() : kDefaultHeadlessFrames;

  // Shared by the script's screenshots, the regular ones and the closing one. It sets the error
  // itself, so its callers only have to return false.
  auto shoot = [&](const std::string& path) {
    if (!screenshots) {
      error = "screenshots need the renderer, which this build does not have";
      return false;
    }
    return screenshots(world, path, error);
  };

  std::optional<Monkey> monkey;
  if (options.monkey) monkey.emplace(MonkeyOptionsFor(options, frames));
  std::optional<AnimationRecorder> animation;
  if (!options.animation.empty()) animation.emplace(options);

  // Starts at 1 because scripts count that way and the monkey does its setup in frame 1.
  for (long frame = 1; frame <= frames; ++frame) {
    std::vector<std::string> dueShots;
    // The script and the monkey both queue their input before world.Frame, so the world handles it
    // in this same frame.
    if (player && !player->BeforeFrame(world, frame, dueShots, error)) return false;
    if (monkey) monkey->BeforeFrame(world, frame);
    world.Frame(kFrameTime);
    report.frames = frame;
    // Comes directly after the frame, because the monkey's clock is still running: checks,
    // screenshots or recording placed before it would count towards the stall limit.
    if (monkey && !MonkeyAfterFrame(*monkey, world, frame, report, error)) return false;
    // Looked at before the script's expectations, so a scene that failed to load is reported with
    // its own reason and not as an expected scene that never came.
    if (!world.LoadFailure().empty()) {
      error = OneLine(world.LoadFailure());
      return false;
    }
    if (player && !player->AfterFrame(world, frame, error)) return false;
    // Asked for before the frame but written only now, so the pictures show the result of that
    // frame.
    for (const auto& path : dueShots)
      if (!shoot(path)) return false;
    if (options.screenshotEvery > 0 && frame % options.screenshotEvery == 0) {
      char name[32];
      // With an interval of 60 the files are frame-000060.png, frame-000120.png and so on. The
      // leading zeros keep them in frame order when sorted by name, up to frame 999999.
      std::snprintf(name, sizeof name, "frame-%06ld.png", frame);
      if (!shoot(Platform::Files::Join(options.screenshotDir, name))) return false;
    }
    if (animation && animation->Due(frame) && !animation->Add(world, error)) return false;
  }
  if (!options.screenshot.empty() && !shoot(options.screenshot)) return false;
  // The file is written only at the end, so a run that failed earlier leaves no animation.
  if (animation && !animation->Write(options.animation, error)) return false;

  report.finalScene = world.ActiveSceneName();
  // The caller gets to look at the world here, while it still exists; it is destroyed when this
  // function returns.
  if (inspect) inspect(world);
  return true;
}

namespace {

bool WriteScreenshot(Platform::World& world, const std::string& path, std::string& error) {
  return Platform::Sdl::WriteScreenshot(world, path, error);
}

// The game in a window until it closes. A script, when given, plays into the live window.
bool RunWindow(const Options& options, std::string& error) {
  Prepared prepared;
  if (!Prepare(options, prepared, error)) {
    // Only an unusable data folder is shown to the player on screen. Other failures go back to
    // RunProgram in the error text and are printed there.
    if (prepared.dataFolderUnusable)
      Platform::Sdl::ShowStartError("Quillfern Supermarket",
                                    "The game cannot start: " + error + ".");
    return false;
  }

  Platform::Sdl::DesktopOptions desktopOptions;
  // Left alone when the option is not set, so the desktop's own default applies; the renderer
  // below is treated the same way.
  if (options.fullscreen) desktopOptions.window.fullscreen = *options.fullscreen;
  if (!options.renderer.empty())
    Platform::Sdl::ParseRendererChoice(options.renderer, desktopOptions.window.renderer);
  // The wording of this error matters: IsMissingDisplay reads its beginning to decide whether the
  // demo is played instead.
  auto desktop = Platform::Sdl::Desktop::Open(desktopOptions, error);
  if (!desktop) return false;
  // While the first scenes play, a thread draws the pictures of the others into the sprite
  // cache: the first visit of a scene after installing then reads them.
  desktop->GetWindow().GetRenderer().DrawAhead(prepared.content->SpritesInShowOrder(),
                                               kSceneLayout);

  // Links leave the game only past the grown-ups' check.
  Platform::SystemUrlOpener systemLinks;
  Platform::GatedUrlOpener links(systemLinks);
  Platform::CurlHttpClient http;
  Platform::World world({&prepared.content->GetResources(), &desktop->Audio(), &links, &http});
  Halvane::Native::DesktopCameraBridge bridge;
  WorldScreenReader screen(world);
  NativeServicesScope native(screen, bridge);
  if (!StartScenes(options, world, *prepared.content, error)) return false;

  // Raised at the start of beforeFrame, so the first frame is number 1, as scripts expect.
  long frame = 0;
  // The hooks return nothing, so a failure is noted here and the desktop is told to quit. Once Run
  // has returned, the flag becomes the result, and the error text is already set.
  bool failed = false;
  Platform::Sdl::LoopHooks hooks;
  hooks.beforeFrame = [&](Platform::World& w) {
    ++frame;
    std::vector<std::string> shots;
    if (prepared.player && !prepared.player->BeforeFrame(w, frame, shots, error)) failed = true;
    if (failed) desktop->Quit();
  };
  hooks.afterFrame = [&](Platform::World& w) {
    if (!w.LoadFailure().empty()) {
      error = OneLine(w.LoadFailure());
      failed = true;
    } else if (prepared.player && !prepared.player->AfterFrame(w, frame, error)) {
      failed = true;
    }
    // Here a frame count of 0 or less means playing until the window is closed, unlike in a
    // headless run, where 0 means no frames.
    if (failed || (options.frames > 0 && frame >= options.frames)) desktop->Quit();
  };
  // Saves when the game goes into the background, since a suspended program may be ended without
  // getting to the closing hook. Coming back needs nothing.
  hooks.suspended = [](Platform::World& w, bool suspended) {
    if (suspended) SavePretendScenes(w);
  };
  hooks.closing = [](Platform::World& w) { SavePretendScenes(w); };
  desktop->Run(world, hooks);
  return !failed;
}

// Searching backwards from position 0 can only match at the very start, so this is a test for a
// prefix. An error that merely mentions a display further on does not count.
bool IsMissingDisplay(const std::string& error) { return error.rfind("No display", 0) == 0; }

// Without a display the game plays its scripted demo visit headless and keeps pictures of it.
bool DemoInstead(Options& run) {
  // Rewrites the options into those of a headless run. On false they may be changed in part, so
  // the caller must not run with them; RunProgram gives up in that case.
  const std::string script = Platform::Files::Join(ContentDir(run), "demo/visit.txt");
  if (!Platform::Files::FileExists(script)) return false;
  run.headless = true;
  run.script = script;
  const std::string data =
      run.dataDir.empty() ? Platform::Files::DefaultPersistentDataPath() : run.dataDir;
  run.screenshotDir = Platform::Files::Join(data, "demo-pictures");
  // One picture for each second of game time, at 60 frames a second.
  run.screenshotEvery = 60;
  if (!Platform::Files::CreateDirectory(run.screenshotDir)) return false;
  std::fprintf(stderr, "supermarket: playing the demo visit without a window instead\n");
  return true;
}

}  // namespace

// The first mode asked for wins, in the order export, type list, content check, and only then a
// run of the game. The result is the exit code: 0 for success and 1 for failure.
int RunProgram(const Options& options) {
  if (!options.exportWebAssets.empty()) {
    std::vector<std::string> problems;
    WebAssetCounts counts;
    const bool fine = ExportWebAssets({ContentDir(options), QUILLFERN_SOUNDS_DIR,
                                       QUILLFERN_SPRITE_CACHE_DIR, options.exportWebAssets},
                                      counts, problems);
    // Printed whether or not the export succeeded; only its return value decides the exit code.
    for (const auto& problem : problems) std::fprintf(stderr, "supermarket: %s\n", problem.c_str());
    std::printf("supermarket: wrote %d sprites, %d sounds and %d fonts into %s\n", counts.sprites,
                counts.sounds, counts.fonts, options.exportWebAssets.c_str());
    return fine ? 0 : 1;
  }
  if (options.listTypes) {
    RegisterAllTypes(Platform::TypeRegistry::Global());
    std::fputs(TypeReference(Platform::TypeRegistry::Global()).c_str(), stdout);
    return 0;
  }
  if (options.checkContent) {
    // What the build made of the shipped voices and music, for a listen-check.
    if (ContentDir(options) == QUILLFERN_CONTENT_DIR)
      for (const auto& line :
           Platform::Sdl::ListVoicesAndMusic(QUILLFERN_CONTENT_DIR, QUILLFERN_SOUNDS_DIR))
        std::printf("supermarket: %s\n", line.c_str());
    std::vector<std::string> problems;
    if (CheckContent(options, problems)) {
      std::printf("supermarket: the content is sound\n");
      return 0;
    }
    for (const auto& problem : problems) std::fprintf(stderr, "supermarket: %s\n", problem.c_str());
    return 1;
  }

  std::string error;
  // A copy, because DemoInstead changes the options when there is no display.
  Options run = options;
  if (!options.headless) {
    if (RunWindow(options, error)) return 0;
    std::fprintf(stderr, "supermarket: %s\n", error.c_str());
    // Only a missing display leads on to the demo. Every other failure of the window run, a failed
    // script expectation included, ends the program with 1.
    if (!IsMissingDisplay(error) || !DemoInstead(run)) return 1;
  }
  RunReport report;
  const bool ran = RunHeadless(run, WriteScreenshot, report, error);
  // Comes before the test for failure, because the line holds the seed and the slowest frame,
  // which are wanted most when a run went wrong.
  if (report.monkey) std::printf("supermarket: %s\n", MonkeyReportLine(*report.monkey).c_str());
  if (!ran) {
    std::fprintf(stderr, "supermarket: %s\n", error.c_str());
    return 1;
  }
  if (!report.monkey)
    std::printf("supermarket: ran %ld frames, ending in scene %s\n", report.frames,
                report.finalScene.c_str());
  // Both are needed for the regular pictures: RunHeadless takes none without an interval, so a
  // folder alone is not mentioned.
  if (!run.screenshotDir.empty() && run.screenshotEvery > 0)
    std::printf("supermarket: the pictures of the visit are in %s\n", run.screenshotDir.c_str());
  return 0;
}

}  // namespace Quillfern::App

// The game in a real window, opened as the program opens it (a display is needed; Xvfb will
// do). tools/perf_window.sh runs it.
//
//   game_window --data=FOLDER [--renderer=software|accelerated]
//       The program's start to the menu's first frame on screen, then it ends: time it as a
//       whole process. The first scene is loaded first and the menu at the end of its first
//       frame, as `supermarket --scene Menu` does, so the welcome picture's two seconds are not
//       waited for.
//   game_window --data=FOLDER --scene=NAME [--frames=N] [--renderer=...]
//       NAME played by the seeded monkey (frantic, fingers only) for N counted frames (600):
//       each frame's work, input to the picture on screen, as "frame_ms median p99".
//       The scene's first frames and any frame that leaves it are not counted.
//   --shot=FILE writes what the window shows at the end as a PNG.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/monkey.h"
#include "app/program.h"
#include "app/startup.h"
#include "game/game_session.h"
#include "periphery/camera.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/links.h"
#include "platform/png.h"
#include "platform/scene_loader.h"
#include "platform/sdl/desktop.h"
#include "platform/world.h"

namespace {

using namespace Quillfern;
using Bench::Clock;
using Bench::TakeFlag;

int Fail(const std::string& error) {
  std::fprintf(stderr, "game_window: %s\n", error.c_str());
  return 1;
}

// Screen captures are not part of what is measured.
class NoScreen final : public Halvane::Native::IScreenReader {
 public:
  bool ReadScreenRgb(int&, int&, std::vector<std::uint8_t>&) override { return false; }
};

// Frames to let a scene settle (its first layouts, pictures made for steady sizes) before
// they count.
constexpr long kSettleFrames = 10;

}  // namespace

int main(int argc, char** argv) {
  App::Options options;
  options.scene = "Menu";
  bool play = false;
  std::string shot;
  long frames = 600;
  Platform::Sdl::RendererChoice renderer = Platform::Sdl::RendererChoice::Automatic;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    if (TakeFlag(arg, "data", value)) {
      options.dataDir = value;
    } else if (TakeFlag(arg, "scene", value)) {
      options.scene = value;
      play = true;
    } else if (TakeFlag(arg, "frames", value)) {
      frames = std::atol(value.c_str());
    } else if (TakeFlag(arg, "shot", value)) {
      shot = value;
    } else if (TakeFlag(arg, "renderer", value)) {
      if (!Platform::Sdl::ParseRendererChoice(value, renderer))
        return Fail("unknown renderer " + value);
    } else {
      return Fail("unknown argument " + arg);
    }
  }
  if (options.dataDir.empty()) return Fail("--data=FOLDER is needed");

  std::string error;
  App::Prepared prepared;
  if (!App::Prepare(options, prepared, error)) return Fail(error);
  Platform::Sdl::DesktopOptions desktopOptions;
  // Frames are timed for their work: no waiting for the display between them.
  desktopOptions.window.vsync = !play;
  desktopOptions.window.renderer = renderer;
  auto desktop = Platform::Sdl::Desktop::Open(desktopOptions, error);
  if (!desktop) return Fail(error);
  desktop->GetWindow().GetRenderer().DrawAhead(prepared.content->SpritesInShowOrder(),
                                               App::kSceneLayout);
  Platform::RecordingUrlOpener recordedLinks;
  Platform::GatedUrlOpener links(recordedLinks);
  Platform::FakeHttpClient http;
  http.SetOffline(true);
  Platform::World world({&prepared.content->GetResources(), &desktop->Audio(), &links, &http});
  Halvane::Native::RecordingNativeBridge bridge;
  NoScreen screen;
  App::NativeServicesScope native(screen, bridge);
  if (!App::StartScenes(options, world, *prepared.content, error)) return Fail(error);

  App::MonkeyOptions monkeyOptions;
  monkeyOptions.seed = 1;
  monkeyOptions.fast = true;
  monkeyOptions.keys = false;
  monkeyOptions.totalFrames = frames;
  monkeyOptions.sceneStayFrames = frames * 1000;  // this program keeps to its scene itself
  monkeyOptions.stallSeconds = 1e9;
  App::Monkey monkey(monkeyOptions);

  std::vector<double> frameMs;
  long frame = 0, inScene = 0, reloads = 0;
  std::string drawing;  // the scene the frame runs in: a load comes at the end of a frame
  Clock::time_point began;
  auto Finish = [&] {
    Platform::PixelImage picture;
    std::vector<std::uint8_t> png;
    if (!shot.empty() &&
        !(desktop->GetWindow().ReadPixels(picture) && Platform::EncodePng(picture, png, &error) &&
          Platform::Files::WriteBytes(shot, png)))
      error = "no picture of the window could be written to " + shot;
    desktop->Quit();
  };
  Platform::Sdl::LoopHooks hooks;
  hooks.beforeFrame = [&](Platform::World& w) {
    ++frame;
    if (play && w.ActiveSceneName() != options.scene)
      w.LoadScene(options.scene);  // the play left it
    else if (play && inScene > 0)
      monkey.BeforeFrame(w, frame);
    drawing = w.ActiveSceneName();
    began = Clock::now();
  };
  hooks.afterFrame = [&](Platform::World& w) {
    const double ms = Bench::Milliseconds(Clock::now() - began);
    if (!w.LoadFailure().empty()) {
      error = w.LoadFailure();
      desktop->Quit();
      return;
    }
    if (drawing != options.scene || w.ActiveSceneName() != options.scene) {
      if (drawing == options.scene && frameMs.size() > 0) ++reloads;
      inScene = 0;
      return;
    }
    if (!play) {  // the menu is on screen
      Finish();
      return;
    }
    monkey.AfterFrame(w, frame, error);
    if (++inScene > kSettleFrames) frameMs.push_back(ms);
    if (static_cast<long>(frameMs.size()) >= frames) Finish();
  };
  desktop->Run(world, hooks);
  if (!error.empty()) return Fail(error);
  if (play) {
    const Bench::Spread spread = Bench::SpreadOf(frameMs);
    std::printf("frame_ms %.3f %.3f\n", spread.median, spread.p99);
    std::printf("scene_left %ld\n", reloads);
    std::printf("peak_resident_mb %.1f\n",
                static_cast<double>(App::PeakResidentBytes()) / (1024.0 * 1024.0));
  }
  return 0;
}

/*
 * Runs the desktop layer end to end on SDL's dummy drivers, then checks the decisions it rests on
 * by themselves. The loop tests open a Desktop, build a World on its audio and call Run, which
 * returns once a hook has pushed a quit event or called Quit; the expectations then read what the
 * hooks counted. The last tests hand renderer choices, driver names and window sizes straight to
 * the functions that judge them. Drivers are picked through process-wide environment variables, so
 * whatever sets one must clear it again for the tests that follow.
 */
#include "platform/sdl/desktop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/ui_components.h"
#include "platform/world.h"

namespace Platform::Sdl {
namespace {

class ClickCounter : public Component, public PointerReceiver {
 public:
  void OnPointerEvent(PointerEventKind kind, const PointerEventData&) override {
    if (kind == PointerEventKind::Click) ++clicks;
  }
  int clicks = 0;
};

// SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
// number on error. SDL copies the event, so pointing at this by-value parameter is enough. A
// failed ASSERT returns from Push alone; the calling test goes on.
void Push(SDL_Event e) { ASSERT_EQ(1, SDL_PushEvent(&e)); }

// Press and release share one spot, so the pair can't turn into a drag. Positions are window
// coordinates, counted from the top left corner, bars included.
void PushClick(int x, int y) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
}

void PushWindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  Push(e);
}

// SDL's dummy drivers: a window and a sound device with no display and no sound card.
class DesktopRun : public ::testing::Test {
 protected:
  // SDL reads these variables when its video and audio start, so they must be set before
  // Desktop::Open. At 600 × 200 the window has a ratio of 3, wide enough to force bars at the
  // sides.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    options.window.width = 600;
    options.window.height = 200;
    options.window.vsync = false;
    options.window.render.contentDir = QUILLFERN_CONTENT_DIR;
  }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }
  DesktopOptions options;
};

TEST_F(DesktopRun, RunsTheWorldUntilTheWindowClosesWithInputAndPicture) {
  std::string error;
  auto desktop = Desktop::Open(options, error);
  ASSERT_TRUE(desktop) << error;
  // The world keeps using the desktop's audio, so the desktop is declared first: locals are
  // destroyed in reverse order and the world goes before it.
  World world(Services{nullptr, &desktop->Audio(), nullptr, nullptr});
  Node* canvas = world.CreateRoot("Canvas");
  canvas->AddComponent<CanvasScaler>()->SetReferenceResolution({480.f, 200.f});
  Node* pad = canvas->CreateChild("Pad");
  pad->Rect().SetAnchors({0.f, 0.f}, {1.f, 1.f});
  pad->Rect().SetSizeDelta({0.f, 0.f});
  pad->AddComponent<Image>();
  auto* counter = pad->AddComponent<ClickCounter>();

  int frames = 0, closing = 0;
  Vec2 windowed;
  LoopHooks hooks;
  // A script by frame number: clicks in 1, the windowed size noted in 2 before F11 can change it,
  // the quit in 4. Frame 3 leaves the switch to fullscreen time to reach the world.
  hooks.beforeFrame = [&frames, &windowed](World& w) {
    ++frames;
    if (frames == 1) {
      PushClick(300, 100);  // in the picture
      PushClick(20, 100);   // in the bar left of it
    }
    if (frames == 2) {
      windowed = w.ScreenSize();
      SDL_Event f11{};
      f11.type = SDL_KEYDOWN;
      f11.key.keysym.sym = SDLK_F11;
      Push(f11);
    }
    // The frame whose hook pushes the quit still runs to its end, so the hook and the world both
    // count four.
    if (frames == 4) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  };
  hooks.closing = [&closing](World&) { ++closing; };
  desktop->Run(world, hooks);

  EXPECT_EQ(4, frames);
  EXPECT_EQ(4u, world.FrameCount());
  EXPECT_EQ(1, closing);
  // 600 × 200 is wider than the shapes allowed: the picture is 480 × 200 between bars.
  EXPECT_EQ(Vec2(480.f, 200.f), windowed);
  // The fullscreen size comes from the display, so the world is compared with the window's own
  // figure and not with a literal.
  EXPECT_EQ(desktop->GetWindow().PictureSize(), world.ScreenSize());
  // The picture begins at x = (600 - 480) / 2 = 60: the click at 300 lands on the pad, the one at
  // 20 falls short of it.
  EXPECT_EQ(1, counter->clicks);
  EXPECT_GT(world.LastFrameTime(), 0.f);
  EXPECT_LE(world.LastFrameTime(), Desktop::kMaxFrameTime);
  EXPECT_EQ(1, desktop->GetWindow().GetRenderer().LastFrame().images);
  EXPECT_TRUE(desktop->GetWindow().Fullscreen());
}

TEST_F(DesktopRun, AwayFromTheWindowNothingMovesAndTheProgramIsTold) {
  std::string error;
  auto desktop = Desktop::Open(options, error);
  ASSERT_TRUE(desktop) << error;
  World world(Services{nullptr, &desktop->Audio(), nullptr, nullptr});
  std::vector<bool> told;
  int frames = 0;
  LoopHooks hooks;
  hooks.beforeFrame = [&frames](World&) {
    if (++frames == 1) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  };
  // Told true after one finished frame, the hook itself queues the event that brings the focus
  // back; nothing else in the test would. Told false, it quits, and the loop still completes one
  // more frame, which makes two.
  hooks.suspended = [&told, &desktop](World& w, bool away) {
    told.push_back(away);
    if (away) {
      EXPECT_EQ(1u, w.FrameCount());
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    } else {
      desktop->Quit();
    }
  };
  desktop->Run(world, hooks);
  // The inner parentheses keep the macro from splitting its arguments at the comma between the
  // braces.
  EXPECT_EQ((std::vector{true, false}), told);
  EXPECT_EQ(2u, world.FrameCount());
}

TEST_F(DesktopRun, WithoutFoldersNamedTheBuildsSoundsPlay) {
  std::string error;
  auto desktop = Desktop::Open(options, error);
  ASSERT_TRUE(desktop) << error;
  auto* device = dynamic_cast<DeviceAudio*>(&desktop->Audio());
  ASSERT_TRUE(device);
  ASSERT_TRUE(device->WaitForDevice());
  // Capturing starts only after Open, because opening logs which renderer was chosen and the log
  // must be empty below.
  LogCapture log;
  const SoundClip pop{"sfx/pop", 0.12f, "pop.wav"};
  const VoiceId voice = desktop->Audio().Play(pop, 0.f, false, {});
  EXPECT_TRUE(desktop->Audio().IsPlaying(voice));
  EXPECT_TRUE(log.Entries().empty());  // the file was found
}

TEST(DesktopOpen, WithoutADisplayOneSentenceSuggestsHeadless) {
  setenv("SDL_VIDEODRIVER", "no-such-display", 1);
  std::string error;
  auto desktop = Desktop::Open(DesktopOptions{}, error);
  // Cleared before the checks, and these are EXPECTs, so a failure can't leave the variable set
  // for later tests.
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_FALSE(desktop);
  EXPECT_NE(std::string::npos, error.find("--headless")) << error;
  setenv("SDL_VIDEODRIVER", "no-such-display", 1);
  EXPECT_FALSE(Desktop::DisplayAvailable());
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_TRUE(Desktop::DisplayAvailable());
  unsetenv("SDL_VIDEODRIVER");
}

TEST_F(DesktopRun, TheRendererIsChosenOnceAndSaidOnce) {
  LogCapture log;
  // The dummy display has no accelerated renderer: asking for one still gives a window.
  for (RendererChoice choice : {RendererChoice::Software, RendererChoice::Accelerated}) {
    // Both turns share one capture; without clearing, the second would count two lines.
    log.Clear();
    options.window.renderer = choice;
    std::string error;
    auto desktop = Desktop::Open(options, error);
    ASSERT_TRUE(desktop) << error;
    EXPECT_TRUE(desktop->GetWindow().SoftwareRenderer());
    World world(Services{nullptr, &desktop->Audio(), nullptr, nullptr});
    int frames = 0;
    LoopHooks hooks;
    hooks.afterFrame = [&](World&) {
      if (++frames == 3) desktop->Quit();
    };
    desktop->Run(world, hooks);
    // Three frames have run by now, so a count of one shows the line isn't repeated per frame. The
    // ASSERT also guards the index into the entries below.
    ASSERT_EQ(1u, log.CountAt(LogLevel::Info));
    const std::string& said = log.Entries()[0].text;
    EXPECT_EQ(0u, said.find("Drawing with the software renderer")) << said;
    EXPECT_NE(std::string::npos,
              said.find(choice == RendererChoice::Software ? "asked for with --renderer software"
                                                           : "no accelerated renderer"))
        << said;
  }
}

TEST(RendererChoiceTest, FollowsTheMachineUnlessToldOtherwise) {
  // In `forced` the flag is true as in `gpu`, yet the named variable alone turns the automatic
  // choice to software. An explicit choice wins over the facts in either direction.
  const GraphicsFacts gpu{"", true}, none{"", false}, forced{"LIBGL_ALWAYS_SOFTWARE=1", true};
  const struct {
    RendererChoice choice;
    GraphicsFacts facts;
    bool software;
  } cases[] = {
      {RendererChoice::Automatic, gpu, false},    {RendererChoice::Automatic, none, true},
      {RendererChoice::Automatic, forced, true},  {RendererChoice::Software, gpu, true},
      {RendererChoice::Accelerated, none, false}, {RendererChoice::Accelerated, forced, false},
  };
  for (const auto& c : cases) {
    const RendererPlan plan = PlanRenderer(c.choice, c.facts);
    EXPECT_EQ(c.software, plan.software) << plan.reason;
    EXPECT_FALSE(plan.reason.empty());
  }
  for (const char* name :
       {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa swrast", "Software Rasterizer"})
    EXPECT_TRUE(IsSoftwareGl(name)) << name;
  for (const char* name : {"AMD Radeon Graphics (radeonsi, renoir)", "Mesa Intel(R) UHD 620", ""})
    EXPECT_FALSE(IsSoftwareGl(name)) << name;
  RendererChoice parsed = RendererChoice::Automatic;
  EXPECT_TRUE(ParseRendererChoice("accelerated", parsed));
  EXPECT_EQ(RendererChoice::Accelerated, parsed);
  EXPECT_TRUE(ParseRendererChoice("software", parsed));
  EXPECT_EQ(RendererChoice::Software, parsed);
  // Names are matched with their case, and an empty one is refused too.
  EXPECT_FALSE(ParseRendererChoice("Software", parsed));
  EXPECT_FALSE(ParseRendererChoice("", parsed));
}

TEST(PictureArea, BarsOnlyBeyondTheAllowedShapes) {
  struct Case {
    int w, h;
    PixelRect want;
  };
  // With ratios from 1.25 to 2.4 allowed, 3000 × 1000 keeps 1000 × 2.4 = 2400 columns and 300 on
  // each side; 1000 × 1000 keeps 1000 / 1.25 = 800 rows and 100 above and below. 2400 × 1000 sits
  // exactly on the limit and gets no bars.
  for (const Case& c :
       {Case{1920, 1080, {0, 0, 1920, 1080}}, Case{3000, 1000, {300, 0, 2400, 1000}},
        Case{1000, 1000, {0, 100, 1000, 800}}, Case{2400, 1000, {0, 0, 2400, 1000}}}) {
    const PixelRect r = PictureArea(c.w, c.h, 1.25f, 2.4f);
    EXPECT_EQ(c.want.x, r.x) << c.w << "x" << c.h;
    EXPECT_EQ(c.want.y, r.y) << c.w << "x" << c.h;
    EXPECT_EQ(c.want.width, r.width) << c.w << "x" << c.h;
    EXPECT_EQ(c.want.height, r.height) << c.w << "x" << c.h;
  }
  // Limits of zero mean no limit: a ratio of 6 still fills the width.
  const PixelRect any = PictureArea(3000, 500, 0.f, 0.f);
  EXPECT_EQ(3000, any.width);
}

}  // namespace
}  // namespace Platform::Sdl

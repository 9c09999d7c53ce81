// A real window on an X display, driven by real pointer events from outside the program.
// ctest runs it under Xvfb; without a display (or without xdotool) it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/sdl/desktop.h"
#include "platform/ui_components.h"
#include "platform/world.h"

namespace Platform::Sdl {
namespace {

// Follows the pointer while it drags, in layout units, as the game's draggables do.
class FollowPointer : public Component, public PointerReceiver {
 public:
  void OnPointerEvent(PointerEventKind kind, const PointerEventData& data) override {
    if (kind == PointerEventKind::Drag) {
      const float scale = CanvasRootOf(*GetNode())->Rect().LocalScale().x;
      Rect().SetAnchoredPosition(Rect().AnchoredPosition() + data.delta / scale);
    }
    if (kind == PointerEventKind::EndDrag) ended = true;
  }
  bool ended = false;
};

bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A 400 × 300 window without sound, drawing as fast as it can.
DesktopOptions SilentWindow() {
  DesktopOptions options;
  options.window.width = 400;
  options.window.height = 300;
  options.window.vsync = false;
  options.sound = false;
  return options;
}

TEST(RealWindow, ADragWithTheSystemPointerMovesTheNode) {
  if (!std::getenv("DISPLAY") || !HaveTool("xdotool"))
    GTEST_SKIP() << "needs an X display and xdotool";
  std::string error;
  auto desktop = Desktop::Open(SilentWindow(), error);
  ASSERT_TRUE(desktop) << error;
  World world(Services{nullptr, &desktop->Audio(), nullptr, nullptr});
  Node* canvas = world.CreateRoot("Canvas");
  canvas->AddComponent<CanvasScaler>()->SetReferenceResolution({800.f, 600.f});
  Node* box = canvas->CreateChild("Box");
  box->Rect().SetSizeDelta({100.f, 100.f});
  box->AddComponent<Image>()->SetColor({0.9f, 0.3f, 0.2f});
  auto* follower = box->AddComponent<FollowPointer>();

  int x = 0, y = 0;
  desktop->GetWindow().Position(x, y);
  const int cx = x + 200, cy = y + 150;  // the box's centre, in screen points, y down
  // Press on the box, move right 100 and up 50 in steps, let go.
  const std::string drag = "xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) +
                           " sleep 0.2 mousedown 1 sleep 0.1 mousemove " + std::to_string(cx + 40) +
                           " " + std::to_string(cy - 20) + " sleep 0.1 mousemove " +
                           std::to_string(cx + 100) + " " + std::to_string(cy - 50) +
                           " sleep 0.2 mouseup 1 &";
  int frames = 0;
  LoopHooks hooks;
  hooks.beforeFrame = [&](World&) {
    if (++frames == 10) {
      EXPECT_EQ(0, std::system(drag.c_str()));
    }
    if (follower->ended || frames > 600) desktop->Quit();
  };
  // Without a window manager nothing gives the window focus back should it lose it.
  hooks.suspended = [&desktop](World&, bool away) {
    if (away) desktop->Quit();
  };
  desktop->Run(world, hooks);

  ASSERT_TRUE(follower->ended) << "no drag arrived";
  // The window shows the 800 × 600 canvas at half size: 100 points are 200 layout units,
  // and up on the screen is up in the layout.
  EXPECT_NEAR(200.f, box->Rect().AnchoredPosition().x, 4.f);
  EXPECT_NEAR(100.f, box->Rect().AnchoredPosition().y, 4.f);
}

// Xvfb's GL is a software implementation: the window draws with SDL's software renderer,
// straight into the window's pixels, dims blended there too, also once a resize has replaced
// them.
TEST(RealWindow, WithoutAGraphicsProcessorTheSoftwareRendererDrawsTheWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  if (GraphicsFacts::OfThisMachine().renderNode) GTEST_SKIP() << "this machine has a GPU";
  std::string error;
  auto desktop = Desktop::Open(SilentWindow(), error);
  ASSERT_TRUE(desktop) << error;
  Window& window = desktop->GetWindow();
  EXPECT_TRUE(window.SoftwareRenderer());
  World world(Services{nullptr, &desktop->Audio(), nullptr, nullptr});
  Node* canvas = world.CreateRoot("Canvas");
  canvas->AddComponent<CanvasScaler>()->SetReferenceResolution({400.f, 300.f});
  Node* box = canvas->CreateChild("Box");
  box->Rect().SetSizeDelta({100.f, 100.f});
  box->AddComponent<Image>()->SetColor({0.f, 0.f, 1.f});
  Node* dim = canvas->CreateChild("Dim");
  dim->Rect().SetAnchors({0.f, 0.f}, {1.f, 1.f});
  dim->Rect().SetSizeDelta({0.f, 0.f});
  dim->AddComponent<Image>()->SetColor({0.f, 0.f, 0.f, 0.5f});

  for (const auto& [w, h] : {std::pair{400, 300}, std::pair{500, 375}}) {
    SCOPED_TRACE(w);
    int frames = 0;
    LoopHooks hooks;
    hooks.afterFrame = [&](World&) {
      if (++frames == 3) desktop->Quit();
    };
    if (w != 400) window.SetSize(w, h);
    desktop->Run(world, hooks);
    PixelImage shown;
    ASSERT_TRUE(window.ReadPixels(shown));
    const auto at = [&shown](int x, int y) {
      return &shown.rgba[(static_cast<std::size_t>(y) * shown.width + x) * 4];
    };
    const std::uint8_t* centre = at(shown.width / 2, shown.height / 2);
    EXPECT_EQ(0, centre[0]);
    EXPECT_NEAR(128, centre[2], 2);  // blue under the dim
    const std::uint8_t* corner = at(2, 2);
    EXPECT_NEAR(128, corner[0], 2);  // cream under the dim
    EXPECT_NEAR(124, corner[1], 2);
  }
}

}  // namespace
}  // namespace Platform::Sdl

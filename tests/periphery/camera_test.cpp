/*
 * Runs screen captures through a small world and checks the picture and file name that reach a
 * native bridge. The fixture lays coloured rectangles on a 40 x 30 screen, SoftwareScreen paints
 * them whenever the screen is read, and RecordingNativeBridge keeps the calls for decoding. A
 * capture is a routine started on a Script component, so a world.Frame has to run before its
 * result can be checked. The tests swap the screen and the bridge in the shared services struct to
 * reach the failure paths and the desktop bridge. The last test stands apart and works on
 * environment variables alone.
 */
#include "periphery/camera.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "platform/base64.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/node_script.h"
#include "platform/png.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace Halvane::Native {
namespace {

using Platform::Color;
using Platform::Node;

// Draws what a world shows as solid rectangles of its images' colours, on white: enough of a
// renderer to see what a capture holds, and when it was taken.
class SoftwareScreen final : public IScreenReader {
 public:
  explicit SoftwareScreen(const Platform::World& world) : world_(world) {}
  // Rows are written from the bottom of the screen upwards, three bytes a pixel, because screen y
  // grows upwards here. The rectangles are looked up on each read, so the result shows the world
  // at the moment of the call.
  bool ReadScreenRgb(int& width, int& height, std::vector<std::uint8_t>& rgb) override {
    width = static_cast<int>(world_.ScreenSize().x);
    height = static_cast<int>(world_.ScreenSize().y);
    // Pixels are appended below, so a buffer used for an earlier read has to be emptied first.
    rgb.clear();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        Color c{1.f, 1.f, 1.f, 1.f};
        // The middle of the pixel is tested, which keeps edges unambiguous: the red half ends at x
        // = 20, between the centres 19.5 and 20.5, so column 19 is red and column 20 is not.
        const Platform::Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        Platform::ForEachInDrawOrder(world_, [&](Node& node) {
          auto* image = node.GetComponent<Platform::Image>();
          if (image && image->Enabled() && node.Rect().ContainsScreenPoint(centre))
            c = image->GetColor();
        });
        // Adding 0.5 rounds to the nearest byte instead of cutting off: 1.0 becomes 255.5 and is
        // stored as 255. Alpha is dropped, so a later image replaces an earlier one and is never
        // blended with it.
        for (float v : {c.r, c.g, c.b}) rgb.push_back(static_cast<std::uint8_t>(v * 255.f + 0.5f));
      }
    }
    return true;
  }

 private:
  const Platform::World& world_;
};

class Script final : public Platform::NodeScript {
 public:
  // An empty onUpdate is allowed: most tests use the component only to carry the capture routine.
  void Update(float) override {
    if (onUpdate) onUpdate();
  }
  std::function<void()> onUpdate;
};

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() : screen(world) {
    // Screen and reference resolution are the same size, so one layout unit is one pixel and the
    // tests can name pixels directly.
    world.SetScreenSize({40.f, 30.f});
    Node* canvas = world.CreateRoot("Canvas");
    auto* scaler = canvas->AddComponent<Platform::CanvasScaler>();
    scaler->SetReferenceResolution({40.f, 30.f});
    // Red on the left half, blue over the top right quarter.
    left = AddImage(canvas, "Left", {0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f, 0.f, 1.f});
    AddImage(canvas, "TopRight", {0.5f, 0.5f}, {1.f, 1.f}, {0.f, 0.f, 1.f, 1.f});
    world.LayoutCanvases();
    services.screen = &screen;
    services.bridge = &bridge;
    camera = world.CreateRoot("Camera")->AddComponent<Script>();
  }
  static Platform::Image* AddImage(Node* parent, const char* name, Platform::Vec2 min,
                                   Platform::Vec2 max, Color color) {
    Node* node = parent->CreateChild(name);
    node->Rect().SetAnchors(min, max);
    // With no extra size the rectangle covers exactly its anchors: Left runs from x = 0 to 20 over
    // the full height of 30.
    node->Rect().SetSizeDelta({0.f, 0.f});
    auto* image = node->AddComponent<Platform::Image>();
    image->SetColor(color);
    return image;
  }
  // The picture handed to the bridge by call `index`, decoded.
  Platform::PixelImage Picture(std::size_t index) const {
    // EXPECT is used because ASSERT can only return from a void function. After a failed decode
    // the image comes back as it stands, so callers that index into it check the size first or
    // rely on the decode.
    Platform::PixelImage image;
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(Platform::Base64Decode(bridge.Calls().at(index).args.at(0), png));
    EXPECT_TRUE(Platform::DecodePng(png, image));
    return image;
  }
  static Color At(const Platform::PixelImage& image, int x, int yFromTop) {
    // Four bytes a pixel, top row first: x = 30, yFromTop = 2 at width 40 gives (2 * 40 + 30) * 4
    // = 440.
    const std::size_t i =
        (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(image.width) +
         static_cast<std::size_t>(x)) *
        4u;
    return {image.rgba[i] / 255.f, image.rgba[i + 1] / 255.f, image.rgba[i + 2] / 255.f,
            image.rgba[i + 3] / 255.f};
  }

  // The world has to stay declared before the screen, which is built from a reference to it and
  // reads it at every capture.
  Platform::World world;
  SoftwareScreen screen;
  RecordingNativeBridge bridge;
  NativeServices services;
  Platform::Image* left = nullptr;
  Script* camera = nullptr;
};

TEST_F(CameraTest, ACaptureHandsTheWholeDrawnFrameToThePluginAsBase64Png) {
  // The CAndroidCamera is a temporary that dies with this statement, so anything the routine needs
  // later must be held by the routine itself.
  camera->StartRoutine(CAndroidCamera("shot_", &services).CaptureScreen());
  world.Frame(1.f / 60.f);
  ASSERT_EQ(bridge.Calls().size(), 1u);
  const auto& call = bridge.Calls()[0];
  EXPECT_EQ(call.className, "com.pixmoor.velmar.camera.PixmoorCamera");
  EXPECT_EQ(call.method, "SaveScreenshot");
  EXPECT_TRUE(std::regex_match(
      call.args.at(1),
      std::regex("shot_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.png")))
      << call.args[1];

  // Decoded back, the picture is the screen the right way up, pixel for pixel.
  const Platform::PixelImage picture = Picture(0);
  ASSERT_EQ(picture.width, 40);
  ASSERT_EQ(picture.height, 30);
  // Nothing changes the world after the frame, so a second read of the screen yields the pixels
  // the capture saw.
  std::vector<std::uint8_t> bottomUp;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(screen.ReadScreenRgb(w, h, bottomUp));
  // The two buffers run in opposite directions and differ in pixel size. For x = 5 in the top row,
  // picture byte 5 * 4 = 20 is compared with screen byte (29 * 40 + 5) * 3 = 3495.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(
            picture.rgba[(static_cast<std::size_t>(y * w + x)) * 4 + static_cast<std::size_t>(k)],
            bottomUp[(static_cast<std::size_t>((h - 1 - y) * w + x)) * 3 +
                     static_cast<std::size_t>(k)]);
  EXPECT_EQ(At(picture, 30, 2), (Color{0.f, 0.f, 1.f, 1.f}));   // top right: blue
  EXPECT_EQ(At(picture, 30, 27), (Color{1.f, 1.f, 1.f, 1.f}));  // bottom right: background
  EXPECT_EQ(At(picture, 5, 27), (Color{1.f, 0.f, 0.f, 1.f}));   // left: red
}

TEST_F(CameraTest, ACaptureStartedMidFrameHoldsThatFrameCompletelyDrawn) {
  bool once = true;
  camera->onUpdate = [&] {
    if (!once) return;
    once = false;
    camera->StartRoutine(CAndroidCamera("mid", &services).CaptureScreen());
  };
  // A script later in the frame still changes what this frame shows.
  world.CreateRoot("Later")->AddComponent<Script>()->onUpdate = [this] {
    // This runs after the capture was started, so red in the picture would mean that the screen
    // was read too early, before all scripts had their turn.
    left->SetColor({0.f, 1.f, 0.f, 1.f});
  };
  world.Frame(1.f / 60.f);
  ASSERT_EQ(bridge.Calls().size(), 1u);
  EXPECT_EQ(At(Picture(0), 5, 15), (Color{0.f, 1.f, 0.f, 1.f}));
}

// Prefix and frame are the same for both, so neither can be what makes a name unique; a repeated
// name would let one picture overwrite the other.
TEST_F(CameraTest, TwoCapturesInOneFrameGetTheirOwnNames) {
  camera->StartRoutine(CAndroidCamera("a", &services).CaptureScreen());
  camera->StartRoutine(CAndroidCamera("a", &services).CaptureScreen());
  world.Frame(1.f / 60.f);
  ASSERT_EQ(bridge.Calls().size(), 2u);
  EXPECT_NE(bridge.Calls()[0].args[1], bridge.Calls()[1].args[1]);
}

TEST_F(CameraTest, WithoutThePluginOrTheBridgeCapturesAreDroppedWithOneLine) {
  Platform::LogCapture log;
  bridge.SetMissing(true);
  for (int i = 0; i < 2; ++i) camera->StartRoutine(CAndroidCamera("x", &services).CaptureScreen());
  services.bridge = nullptr;
  camera->StartRoutine(CAndroidCamera("x", &services).CaptureScreen());
  world.Frame(1.f / 60.f);
  EXPECT_TRUE(bridge.Calls().empty());
  // Three captures were dropped, two by a bridge without the plugin and one without a bridge, yet
  // the error is reported once and not per attempt.
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);
  // No screen to read: nothing reaches the bridge either.
  bridge.SetMissing(false);
  // The bridge works again before the screen is taken away, so the missing screen alone explains
  // why no call arrives.
  services.bridge = &bridge;
  services.screen = nullptr;
  camera->StartRoutine(CAndroidCamera("x", &services).CaptureScreen());
  world.Frame(1.f / 60.f);
  EXPECT_TRUE(bridge.Calls().empty());
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "screen capture: the screen cannot be read"));
}

TEST_F(CameraTest, TheDesktopBridgeSavesARealPngInThePicturesFolder) {
  TestSupport::TempFolder home;
  DesktopCameraBridge desktop(home.File("Pictures"));
  services.bridge = &desktop;
  camera->StartRoutine(CAndroidCamera("shot", &services).CaptureScreen());
  world.Frame(1.f / 60.f);
  std::vector<std::string> saved;
  // The test never creates Pictures; the iterator would throw if the bridge had not made the
  // folder itself.
  for (const auto& entry : std::filesystem::directory_iterator(home.File("Pictures")))
    saved.push_back(entry.path().filename().string());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].rfind("shot", 0), 0u);
  auto bytes = Platform::Files::ReadBytes(home.File("Pictures/" + saved[0]));
  ASSERT_TRUE(bytes);
  Platform::PixelImage image;
  ASSERT_TRUE(Platform::DecodePng(*bytes, image));
  EXPECT_EQ(At(image, 5, 15), (Color{1.f, 0.f, 0.f, 1.f}));

  // Names that would leave the folder and pictures that are none are not saved.
  Platform::LogCapture log;
  // The return value tells whether the class and method were recognised, not whether a file was
  // saved: both refused pictures return true and log an error, while the unknown class returns
  // false and logs none.
  EXPECT_TRUE(desktop.CallStatic(CAndroidCamera::kPluginClass, CAndroidCamera::kSaveMethod,
                                 {Platform::Base64Encode(*bytes), "../escape.png"}));
  EXPECT_TRUE(desktop.CallStatic(CAndroidCamera::kPluginClass, CAndroidCamera::kSaveMethod,
                                 {"bm90IGEgcGljdHVyZQ==", "fine.png"}));
  EXPECT_FALSE(desktop.CallStatic("other.Class", CAndroidCamera::kSaveMethod, {"", "x.png"}));
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 2u);
  EXPECT_FALSE(Platform::Files::FileExists(home.File("escape.png")));
  EXPECT_FALSE(Platform::Files::FileExists(home.File("Pictures/fine.png")));
}

TEST(PicturesFolder, FollowsTheUserFolderSettingsAndFallsBackToPictures) {
  TestSupport::TempFolder config;
  const char* oldHome = std::getenv("HOME");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // The values are copied because setenv may invalidate what getenv returned. The old pointers are
  // later compared with null only, to tell an unset variable from an empty one.
  const std::string savedHome = oldHome ? oldHome : "";
  const std::string savedConfig = oldConfig ? oldConfig : "";
  setenv("HOME", "/home/kid", 1);
  setenv("XDG_CONFIG_HOME", config.File("cfg").c_str(), 1);
  // The configuration folder has no user-dirs.dirs yet, so the answer is built from HOME.
  EXPECT_EQ(DesktopCameraBridge::PicturesFolder(), "/home/kid/Pictures");
  config.Write("cfg/user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(DesktopCameraBridge::PicturesFolder(), "/home/kid/Bilder");
  // The environment belongs to the whole process, so both variables are put back for the tests
  // that follow, and one that was unset is removed instead of being left empty.
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
  if (oldConfig)
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace Halvane::Native

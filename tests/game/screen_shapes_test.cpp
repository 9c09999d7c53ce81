// Every control of every shipped scene lies wholly on the screen at every window shape the
// desktop allows (1.25:1 to 2.4:1): a child on a 4:3 tablet or a wide phone can reach the way
// back as well as on the 16:9 screen the scenes were drawn for. Each scene is pictured at each
// shape under <build>/shapes/.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/controls.h"
#include "game/playthrough.h"
#include "platform/files.h"
#include "platform/node.h"
#include "platform/sdl/desktop.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ShippedScenes() {
  const auto text =
      Platform::Files::ReadText((fs::path(QUILLFERN_CONTENT_DIR) / "build.json").string());
  std::vector<std::string> scenes;
  if (!text) return scenes;
  const auto build = nlohmann::json::parse(*text, nullptr, false, true);
  for (const auto& s : build.at("scenes"))
    if (s != "Boot") scenes.push_back(s.get<std::string>());
  return scenes;
}

struct Shape {
  int width, height;
};
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.width << "x" << shape.height; }

class ScreenShapes : public testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, EveryControlOfEverySceneIsWhollyOnScreen) {
  const Shape shape = GetParam();
  const std::string label = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  GameTest::Playthrough play("shapes-" + label);
  play.screen = {static_cast<float>(shape.width), static_cast<float>(shape.height)};
  ASSERT_TRUE(play.StartAtFirstScene());
  Platform::Sdl::ScreenshotWriter writer(Platform::Sdl::RenderOptions{});
  const fs::path shots = fs::path(QUILLFERN_BUILD_DIR) / "shapes" / label;
  fs::create_directories(shots);
  std::size_t seen = 0;
  for (const std::string& scene : ShippedScenes()) {
    play.world.World().LoadScene(scene);
    // Long enough for what slides or pops in when a scene opens to come to rest.
    play.Seconds(2.5f);
    ASSERT_EQ(play.Scene(), scene);
    std::string error;
    EXPECT_TRUE(writer.Write(play.world.World(), (shots / (scene + ".png")).string(), error))
        << error;
    const auto controls = Quillfern::App::ActiveControls(play.world.World());
    seen += controls.size();
    for (const Platform::Node* node : controls) {
      const auto b = node->Rect().WorldBounds();
      const float left = b.min.x, bottom = b.min.y, right = b.max.x, top = b.max.y;
      // Half a pixel for rounding.
      EXPECT_TRUE(left >= -0.5f && bottom >= -0.5f && right <= play.screen.x + 0.5f &&
                  top <= play.screen.y + 0.5f)
          << scene << ": " << node->Path() << " spans x " << left << ".." << right << ", y "
          << bottom << ".." << top << " on a " << label << " screen";
    }
  }
  // The sweep saw the scenes' buttons at all (the scenes of dragging alone have none).
  EXPECT_GT(seen, 0u);
}

// From the narrowest window to the widest, with the common tablet, laptop and phone shapes.
INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes,
                         testing::Values(Shape{675, 540}, Shape{720, 540}, Shape{864, 540},
                                         Shape{960, 540}, Shape{1080, 540}, Shape{1188, 540},
                                         Shape{1296, 540}),
                         [](const testing::TestParamInfo<Shape>& shape) {
                           return std::to_string(shape.param.width) + "x" +
                                  std::to_string(shape.param.height);
                         });

}  // namespace

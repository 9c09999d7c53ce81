// The shipped menu and map played headless through the program: the first start's consent,
// the hand-over to the menu, the sound switch, the map's empty-cart message and an aisle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "core/engine.h"
#include "game/game_system.h"
#include "game/shipped_aisles.h"
#include "platform/files.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace Quillfern::App {
namespace {

const std::string kMap = "Canvas/Main/Map/";

std::string TextAt(Platform::World& w, const std::string& path) {
  Platform::Node* node = w.Find(path);
  auto* text = node ? node->GetComponent<Platform::Text>() : nullptr;
  return text ? text->GetText() : "<no text at " + path + ">";
}

class MenuMapScenes : public ::testing::Test {
 protected:
  MenuMapScenes() : previousData(Platform::Files::PersistentDataPath()) {
    options.headless = true;
    options.dataDir = folder.File("data");
  }
  ~MenuMapScenes() override { Platform::Files::SetPersistentDataPath(previousData); }

  bool Run(const std::string& script, const std::function<void(Platform::World&)>& inspect) {
    options.script = folder.Write("script.txt", script);
    error.clear();
    return RunHeadless(options, {}, report, error, inspect);
  }

  static Supermarket::QGRSystem* Game() {
    auto* engine = Halvane::Core::HalvaneEngine::Instance();
    return engine ? engine->GetSystem<Supermarket::QGRSystem>() : nullptr;
  }

  TestSupport::TempFolder folder;
  std::string previousData;
  Options options;
  RunReport report;
  std::string error;
};

TEST_F(MenuMapScenes, FromTheFirstStartThroughTheMenuAndTheMapIntoAnAisle) {
  // First start: the boot scene waits for the grown-up's answer (well past its welcome time),
  // then the menu; sound off and on again; play; the checkout with an empty cart only explains.
  ASSERT_TRUE(Run(R"(
at 190 expect-scene Boot
at 200 tap @Engine/PrivacyPolicy/Content/Panel/Accept
at 220 expect-scene Boot
at 240 expect-scene Menu
at 250 tap @Canvas/Sound
at 260 tap @Canvas/Sound
at 270 tap @Canvas/Play
at 280 expect-scene Map
at 300 tap @Canvas/Main/Map/Checkout
at 310 expect-scene Map
)",
                  [&](Platform::World& w) {
                    ASSERT_NE(Game(), nullptr);
                    EXPECT_TRUE(Game()->IsSoundOn());
                    EXPECT_TRUE(Game()->HasEnteredMap);
                    EXPECT_TRUE(w.Find("Canvas/Main/Lady")->ActiveSelf());
                    ASSERT_TRUE(w.Find(kMap + "Alert")->ActiveSelf());
                    EXPECT_EQ(TextAt(w, kMap + "Alert/Panel/Title"), "Empty cart!");
                    EXPECT_TRUE(w.Find(kMap + "Alert/Panel/Yes")->ActiveSelf());
                  }))
      << error;

  // Accepted before: no panel, the menu after the welcome picture alone. The message box
  // closes with its yes button, and an aisle button opens its aisle with this map selected.
  ASSERT_TRUE(Run(R"(
at 100 expect-scene Boot
at 130 expect-scene Menu
at 140 tap @Canvas/Sound
at 150 expect-scene Menu
)",
                  [&](Platform::World& w) {
                    ASSERT_NE(Game(), nullptr);
                    EXPECT_FALSE(Game()->IsSoundOn());
                    EXPECT_TRUE(w.Find("Canvas/Sound/Off")->ActiveSelf());
                  }))
      << error;
  ASSERT_TRUE(Run(R"(
at 130 expect-scene Menu
at 140 tap @Canvas/Play
at 150 expect-scene Map
at 160 tap @Canvas/Main/Map/Checkout
at 170 tap @Canvas/Main/Map/Alert/Panel/Yes
at 180 tap @Canvas/Main/Map/Fruit
at 190 expect-scene AisleFruit
)",
                  [&](Platform::World&) {
                    Supermarket::QGRSystem* game = Game();
                    ASSERT_NE(game, nullptr);
                    EXPECT_EQ(game->SelectedAisle(), "fruit");
                    ASSERT_TRUE(game->SelectedIncrementalMap().has_value());
                    EXPECT_EQ(game->SelectedIncrementalMap()->Id, "Map");
                    // Every shipped aisle has its button on the map.
                    std::vector<std::string> onMap = game->SelectedIncrementalMap()->AisleIds;
                    std::sort(onMap.begin(), onMap.end());
                    EXPECT_EQ(onMap, GameTest::ShippedAisleIds());
                  }))
      << error;
}

TEST_F(MenuMapScenes, TheMapsDoorsOpenTheOtherActivitiesAndTheWayHomeTheMenu) {
  struct Door {
    const char* node;
    const char* scene;
  };
  for (const Door d :
       {Door{"ListShop", "ListShop"}, Door{"Express", "AisleExpress"}, Door{"Restock", "Restock"},
        Door{"Expired", "Expired"}, Door{"FreePlay", "FreePlay"}, Door{"Home", "Menu"}}) {
    SCOPED_TRACE(d.node);
    const bool home = std::string(d.node) == "Home";
    // A door says where it goes at the first tap; the second opens it at once.
    const std::string path = home ? "Canvas/Main/Home" : std::string("Canvas/Main/Doors/") + d.node;
    // The first run answers the consent panel; later ones find it gone.
    EXPECT_TRUE(
        Run("at 90 tap @Engine/PrivacyPolicy/Content/Panel/Accept\nat 130 expect-scene Menu\nat "
            "140 tap @Canvas/Play\nat 150 expect-scene Map\nat 160 tap @" +
                path + "\n" + (home ? "" : "at 163 tap @" + path + "\n") + "at 173 expect-scene " +
                d.scene + "\n",
            {}))
        << error;
  }
}

}  // namespace
}  // namespace Quillfern::App

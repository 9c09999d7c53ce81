// Without a more-games address, neither the menu's button nor a more-games tappable shows:
// a child would only meet the grown-ups' check, for a link that goes nowhere.
#include <gtest/gtest.h>

#include "game_scene.h"

namespace Quillfern::Supermarket {
namespace {

using GameTest::GameScenes;

TEST(MoreGamesLink, ItsButtonsShowOnlyWithAnAddress) {
  for (const std::string link : {"", "https://example.org/more"}) {
    SCOPED_TRACE(link);
    GameScenes scenes({"Menu"});
    scenes.world.WriteContent("templates/systems/game.json",
                              R"({"name": "Game", "components": [{"type": "QGRSystem",
        "m_moreGamesAndroid": ")" +
                                  link + R"("}]})");
    scenes.WriteScene(
        "Menu",
        R"({"name": "More", "rect": {"anchoredPosition": [0, -300], "sizeDelta": [200, 200]},
            "components": [{"type": "Image"}, {"type": "PtdObject"}, {"type": "QGRMoreGames"}]})",
        R"({"name": "Menu", "components": [{"type": "QGRMenu", "m_moreGamesBtn": "Canvas/MoreGames"}]},
           {"name": "MoreGames", "rect": {"anchoredPosition": [400, 0], "sizeDelta": [200, 200]},
            "components": [{"type": "Image"}, {"type": "Button", "onClick": [
              {"target": "Canvas/Menu:QGRMenu", "action": "OnMoreGames1"}]}]},)",
        R"(, "Canvas/Menu")");
    ASSERT_TRUE(scenes.Open("Menu"));
    EXPECT_EQ(scenes.Find("Canvas/MoreGames")->ActiveSelf(), !link.empty());
    scenes.Tap({1360.f, 540.f});
    scenes.Tap({960.f, 240.f});
    EXPECT_EQ(scenes.world.Links().Opened().size(), link.empty() ? 0u : 2u);
  }
}

}  // namespace
}  // namespace Quillfern::Supermarket

/*
 * Taps through the aisle map and the main menu and checks the scene, the alert, the sounds and the
 * opened links that result, then tests a sprite looper on its own. Each fixture writes its scene
 * as JSON and opens it in its constructor, so a test starts with the scene already visited once.
 * Taps go to fixed screen points worked out from the positions in the JSON. Groceries are put
 * straight into the QGRSystem, which keeps them while scenes are changed and reopened.
 */
#include "game/map_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_scene.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui_components.h"

using namespace Quillfern::Supermarket;
using GameTest::GameScenes;
using Platform::Vec2;

namespace {

// Two aisle buttons (dairy, bakery), a checkout button, an alert and the lady; screen centre
// is (960, 540).
const char* kMap = R"(
  {"name": "Map", "components": [{"type": "PtdObject"}, {"type": "QGRIncrementalMap", "m_alert": "Canvas/Main/Map/Alert"}],
   "children": [
     {"name": "Dairy", "rect": {"anchoredPosition": [-400, 0], "sizeDelta": [200, 200]},
      "components": [{"type": "Image"}, {"type": "QGRIncrementalMapAisle", "m_sceneId": "Aisle", "m_aisleId": "dairy"}]},
     {"name": "Bakery", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [200, 200]},
      "components": [{"type": "Image"}, {"type": "QGRIncrementalMapAisle", "m_sceneId": "Aisle", "m_aisleId": "bakery"}]},
     {"name": "Nowhere", "rect": {"anchoredPosition": [0, -300], "sizeDelta": [200, 200]},
      "components": [{"type": "Image"}, {"type": "QGRIncrementalMapAisle", "m_sceneId": "Aisle", "m_aisleId": ""}]},
     {"name": "Checkout", "rect": {"anchoredPosition": [400, 0], "sizeDelta": [200, 200]},
      "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "Canvas/Main/Map:QGRIncrementalMap", "action": "SelectCashier"}]}]},
     {"name": "Alert", "rect": {"anchoredPosition": [0, 350], "sizeDelta": [600, 300]},
      "components": [{"type": "UIAlert", "m_title": "Canvas/Main/Map/Alert/Title", "m_desc": "Canvas/Main/Map/Alert/Desc",
                      "m_buttonYes": "Canvas/Main/Map/Alert/Yes", "m_buttonNo": "Canvas/Main/Map/Alert/No"}],
      "children": [{"name": "Title", "components": [{"type": "Text"}]}, {"name": "Desc", "components": [{"type": "Text"}]},
        {"name": "Yes", "rect": {"sizeDelta": [100, 100]}, "components": [{"type": "Image"},
           {"type": "Button", "onClick": [{"target": "Canvas/Main/Map/Alert:UIAlert", "action": "OnYes"}]}]},
        {"name": "No", "rect": {"anchoredPosition": [200, 0], "sizeDelta": [100, 100]}, "components": [{"type": "Image"}]}]}]},
  {"name": "Lady", "rect": {"anchoredPosition": [-800, 350]}, "components": [{"type": "PtdObject"}, {"type": "QGRLadyMap"}]})";

// Each point is the screen centre plus the node's anchoredPosition: dairy is at 960 - 400 = 560.
// Yes sits at the middle of the alert, which is 350 above the centre, so 540 + 350 = 890. Moving a
// node in kMap means changing its point here too.
const Vec2 kDairy{560.f, 540.f};
const Vec2 kBakery{960.f, 540.f};
const Vec2 kNowhere{960.f, 240.f};
const Vec2 kCheckout{1360.f, 540.f};
const Vec2 kYes{960.f, 890.f};

class MapTest : public ::testing::Test {
 protected:
  // The scenes that buttons lead to are written before Map opens. The check is an EXPECT because
  // GoogleTest's ASSERT macros cannot be used in a constructor.
  MapTest() : scenes({"Map", "Aisle", "Cashier", "Other"}) {
    scenes.WriteScene("Map", kMap);
    for (const char* s : {"Aisle", "Cashier", "Other"}) scenes.WritePlainScene(s);
    EXPECT_TRUE(scenes.Open("Map"));
  }
  // Fills the cart without any dragging. The ids g0, g1 and so on are made up; what the map tests
  // depend on is the aisle and the count.
  void Cart(const std::string& aisle, int count) {
    for (int i = 0; i < count; ++i)
      scenes.System()->AddCurrentGrocery(aisle, "g" + std::to_string(i));
  }
  // Looked up on each call and not kept in a field, since tests reopen Map while they run.
  Platform::Node* Alert() const { return scenes.Find("Canvas/Main/Map/Alert"); }
  std::string AlertText(const char* part) const {
    return scenes.Find(std::string("Canvas/Main/Map/Alert/") + part)
        ->GetComponent<Platform::Text>()
        ->GetText();
  }
  std::string Scene() const { return scenes.world.World().ActiveSceneName(); }

  GameScenes scenes;
};

TEST_F(MapTest, AnAisleOpensBelowFiveGroceriesAndSendsOnToAnotherLaneAtFive) {
  struct Case {
    int carted;
    bool opens;
  };
  // 4 and 5 lie on either side of the limit; 0 and 7 show that the rule holds further away from
  // it.
  for (const Case c : {Case{0, true}, Case{4, true}, Case{5, false}, Case{7, false}}) {
    SCOPED_TRACE(c.carted);
    // The cases share one fixture, so the cart is emptied and the map reopened to undo what the
    // previous case left behind.
    scenes.System()->ClearCurrentGroceries();
    ASSERT_TRUE(scenes.Open("Map"));
    scenes.Wait(1.1f);  // the voices of the visit are over
    Cart("dairy", c.carted);
    // Recorded sounds add up over the cases, so pops are compared with the count just before the
    // tap.
    const auto pops = scenes.Plays("pop").size();
    scenes.Tap(kDairy);
    scenes.world.Frames(1);
    // The aisle is selected and the pop is played even when the lane turns out to be full.
    EXPECT_EQ(scenes.System()->SelectedAisle(), "dairy");
    EXPECT_EQ(scenes.Plays("pop").size(), pops + 1);
    if (c.opens) {
      EXPECT_EQ(Scene(), "Aisle");
      ASSERT_TRUE(scenes.System()->SelectedIncrementalMap().has_value());
      EXPECT_EQ(scenes.System()->SelectedIncrementalMap()->Id, "Map");
      // The ids follow the order of the buttons in the scene, and the button without an aisle id
      // is included.
      EXPECT_EQ(scenes.System()->SelectedIncrementalMap()->AisleIds,
                (std::vector<std::string>{"dairy", "bakery", ""}));
    } else {
      EXPECT_EQ(Scene(), "Map");
      // The case before this one had a map selected, so this also shows that the selection does
      // not survive into a refused visit.
      EXPECT_FALSE(scenes.System()->SelectedIncrementalMap().has_value());
      EXPECT_TRUE(Alert()->ActiveSelf());
      // The text is fixed: with seven groceries carted it still speaks of 5.
      EXPECT_EQ(AlertText("Desc"),
                "You already have 5 items from this lane in your cart! Time for another lane!");
      EXPECT_TRUE(scenes.Find("Canvas/Main/Map/Alert/Yes")->ActiveSelf());
      scenes.Tap(kYes);
      EXPECT_FALSE(Alert()->ActiveSelf());
      EXPECT_EQ(scenes.Plays("pop").size(), pops + 2);
    }
  }
}

TEST_F(MapTest, CheckoutNeedsGroceriesFromThisMapsAisles) {
  // The system now holds three groceries, yet this map has only dairy and bakery buttons, so its
  // checkout must treat the cart as empty.
  Cart("produce", 3);  // an aisle of another map
  scenes.Tap(kCheckout);
  scenes.world.Frames(1);
  EXPECT_EQ(Scene(), "Map");
  ASSERT_TRUE(Alert()->ActiveSelf());
  EXPECT_EQ(AlertText("Title"), "Empty cart!");
  EXPECT_EQ(AlertText("Desc"),
            "Your cart is empty! Choose a lane and do some shopping before checking out!");
  EXPECT_EQ(scenes.Plays("pop").size(), 1u);
  scenes.Tap(kYes);
  EXPECT_FALSE(Alert()->ActiveSelf());
  EXPECT_EQ(scenes.Plays("pop").size(), 2u);

  // One grocery from an aisle of this map is enough, and the three from produce do not get in the
  // way.
  Cart("bakery", 1);
  scenes.Tap(kCheckout);
  scenes.world.Frames(1);
  EXPECT_EQ(Scene(), "Cashier");
  EXPECT_FALSE(scenes.System()->SelectedIncrementalMap().has_value());  // checkout selects no map
}

TEST_F(MapTest, AButtonWithoutAnAisleIdIsLoggedAndDoesNothing) {
  Platform::LogCapture log;
  scenes.Tap(kNowhere);
  scenes.world.Frames(1);
  EXPECT_TRUE(
      log.Contains(Platform::LogLevel::Error, "cant find aisle data in QGRSystem with id = "));
  // The missing id stops the tap before anything else happens: no scene change, no pop and no
  // selected aisle.
  EXPECT_EQ(Scene(), "Map");
  EXPECT_TRUE(scenes.Plays("pop").empty());
  EXPECT_EQ(scenes.System()->SelectedAisle(), "");
}

TEST_F(MapTest, TheLadyGreetsOnlyTheFirstVisit) {
  EXPECT_TRUE(scenes.Find("Canvas/Main/Lady")->ActiveSelf());
  EXPECT_TRUE(scenes.System()->HasEnteredMap);
  scenes.Wait(1.f);
  ASSERT_EQ(scenes.Plays("lets_shop").size(), 1u);
  // The fixture opened Map at the start of the clock, so the recorded time is also the delay: the
  // voice comes half a second into the visit.
  EXPECT_NEAR(scenes.Plays("lets_shop")[0], 0.5, 0.05);
  EXPECT_TRUE(scenes.Plays("map_store").empty());

  // Leaving for another scene and coming back makes a second visit. HasEnteredMap lives in the
  // system and not in the scene, so it is still set.
  ASSERT_TRUE(scenes.Open("Other"));
  ASSERT_TRUE(scenes.Open("Map"));
  const double opened = scenes.Now();
  scenes.world.Frames(1);
  EXPECT_FALSE(scenes.Find("Canvas/Main/Lady")->ActiveSelf());
  ASSERT_EQ(scenes.Plays("map_store").size(), 1u);
  // The store voice starts at once, without the half second that the first greeting waits.
  EXPECT_NEAR(scenes.Plays("map_store")[0], opened, 0.05);
  EXPECT_EQ(scenes.Plays("lets_shop").size(), 1u);
}

// The menu: play, sound and more-games buttons, the sound-off marker, a squeezing button and
// a more-games tappable in a pretend object.
class MenuTest : public ::testing::Test {
 protected:
  // Play, Sound and MoreGames differ only in position and in the action they call on QGRMenu, so
  // one lambda builds all three. They end up at screen x = 560, 960 and 1360, with More below the
  // centre at y = 240 and Squeeze above it at y = 840.
  MenuTest() : scenes({"Menu", "Aisle"}) {
    scenes.WritePlainScene("Aisle");
    auto button = [](const std::string& name, int x, const std::string& action) {
      return R"({"name": ")" + name + R"(", "rect": {"anchoredPosition": [)" + std::to_string(x) +
             R"(, 0], "sizeDelta": [200, 200]}, "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "Canvas/Menu:QGRMenu", "action": ")" +
             action + R"("}]}]})";
    };
    // The two scale tweens go to 0.8 and back to 1 with a duration of 0.1, so the 0.3 s waits in
    // the squeeze test leave time for either to finish.
    const std::string squeeze = R"(
      {"name": "Squeeze", "rect": {"anchoredPosition": [0, 300], "sizeDelta": [200, 200]}, "components": [{"type": "Image"},
        {"type": "ButtonPressMenu"},
        {"type": "TweenScale", "m_tweenData": {"m_id": "tw_scale_down"}, "m_type": 2,
         "m_scaleData": [{"m_scale": [0.8, 0.8], "m_tween": {"m_timeData": {"m_duration": {"m_min": 0.1, "m_max": 0.1}}}}]},
        {"type": "TweenScale", "m_tweenData": {"m_id": "tw_scale_normal"}, "m_type": 2,
         "m_scaleData": [{"m_scale": [1, 1], "m_tween": {"m_timeData": {"m_duration": {"m_min": 0.1, "m_max": 0.1}}}}]}]},)";
    scenes.WriteScene(
        "Menu",
        R"({"name": "More", "rect": {"anchoredPosition": [0, -300], "sizeDelta": [200, 200]},
                          "components": [{"type": "Image"}, {"type": "PtdObject"}, {"type": "QGRMoreGames"}]})",
        R"({"name": "Menu", "components": [{"type": "QGRMenu", "m_soundOffBtn": "Canvas/SoundOff", "m_defaultPlayScene": "Aisle"}]},
                         {"name": "SoundOff"},)" +
            button("Play", -400, "ToGame") + "," + button("Sound", 0, "ToggleSound") + "," +
            button("MoreGames", 400, "OnMoreGames1") + "," + squeeze,
        R"(, "Canvas/Menu")");
    EXPECT_TRUE(scenes.Open("Menu"));
  }
  bool SoundOffShown() const { return scenes.Find("Canvas/SoundOff")->ActiveSelf(); }
  GameScenes scenes;
};

TEST_F(MenuTest, SoundToggleAndItsMarker) {
  EXPECT_FALSE(SoundOffShown());
  EXPECT_TRUE(scenes.System()->IsSoundOn());
  // The same point is tapped twice, and the marker must show exactly while the sound is off.
  scenes.Tap({960.f, 540.f});
  EXPECT_FALSE(scenes.System()->IsSoundOn());
  EXPECT_TRUE(SoundOffShown());
  scenes.Tap({960.f, 540.f});
  EXPECT_TRUE(scenes.System()->IsSoundOn());
  EXPECT_FALSE(SoundOffShown());
}

TEST_F(MenuTest, MoreGamesOpensTheLinkFromTheMenuAndFromAnyScene) {
  // The first tap reaches the menu's button, the second the QGRMoreGames object, which works
  // without QGRMenu. Both must open the same link.
  scenes.Tap({1360.f, 540.f});
  scenes.Tap({960.f, 240.f});
  EXPECT_EQ(scenes.world.Links().Opened(),
            (std::vector<std::string>{"https://example.org/more", "https://example.org/more"}));
}

TEST_F(MenuTest, PlayLoadsTheConfiguredScene) {
  scenes.Tap({560.f, 540.f});
  scenes.world.Frames(1);
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Aisle");
}

TEST_F(MenuTest, AHeldButtonSqueezesAndComesBackOnRelease) {
  Platform::Input& in = scenes.world.World().GetInput();
  Platform::Node* squeeze = scenes.Find("Canvas/Squeeze");
  // The pointer goes down without coming up, so the button has to stay at 0.8 for as long as it is
  // held.
  in.QueuePointerDown(0, {960.f, 840.f});
  scenes.Wait(0.3f);
  EXPECT_NEAR(squeeze->Rect().LocalScale().x, 0.8f, 1e-4f);
  in.QueuePointerUp(0, {960.f, 840.f});
  scenes.Wait(0.3f);
  EXPECT_NEAR(squeeze->Rect().LocalScale().x, 1.f, 1e-4f);
}

// At either end the direction turns without showing the end frame twice, so a round takes 2 × (n -
// 1) steps: four frames run 0 1 2 3 2 1 and then 0 again, which is 6 steps. One frame just stays,
// and with none the image keeps no sprite.
TEST(ClipLooper, RunsBackAndForthAndHoldsASingleFrame) {
  Platform::Resources resources;
  std::vector<const Platform::Sprite*> frames;
  for (int i = 0; i < 4; ++i)
    frames.push_back(resources.AddSprite("f/" + std::to_string(i), {1.f, 1.f}, "x"));
  struct Case {
    std::size_t frames;
    std::vector<int> shown;  // after each 0.08 s
  };
  for (const Case& c : {Case{4, {1, 2, 3, 2, 1, 0, 1, 2}}, Case{3, {1, 2, 1, 0, 1}},
                        Case{1, {0, 0, 0}}, Case{0, {-1, -1}}}) {
    SCOPED_TRACE(c.frames);
    Platform::World world;
    Platform::Node* node = world.CreateRoot("Clip");
    auto* image = node->AddComponent<Platform::Image>();
    auto* looper = node->AddComponent<Quillfern::Pretend::ClipLooper>();
    looper->m_image = image;
    // Takes the first c.frames sprites, so the numbers in `shown` are indices into `frames` in
    // each case.
    looper->m_clips.assign(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(c.frames));
    world.Frame(0.01f);  // start
    for (int expected : c.shown) {
      world.Frame(0.08f);
      // -1 stands for no sprite. Sprites are compared by pointer, so the image must show the very
      // object that was put into m_clips.
      const Platform::Sprite* want =
          expected < 0 ? nullptr : frames[static_cast<std::size_t>(expected)];
      EXPECT_EQ(image->GetSprite(), want) << expected;
    }
  }
}

}  // namespace

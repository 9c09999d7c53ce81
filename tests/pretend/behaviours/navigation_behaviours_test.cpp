// Scene switches, the rate dialog's counter and opening, and the link button.
#include "pretend/behaviours/navigation_behaviours.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/engine.h"
#include "core/game_persisters.h"
#include "platform/log.h"
#include "pretend/behaviours/logic_scene.h"

using namespace Halvane::Pretend;
using LogicTest::Heard;
using LogicTest::Listener;
using LogicTest::LogicScenes;
using LogicTest::On;
using Platform::Vec2;
using PretendTest::Log;

namespace {

// Stands in for the rate dialog: a threshold of 3, a show resets the count, an answer ends it.
class FakeRateGame : public Platform::NodeScript,
                     public Halvane::Core::ISystem,
                     public IRateGameCounter {
 public:
  // The fake's lifecycle hooks stay empty because the behaviours reach it only through AddCount,
  // IsExceedCounter and Show.
  void InitSystem() override {}
  void StartSystem(Halvane::Core::HalvaneEngine*) override {}
  void UpdateSystem(float) override {}
  void OnChangeScene(int) override {}
  void AddCount() override { ++count; }
  bool IsExceedCounter() const override { return count >= 3; }
  void Show(bool checkCounter) override {
    // An answer outranks everything. The count matters only to callers that pass checkCounter, so
    // an unchecked show goes through even at a count of 0.
    if (answered || (checkCounter && !IsExceedCounter())) return;
    ++shown;
    count = 0;
  }
  int count = 0;
  int shown = 0;
  bool answered = false;
};

// The raw literals open braces and brackets that the spliced On and Listener text has to leave
// balanced, or the scene is no longer valid JSON. Stars carries three rate behaviours, one counter
// and two shows, and the missing-system test relies on that number. Remote is the object the tests
// send from.
const std::string kRoom = R"(
  {"name": "Door", "components": [{"type": "PtdObject", "m_isSaveable": true},
    {"type": "PtdNavigatorScene", "m_navSceneEvs": [{)" +
                          On("go") + R"(, "m_sceneId": "Hall", "m_sfxs": [{"m_sfxName": "ding"}]},
                                                   {)" +
                          On("go_quiet") + R"(, "m_sceneId": "Hall"}]}]},
  {"name": "Stars", "components": [{"type": "PtdObject"},
    {"type": "PtdRateGameCounter", "m_onAddCount": [{)" +
                          On("nice") +
                          R"(}], "m_onExceedMaxEv": {"m_senderId": "stars", "m_eventId": "ask"}},
    {"type": "PtdShowRateGame", "m_shouldShowRateGame": [{)" +
                          On("show_now") + R"(}]},
    {"type": "PtdShowRateGame", "m_isCheckCounter": true, "m_shouldShowRateGame": [{)" +
                          On("show_maybe") + R"(}]}]},
  {"name": "Shop", "rect": {"anchoredPosition": [400, 0], "sizeDelta": [200, 100]},
   "components": [{"type": "Image"}, {"type": "UrlButton", "LinkAndroid": "https://example.org/shop", "LinkIOS": "https://example.org/ios"}]},
  {"name": "Trick", "rect": {"anchoredPosition": [400, 300], "sizeDelta": [200, 100]},
   "components": [{"type": "Image"}, {"type": "UrlButton", "LinkAndroid": "file:///etc/passwd"}]},
  {"name": "Remote", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "remote", "m_receivers": [{"m_eventId": "-"}]}]},
  )" + Listener("ear", "ask");

class NavigationTest : public ::testing::Test {
 protected:
  // The fake is registered, its template written and the system list set before Open, so that the
  // room's behaviours find a rate dialog when they start.
  NavigationTest() : scenes({"Room", "Hall"}) {
    scenes.world.Registry().Register<FakeRateGame>("FakeRateGame");
    scenes.world.WriteContent("templates/systems/rate.json",
                              R"({"name": "Rate", "components": [{"type": "FakeRateGame"}]})");
    scenes.SetSystems({"systems/persisters", "systems/ptd", "systems/audio", "systems/rate"});
    scenes.WriteScene("Room", "room", kRoom);
    scenes.WriteScene("Hall", "hall", Listener("nobody"));
    EXPECT_TRUE(scenes.Open("Room"));
    rate = Halvane::Core::HalvaneEngine::Instance()->GetSystem<FakeRateGame>();
    // Drops what was logged while the room started, so a test hears only the results of its own
    // events.
    Log().clear();
  }
  void Send(const std::string& id) { scenes.Send("remote", id); }
  // Flushes the serializer first, so that data still held in memory reaches the file. A file that
  // cannot be opened gives an empty string, which makes the caller's search fail instead of
  // crashing the test.
  std::string SavedFile() const {
    Halvane::Core::HalvaneEngine::Instance()
        ->GetSystem<Halvane::Serialization::GamePersisters>()
        ->Serializer()
        .Flush();
    std::ifstream in(scenes.world.DataFolder() + "/ptddata.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  LogicScenes scenes;
  FakeRateGame* rate = nullptr;
};

}  // namespace

TEST_F(NavigationTest, ANavigationEventPlaysItsSoundThenSavesAndOpensTheScene) {
  // -120 appears nowhere in the scene text, so finding it in the saved file shows that the moved
  // position was written and not the authored one.
  scenes.Object("Door")->GetNode()->Rect().SetAnchoredPosition({-120.f, 30.f});
  Send("go");
  scenes.world.Frames(1);
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Hall");
  EXPECT_EQ(scenes.Sounds(), (std::vector<std::string>{"ding"}));
  const std::string saved = SavedFile();
  EXPECT_NE(saved.find("\"room\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("-120"), std::string::npos) << saved;
}

TEST_F(NavigationTest, ANavigationEventWithoutSoundsSwitchesQuietly) {
  Send("go_quiet");
  scenes.world.Frames(2);
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Hall");
  EXPECT_TRUE(scenes.Sounds().empty());
}

TEST_F(NavigationTest, TheCounterAsksAtTheThresholdAndAtEveryCountUntilTheDialogShows) {
  // The count runs from 1 to 5 against a threshold of 3: the first two stay silent, then the
  // third, fourth and fifth each send ask. Asking leaves the count alone; only a show resets it.
  const size_t expected[] = {0, 0, 1, 2, 3};
  for (size_t n : expected) {
    Send("nice");
    EXPECT_EQ(Heard("ear").size(), n);
  }
  Send("show_maybe");  // reached: opens and starts the count again
  EXPECT_EQ(rate->shown, 1);
  Send("nice");
  EXPECT_EQ(Heard("ear").size(), 3u);
}

TEST_F(NavigationTest, AShowWithoutTheCheckOpensAtOnceUntilTheUserAnswered) {
  // The count is still 0, so the checked show is refused.
  Send("show_maybe");
  EXPECT_EQ(rate->shown, 0);
  Send("show_now");
  EXPECT_EQ(rate->shown, 1);
  rate->answered = true;
  Send("show_now");
  EXPECT_EQ(rate->shown, 1);
}

TEST_F(NavigationTest, ALinkButtonPulsesAndOpensItsAndroidLinkWhenTapped) {
  Platform::Node* shop = scenes.Find("Canvas/Main/Shop");
  // The pulse grows to 1.1 over 60 frames and is back at 1 after 60 more, so both ends of one
  // cycle are sampled.
  scenes.world.Frames(60);
  EXPECT_NEAR(shop->Rect().LocalScale().x, 1.1f, 0.01f);
  scenes.world.Frames(60);
  EXPECT_NEAR(shop->Rect().LocalScale().x, 1.f, 0.01f);
  // Taps use screen coordinates: the centre (960, 540) plus the button's anchored position of
  // (400, 0).
  scenes.Tap({960.f + 400.f, 540.f});
  EXPECT_EQ(scenes.world.Links().Opened(), (std::vector<std::string>{"https://example.org/shop"}));
  // Anything but a web link stays shut.
  Platform::LogCapture capture;
  scenes.Tap({960.f + 400.f, 540.f + 300.f});
  EXPECT_EQ(scenes.world.Links().Opened().size(), 1u);
  EXPECT_EQ(LogicTest::LinesWith(capture, "url button Canvas/Main/Trick opens no link"), 1);
}

TEST(NavigationMissingSystemTest, RateBehavioursWithoutTheDialogSayWhereAndDoNothing) {
  LogicScenes scenes({"Room", "Hall"});
  scenes.WriteScene("Room", "room", kRoom);
  scenes.WriteScene("Hall", "hall", Listener("nobody"));
  // The capture has to exist before Open, because the lines are written while the scene opens. No
  // rate system is listed here, so each of the three behaviours on Stars reports once.
  Platform::LogCapture capture;
  ASSERT_TRUE(scenes.Open("Room"));
  EXPECT_EQ(LogicTest::LinesWith(
                capture, "rate game behaviour on Canvas/Main/Stars finds no rate game manager"),
            3);
  Log().clear();
  scenes.Send("remote", "nice");
  scenes.Send("remote", "show_now");
  EXPECT_TRUE(Heard("ear").empty());
}

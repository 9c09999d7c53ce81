// Screens as a scene configures them: the screen manager as a scene controller, screens with
// their transition tweens, and a navigator that plays its sound only when it switched.
#include "ui/screens.h"

#include <gtest/gtest.h>

#include "audio/audio_content.h"
#include "platform/node_script.h"
#include "tween/fakes.h"
#include "ui/ui_types.h"

namespace Halvane::UI {
namespace {

// Transition tweens of half a second, as scene data places them.
class ShowTween : public Platform::NodeScript, public Tween::Testing::FakeTween {
 public:
  ShowTween() : FakeTween("onshowscreen", 0.5f) {}
};
class HideTween : public Platform::NodeScript, public Tween::Testing::FakeTween {
 public:
  HideTween() : FakeTween("onhidescreen", 0.5f) {}
};

constexpr const char* kMenu = R"([
  {"name": "Canvas", "components": [{"type": "CanvasScaler"}], "children": [
    {"name": "Home", "components": [{"type": "CScreen", "m_data": {"m_viewId": "home", "m_isDefault": true}}],
     "children": [{"name": "In", "components": [{"type": "ShowTween"}]},
                  {"name": "Out", "active": false, "components": [{"type": "HideTween"}]}]},
    {"name": "Shop", "components": [{"type": "CScreen", "m_data": {"m_viewId": "shop"}}],
     "children": [{"name": "In", "components": [{"type": "ShowTween"}]},
                  {"name": "Out", "components": [{"type": "HideTween"}]}]},
    {"name": "ToShop", "rect": {"anchoredPosition": [0, -400], "sizeDelta": [200, 100]},
     "components": [{"type": "Image"}, {"type": "ScreenNavigator", "m_listeners": ["Canvas/Badge"],
       "m_data": {"m_viewId": "shop", "m_flag": true, "m_sfx": {"m_sfxName": "ding"}}}]},
    {"name": "Badge", "active": false}]},
  {"name": "Logic", "components": [
    {"type": "CScreenManager", "m_viewComponents": ["Canvas/Home", "Canvas/Shop", "Canvas/ToShop"]},
    {"type": "SceneStarter", "m_sceneControllerObjs": ["Logic"]}]}])";

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Audio::Testing::WriteAudioContent(scenes);
    RegisterUiTypes(scenes.Registry());
    scenes.Registry().Register<ShowTween>("ShowTween");
    scenes.Registry().Register<HideTween>("HideTween");
    scenes.WriteContent("build.json", R"({"scenes": ["Boot", "Menu"]})");
    scenes.WriteContent("scenes/Menu.json", kMenu);
    ASSERT_TRUE(scenes.Start());
    scenes.World().LoadScene("Menu");
    scenes.Frames(2);
    manager = scenes.World().Find("Logic")->GetComponent<CScreenManager>();
  }
  // A tap on the navigator's button, delivered in the next frame.
  void Tap() {
    scenes.World().GetInput().QueuePointerDown(0, {960.f, 140.f});
    scenes.World().GetInput().QueuePointerUp(0, {960.f, 140.f});
  }
  bool Shown(const char* path) { return scenes.World().Find(path)->ActiveSelf(); }

  TestSupport::SceneWorld scenes;
  CScreenManager* manager = nullptr;
};

TEST_F(ScreensTest, ANavigatorSwitchesOnlyOutsideATransitionAndOnlyThenPlaysItsSound) {
  ASSERT_NE(manager->ViewManager(), nullptr);
  EXPECT_TRUE(Shown("Canvas/Home"));
  EXPECT_FALSE(Shown("Canvas/Shop"));
  EXPECT_TRUE(manager->ViewManager()->IsTransitioning());  // home shows with its tween

  Tap();
  scenes.Frames(2);
  EXPECT_FALSE(Shown("Canvas/Shop"));
  EXPECT_EQ(scenes.Audio().PlayCount("ding"), 0u);

  scenes.Frames(29);
  Tap();
  scenes.Frames(1);
  EXPECT_TRUE(Shown("Canvas/Shop"));
  EXPECT_TRUE(Shown("Canvas/Badge"));  // follows the shop screen from its start
  scenes.Frames(31);
  EXPECT_FALSE(Shown("Canvas/Home"));  // after its hide tween, found on an inactive node
  EXPECT_EQ(scenes.Audio().PlayCount("ding"), 1u);

  Tap();  // already shown: nothing, and silent
  scenes.Frames(2);
  EXPECT_EQ(scenes.Audio().PlayCount("ding"), 1u);

  EXPECT_TRUE(manager->ShowScreen("shop", false));
  EXPECT_FALSE(Shown("Canvas/Badge"));
  scenes.Frames(31);
  EXPECT_FALSE(Shown("Canvas/Shop"));
}

}  // namespace
}  // namespace Halvane::UI

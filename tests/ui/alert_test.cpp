/*
 * Checks a dialog with a title, a description and up to two buttons, and a mask component. The
 * alert is opened with Show, filled through chained setters and closed by one of its button
 * actions; a button is visible only after a callback has been bound to it since the last Show.
 * Most alert tests build the node tree by hand and trigger the actions by name, while one loads a
 * scene and sends real pointer input through the canvas. InitAlert comes before the first Show in
 * all of them.
 */
#include "ui/alert.h"

#include <gtest/gtest.h>

#include "platform/actions.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "support/framework/scene_world.h"
#include "ui/mask.h"
#include "ui/ui_types.h"

namespace Halvane::UI {
namespace {

// Wires the alert's four fields by hand, as a scene file would, and then calls InitAlert, which
// leaves the alert hidden. No world is needed because nothing here depends on frames or input.
class UIAlertTest : public ::testing::Test {
 protected:
  UIAlertTest() {
    Platform::Node* node = root.CreateChild("Alert");
    alert = node->AddComponent<UIAlert>();
    alert->m_title = node->CreateChild("Title")->AddComponent<Platform::Text>();
    alert->m_desc = node->CreateChild("Desc")->AddComponent<Platform::Text>();
    alert->m_buttonYes = node->CreateChild("Yes");
    alert->m_buttonNo = node->CreateChild("No");
    alert->InitAlert();
  }
  bool Shown() const { return alert->GetNode()->ActiveSelf(); }
  // Calls the alert through a binding that finds the method by its name, the same route a button's
  // click action takes. A test using it also fails when the action name is no longer known to the
  // alert.
  void Press(const char* action) {
    Platform::ActionBinding binding;
    binding.m_target = alert;
    binding.m_action = action;
    binding.Invoke();
  }

  Platform::Node root{"Canvas"};
  UIAlert* alert = nullptr;
};

TEST_F(UIAlertTest, AYesOnlyAlertRunsItsCallbackOnceAndCloses) {
  EXPECT_FALSE(Shown());
  int yes = 0;
  alert->Show(true).SetTitle("Hello").SetDescription("Ready?").BindYes([&yes] { ++yes; });
  EXPECT_TRUE(Shown());
  EXPECT_EQ(alert->m_title->GetText(), "Hello");
  EXPECT_EQ(alert->m_desc->GetText(), "Ready?");
  EXPECT_TRUE(alert->m_buttonYes->ActiveSelf());
  // No callback was bound for "no", so its button stays hidden; this is what makes an alert
  // yes-only.
  EXPECT_FALSE(alert->m_buttonNo->ActiveSelf());

  Press("OnYes");
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(Shown());
  alert->OnYes();  // the callback went with the first press
  EXPECT_EQ(yes, 1);
}

// Show starts from an empty dialog: texts, callbacks and button visibility from the previous use
// are all reset, so a caller has to bind again after each Show.
TEST_F(UIAlertTest, ShowingClearsWhatWasSetBefore) {
  int no = 0;
  alert->Show(true).SetTitle("Old").BindNo([&no] { ++no; }).BindYes([] {});
  alert->Show(true);
  EXPECT_EQ(alert->m_title->GetText(), "");
  EXPECT_FALSE(alert->m_buttonYes->ActiveSelf());
  EXPECT_FALSE(alert->m_buttonNo->ActiveSelf());
  // With its callback cleared the action runs nothing, but it still closes the alert.
  Press("OnNo");
  EXPECT_EQ(no, 0);
  EXPECT_FALSE(Shown());
}

TEST(UIAlert, ItsButtonsAnswerThroughTheirClickActionsInALoadedScene) {
  TestSupport::SceneWorld scenes;
  // Must come before Start, which loads the scene and needs the UIAlert type to create the
  // component.
  RegisterUiTypes(scenes.Registry());
  scenes.WriteContent("build.json", R"({"scenes": ["Dialog"]})");
  // The click actions name their target as node path, colon and component type. The two buttons
  // sit 200 units left and right of the centre, each 200 wide, so they do not overlap and a press
  // hits exactly one.
  scenes.WriteContent("scenes/Dialog.json",
                      R"([{"name": "Canvas", "components": [{"type": "CanvasScaler"}],
    "children": [{"name": "Alert", "components": [{"type": "UIAlert", "m_title": "Canvas/Alert/Title",
        "m_desc": "Canvas/Alert/Desc", "m_buttonYes": "Canvas/Alert/Yes", "m_buttonNo": "Canvas/Alert/No"}],
      "children": [{"name": "Title", "components": [{"type": "Text"}]},
                   {"name": "Desc", "components": [{"type": "Text"}]},
                   {"name": "Yes", "rect": {"anchoredPosition": [-200, 0], "sizeDelta": [200, 100]},
                    "components": [{"type": "Image"},
                                   {"type": "Button", "onClick": [{"target": "Canvas/Alert:UIAlert", "action": "OnYes"}]}]},
                   {"name": "No", "rect": {"anchoredPosition": [200, 0], "sizeDelta": [200, 100]},
                    "components": [{"type": "Image"},
                                   {"type": "Button", "onClick": [{"target": "Canvas/Alert:UIAlert", "action": "OnNo"}]}]}]}]}])");
  ASSERT_TRUE(scenes.Start());
  auto* alert = scenes.World().Find("Canvas/Alert")->GetComponent<UIAlert>();
  int yes = 0, no = 0;
  alert->InitAlert().Show(true).SetTitle("Save?").BindYes([&yes] { ++yes; }).BindNo([&no] {
    ++no;
  });
  EXPECT_EQ(alert->m_title->GetText(), "Save?");

  auto& input = scenes.World().GetInput();
  // The centre is at x = 960, so the button at offset 200 covers 1060 to 1260 and this point is
  // its middle. Down and up are queued together, and the single frame below handles both as one
  // click.
  input.QueuePointerDown(0, {1160.f, 540.f});  // the no button, right of the centre
  input.QueuePointerUp(0, {1160.f, 540.f});
  scenes.Frames(1);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(yes, 0);
  EXPECT_FALSE(alert->GetNode()->ActiveSelf());
}

// The clipping component is added when the node starts and not when UIMask is attached, so it is
// absent before the first frame. Afterwards there must be exactly one.
TEST(UIMask, ClipsItsChildrenOnceItsNodeStarts) {
  Platform::World world;
  Platform::Node* node = world.CreateRoot("Masked");
  node->AddComponent<UIMask>();
  EXPECT_EQ(node->GetComponent<Platform::RectMask>(), nullptr);
  world.Frame(1.f / 60.f);
  EXPECT_EQ(node->GetComponents<Platform::RectMask>().size(), 1u);
}

}  // namespace
}  // namespace Halvane::UI

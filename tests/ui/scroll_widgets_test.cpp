#include "ui/scroll_widgets.h"

#include <gtest/gtest.h>

#include "platform/ui_components.h"
#include "platform/world.h"

namespace Halvane::UI {
namespace {

using Platform::Vec2;

// A 1920-unit-wide canvas on a screen twice that wide: two pixels per unit.
class ScrollWidgetsTest : public ::testing::Test {
 protected:
  ScrollWidgetsTest() {
    world.SetScreenSize({3840.f, 2160.f});
    canvas = world.CreateRoot("Canvas");
    canvas->AddComponent<Platform::CanvasScaler>()->SetReferenceResolution({1920.f, 1080.f});
    world.LayoutCanvases();
  }
  UIScrollable* MakeStrip(float contentWidth, float contentX) {
    Platform::Node* content = canvas->CreateChild("Content");
    content->Rect().SetSizeDelta({contentWidth, 100.f});
    content->Rect().SetAnchoredPosition({contentX, 0.f});
    Platform::Node* strip = canvas->CreateChild("Strip");
    strip->Rect().SetAnchoredPosition({0.f, 40.f});
    strip->Rect().SetSizeDelta({5000.f, 2000.f});  // under the finger wherever it lies
    strip->AddComponent<Platform::Image>();
    auto* scrollable = strip->AddComponent<UIScrollable>();
    scrollable->m_reference = &content->Rect();
    world.Frame(1.f / 60.f);
    return scrollable;
  }
  // One finger pressed at the screen centre, moved by `pixels`, released; one frame.
  void Drag(Vec2 pixels) {
    auto& input = world.GetInput();
    const Vec2 from{1920.f, 1080.f};
    input.QueuePointerDown(0, from);
    input.QueuePointerMove(0, from + pixels);
    input.QueuePointerUp(0, from + pixels);
    world.Frame(1.f / 60.f);
  }
  float StripX(const UIScrollable* s) const { return s->GetNode()->Rect().AnchoredPosition().x; }

  Platform::World world;
  Platform::Node* canvas = nullptr;
};

TEST_F(ScrollWidgetsTest, AStripScrollsWithinTheOverhangOfItsContent) {
  struct Case {
    float contentWidth, contentX, left, right;
  };
  for (const Case c : {Case{2920.f, 0.f, 500.f, 500.f}, Case{2920.f, 100.f, 400.f, 600.f},
                       Case{1920.f, 0.f, 0.f, 0.f}}) {
    SCOPED_TRACE(c.contentWidth + c.contentX);
    UIScrollable* s = MakeStrip(c.contentWidth, c.contentX);
    EXPECT_FLOAT_EQ(s->Left(), c.left);
    EXPECT_FLOAT_EQ(s->Right(), c.right);
    EXPECT_FLOAT_EQ(StripX(s), c.left);  // starts at its left limit

    Drag({-400.f, 300.f});  // pixels: 200 units left, and y never moves
    EXPECT_FLOAT_EQ(StripX(s), std::max(c.left - 200.f, -c.right));
    EXPECT_FLOAT_EQ(s->GetNode()->Rect().AnchoredPosition().y, 40.f);
    Drag({-10000.f, 0.f});
    EXPECT_FLOAT_EQ(StripX(s), -c.right);
    Drag({10000.f, 0.f});
    EXPECT_FLOAT_EQ(StripX(s), c.left);
  }
}

TEST_F(ScrollWidgetsTest, AChangeOfScreenWidthPutsTheStripBackAtItsNewLeftLimit) {
  UIScrollable* s = MakeStrip(2920.f, 0.f);
  Drag({-600.f, 0.f});
  world.Frame(1.f / 60.f);
  EXPECT_FLOAT_EQ(StripX(s), 200.f);  // same width: left where the finger put it

  world.SetScreenSize({4320.f, 2160.f});  // wider: 2160 units
  world.Frame(1.f / 60.f);
  EXPECT_FLOAT_EQ(s->Left(), 380.f);
  EXPECT_FLOAT_EQ(s->Right(), 380.f);
  EXPECT_FLOAT_EQ(StripX(s), 380.f);
}

TEST_F(ScrollWidgetsTest, ADraggableComesToTheFrontAndFollowsTheFingerFreely) {
  Platform::Node* node = canvas->CreateChild("Sticker");
  node->AddComponent<Platform::Image>();
  node->AddComponent<UIDraggable>();
  canvas->CreateChild("Other");
  world.Frame(1.f / 60.f);
  Drag({100.f, -60.f});
  EXPECT_EQ(canvas->Children().back().get(), node);
  EXPECT_EQ(node->Rect().AnchoredPosition(), Vec2(50.f, -30.f));
  // No limits: far off the canvas. The sticker has moved away from the centre, so press on it.
  auto& input = world.GetInput();
  input.QueuePointerDown(0, {2020.f, 1020.f});
  input.QueuePointerMove(0, {12020.f, 1020.f});
  world.Frame(1.f / 60.f);
  EXPECT_EQ(node->Rect().AnchoredPosition(), Vec2(5050.f, -30.f));
}

}  // namespace
}  // namespace Halvane::UI

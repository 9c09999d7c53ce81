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
    auto* scrollable = strip->AddComponent<UIScrollable>();
    scrollable->m_reference = &content->Rect();
    world.Frame(1.f / 60.f);
    return scrollable;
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

    s->OnSwiping({-400.f, 300.f});  // pixels: 200 units left, and y never moves
    EXPECT_FLOAT_EQ(StripX(s), std::max(c.left - 200.f, -c.right));
    EXPECT_FLOAT_EQ(s->GetNode()->Rect().AnchoredPosition().y, 40.f);
    s->OnSwiping({-10000.f, 0.f});
    EXPECT_FLOAT_EQ(StripX(s), -c.right);
    s->OnSwiping({10000.f, 0.f});
    EXPECT_FLOAT_EQ(StripX(s), c.left);
  }
}

TEST_F(ScrollWidgetsTest, AChangeOfScreenWidthPutsTheStripBackAtItsNewLeftLimit) {
  UIScrollable* s = MakeStrip(2920.f, 0.f);
  s->OnSwiping({-600.f, 0.f});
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
  canvas->CreateChild("Other");
  auto* draggable = node->AddComponent<UIDraggable>();
  world.Frame(1.f / 60.f);
  draggable->OnStartSwipe({0.f, 0.f});
  EXPECT_EQ(canvas->Children().back().get(), node);
  draggable->OnSwiping({100.f, -60.f});
  draggable->OnSwiping({5000.f, 0.f});  // no limits
  EXPECT_EQ(node->Rect().AnchoredPosition(), Vec2(2550.f, -30.f));
}

}  // namespace
}  // namespace Halvane::UI

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui_components.h"
#include "support/canvas_world.h"

using Platform::CanvasScaler;
using Platform::Node;
using Platform::Vec2;
using TestSupport::CanvasWorld;
using TestSupport::Near;

// Reference 1920 x 1080. The canvas covers the screen: centre at half the screen in pixels,
// scale = pixels per unit, size = screen / scale in units.
TEST(CanvasScaler, RulesGiveTheScaleAndTheCanvasSize) {
  struct Case {
    Vec2 screen;
    int mode;
    float match;
    float scale;
  };
  const float sqrt43 = std::sqrt(4.f / 3.f);
  const Case cases[] = {
      {{1280, 720}, CanvasScaler::Expand, 0.5f, 2.f / 3},
      {{1280, 720}, CanvasScaler::MatchWidthOrHeight, 0.5f, 2.f / 3},
      // A wide screen: 4/3 wider, as high.
      {{2560, 1080}, CanvasScaler::Expand, 0.5f, 1.f},
      {{2560, 1080}, CanvasScaler::Shrink, 0.5f, 4.f / 3},
      {{2560, 1080}, CanvasScaler::MatchWidthOrHeight, 0.f, 4.f / 3},
      {{2560, 1080}, CanvasScaler::MatchWidthOrHeight, 1.f, 1.f},
      {{2560, 1080}, CanvasScaler::MatchWidthOrHeight, 0.5f, sqrt43},
      // A square screen.
      {{1080, 1080}, CanvasScaler::Expand, 0.5f, 0.5625f},
      {{1080, 1080}, CanvasScaler::Shrink, 0.5f, 1.f},
      {{1080, 1080},
       CanvasScaler::MatchWidthOrHeight,
       0.25f,
       std::exp2(0.75f * std::log2(0.5625f))},
  };
  for (const Case& c : cases) {
    CanvasWorld scene{c.screen};
    auto* scaler = scene.canvas->GetComponent<CanvasScaler>();
    scaler->SetMatchWidthOrHeight(c.match);
    scaler->SetMode(c.mode);
    const auto& rt = scene.canvas->Rect();
    const std::string what = std::to_string(c.screen.x) + " mode " + std::to_string(c.mode) +
                             " match " + std::to_string(c.match);
    EXPECT_NEAR(scaler->ScaleFactor(c.screen), c.scale, 1e-5f) << what;
    EXPECT_NEAR(rt.LocalScale().x, c.scale, 1e-5f) << what;
    EXPECT_NEAR(rt.LocalScale().y, c.scale, 1e-5f) << what;
    EXPECT_TRUE(Near(rt.RectSize(), c.screen / c.scale, 0.01f)) << what;
    EXPECT_TRUE(Near(rt.AnchoredPosition(), c.screen / 2.f)) << what;
    const auto corners = rt.WorldCorners();
    EXPECT_TRUE(Near(corners[0], {0, 0}, 0.01f)) << what;
    EXPECT_TRUE(Near(corners[2], c.screen, 0.01f)) << what;
  }
}

TEST(CanvasScaler, ARuleChangeLaysTheCanvasOutAtOnce) {
  CanvasWorld scene{{2560, 1080}};
  Node* child = scene.Box(scene.canvas, "Strip", {0, 0});
  child->Rect().SetAnchors({0, 0}, {1, 1});
  ASSERT_FLOAT_EQ(child->Rect().Width(), 2560.f);
  scene.canvas->GetComponent<CanvasScaler>()->SetMode(CanvasScaler::Shrink);
  // No frame in between: code later in the same start pass reads the new size.
  EXPECT_NEAR(scene.canvas->Rect().Width(), 1920.f, 1e-3f);
  EXPECT_NEAR(child->Rect().Width(), 1920.f, 1e-3f);
  EXPECT_NEAR(child->Rect().Height(), 810.f, 1e-3f);

  // So does a new screen size.
  scene.world.SetScreenSize({1280, 720});
  EXPECT_NEAR(child->Rect().Width(), 1920.f, 1e-3f);
  EXPECT_NEAR(scene.canvas->Rect().LocalScale().x, 2.f / 3, 1e-6f);
}

// The systems' dialogs live in a canvas under the engine root's node.
TEST(CanvasScaler, ACanvasBelowAPlainNodeStillCoversTheScreen) {
  Platform::World world;
  world.SetScreenSize({1280, 720});
  Node* engine = world.CreateRoot("Engine");
  engine->Rect().SetAnchoredPosition({30, -20});
  engine->Rect().SetLocalScale({3, 3, 1});
  engine->Rect().SetLocalRotation(45);
  auto canvasNode = std::make_unique<Node>("Dialogs");
  canvasNode->AddComponent<CanvasScaler>();
  Node* canvas = engine->AddChild(std::move(canvasNode));
  Node* button = canvas->CreateChild("Button");
  button->Rect().SetAnchoredPosition({300, 0});

  const auto corners = canvas->Rect().WorldCorners();
  EXPECT_TRUE(Near(corners[0], {0, 0}));
  EXPECT_TRUE(Near(corners[2], {1280, 720}));
  EXPECT_TRUE(Near(canvas->Rect().WorldPosition(), {640, 360}));
  EXPECT_NEAR(canvas->Rect().WorldRotation(), 0.f, 1e-5f);
  EXPECT_TRUE(Near(canvas->Rect().LossyScale(), {2.f / 3, 2.f / 3}, 1e-6f));
  EXPECT_TRUE(Near(button->Rect().WorldPosition(), {840, 360}));
  EXPECT_EQ(Platform::CanvasRootOf(*button), canvas);
  Vec2 local;
  ASSERT_TRUE(button->Rect().ScreenToLocal({840, 380}, local));
  EXPECT_TRUE(Near(local, {0, 30}));
}

TEST(CanvasScaler, AScalerInsideACanvasIsNoRootAndItsRuleLeavesItAlone) {
  CanvasWorld scene{{1280, 720}};
  Node* inner = scene.Box(scene.canvas, "Inner", {200, 100}, {50, 0});
  auto* scaler = inner->AddComponent<CanvasScaler>();
  EXPECT_EQ(Platform::CanvasRootOf(*inner), scene.canvas);
  scaler->SetMode(CanvasScaler::Shrink);
  scene.world.LayoutCanvases();
  EXPECT_TRUE(Near(inner->Rect().RectSize(), {200, 100}));
  EXPECT_TRUE(Near(inner->Rect().AnchoredPosition(), {50, 0}));
  EXPECT_EQ(inner->Rect().LocalScale().x, 1.f);
}

// The root is worked out from what the tree is now: moving a node to another canvas, a scaler
// added above a canvas later, and a tree taken out of the world all show at once.
TEST(CanvasScaler, TheRootFollowsReParentingAndScalersAddedLater) {
  CanvasWorld scene{{1280, 720}};
  Node* other = scene.world.CreateRoot("Other");
  other->AddComponent<CanvasScaler>();
  Node* panel = scene.Box(scene.canvas, "Panel", {300, 300});
  Node* item = scene.Box(panel, "Item", {50, 50});
  ASSERT_EQ(Platform::CanvasRootOf(*item), scene.canvas);

  item->SetParent(other, true);
  EXPECT_EQ(Platform::CanvasRootOf(*item), other);
  panel->SetParent(item, false);
  EXPECT_EQ(Platform::CanvasRootOf(*panel), other);

  // A scaler on a plain node above the other canvas makes that node the outermost canvas.
  Node* holder = scene.world.CreateRoot("Holder");
  other->SetParent(holder, false);
  EXPECT_EQ(Platform::CanvasRootOf(*panel), other);
  holder->AddComponent<CanvasScaler>();
  EXPECT_EQ(Platform::CanvasRootOf(*panel), holder);

  std::unique_ptr<Node> taken = item->Detach();
  EXPECT_EQ(Platform::CanvasRootOf(*panel), taken.get());  // no canvas above: the top node
}

// Groups and masks put on an ancestor after its children were made count at once.
TEST(CanvasScaler, GroupsAndMasksAddedAboveLaterApplyToTheChildren) {
  CanvasWorld scene{{1280, 720}};
  Node* panel = scene.Box(scene.canvas, "Panel", {100, 100});
  Node* item = scene.Box(panel, "Item", {50, 50}, {200, 0});
  const Vec2 itemCentre = item->Rect().WorldPosition();
  EXPECT_FLOAT_EQ(Platform::CanvasGroup::EffectiveAlpha(*item), 1.f);
  EXPECT_TRUE(Platform::RectMask::PointVisible(*item, itemCentre));

  panel->AddComponent<Platform::CanvasGroup>()->SetAlpha(0.5f);
  scene.canvas->AddComponent<Platform::CanvasGroup>()->SetInteractable(false);
  panel->AddComponent<Platform::RectMask>();
  EXPECT_FLOAT_EQ(Platform::CanvasGroup::EffectiveAlpha(*item), 0.5f);
  EXPECT_FALSE(Platform::CanvasGroup::EffectiveInteractable(*item));
  EXPECT_FALSE(Platform::RectMask::PointVisible(*item, itemCentre));  // outside the panel

  // Moved out from under the panel, the item leaves its group and mask behind.
  item->SetParent(scene.canvas, true);
  EXPECT_FLOAT_EQ(Platform::CanvasGroup::EffectiveAlpha(*item), 1.f);
  EXPECT_TRUE(Platform::RectMask::PointVisible(*item, itemCentre));
}

#include "util/layout_ext.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/ui_components.h"
#include "support/canvas_world.h"

namespace Halvane {
namespace {

using Platform::CanvasScaler;
using Platform::CenterRect;
using Platform::LayoutRect;
using Platform::Node;
using Platform::Vec2;
using Platform::Vec3;
using TestSupport::CanvasWorld;
using TestSupport::Near;
using L = LayoutRectExtensions;

// Left, bottom, right and top edges in the parent's space.
struct Edges {
  float left, bottom, right, top;
};
Edges EdgesOf(const LayoutRect& rt) {
  const Vec2 ll = rt.LocalPosition() + rt.LocalLowerLeft();
  const Vec2 ur = ll + rt.RectSize();
  return {ll.x, ll.y, ur.x, ur.y};
}
::testing::AssertionResult SameEdges(const Edges& a, const Edges& e) {
  if (Near({a.left, a.bottom}, {e.left, e.bottom}) && Near({a.right, a.top}, {e.right, e.top}))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "edges (" << a.left << ", " << a.bottom << ", " << a.right
                                       << ", " << a.top << "), expected (" << e.left << ", "
                                       << e.bottom << ", " << e.right << ", " << e.top << ")";
}

TEST(LayoutRectExtensions, AnchoredPositionAccessors) {
  Node node("N");
  LayoutRect& rt = node.Rect();
  L::SetPos(rt, Vec2{12, -7});
  EXPECT_EQ(L::Pos(rt), (Vec2{12, -7}));
  EXPECT_EQ(L::X(rt), 12.f);
  EXPECT_EQ(L::Y(rt), -7.f);
  L::SetX(rt, 3);
  EXPECT_EQ(L::Pos(rt), (Vec2{3, -7}));
  L::AddPosX(rt, -10.5f);
  EXPECT_EQ(L::Pos(rt), (Vec2{-7.5f, -7}));
  L::SetPos(rt, std::vector<float>{4, 5, 6});  // a third value is no axis
  EXPECT_EQ(L::Pos(rt), (Vec2{4, 5}));
  L::SetPos(rt, std::vector<float>{9});  // a short array leaves y
  EXPECT_EQ(L::Pos(rt), (Vec2{9, 5}));
  L::SetPos(rt, std::vector<float>{});
  EXPECT_EQ(L::Pos(rt), (Vec2{9, 5}));
}

// Under a 400 x 200 parent with a centred pivot; all children start at anchored (0, 0).
TEST(LayoutRectExtensions, SetSizeMovesTheEdgesAboutThePivot) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, newSize;
    Edges before, after;
  };
  const Case cases[] = {
      {"centred pivot: 50 left, 50 right",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {100, 100},
       {200, 100},
       {-50, -50, 50, 50},
       {-100, -50, 100, 50}},
      {"lower-left pivot: all 100 to the right",
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {100, 100},
       {200, 100},
       {0, 0, 100, 100},
       {0, 0, 200, 100}},
      {"right pivot: all to the left",
       {.5f, .5f},
       {.5f, .5f},
       {1, .5f},
       {100, 100},
       {200, 100},
       {-100, -50, 0, 50},
       {-200, -50, 0, 50}},
      // Δ = (−40, −40): bottom up by 40 × 0.25, top down by 40 × 0.75.
      {"shrinking about a low pivot",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .25f},
       {100, 80},
       {60, 40},
       {-50, -20, 50, 60},
       {-30, -10, 30, 30}},
      // Stretched over the parent; Δ = (100, 50) at pivot (0.25, 1): left −25, right +75, bottom
      // −50.
      {"stretched anchors",
       {0, 0},
       {1, 1},
       {.25f, 1},
       {0, 0},
       {500, 250},
       {-200, -100, 200, 100},
       {-225, -150, 275, 100}},
  };
  for (const Case& c : cases) {
    Node parent("Parent");
    parent.Rect().SetSizeDelta({400, 200});
    LayoutRect& rt = parent.CreateChild("Child")->Rect();
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.sizeDelta);
    ASSERT_TRUE(SameEdges(EdgesOf(rt), c.before)) << c.what;
    L::SetSize(rt, c.newSize);
    EXPECT_TRUE(SameEdges(EdgesOf(rt), c.after)) << c.what;
    EXPECT_TRUE(Near(L::Size(rt, false), c.newSize)) << c.what;
    EXPECT_EQ(rt.AnchoredPosition(), (Vec2{0, 0})) << c.what;
    EXPECT_EQ(rt.AnchorMin(), c.anchorMin) << c.what;
    EXPECT_EQ(rt.AnchorMax(), c.anchorMax) << c.what;
  }
}

// Turned a quarter left and scaled 2, pivot at its lower left: it grows along its own x
// axis, which on screen points up, by 2 pixels per unit.
TEST(LayoutRectExtensions, SetSizeOfATurnedScaledRectangleGrowsAlongItsOwnAxis) {
  CanvasWorld scene;
  Node* box = scene.Box(scene.canvas, "Box", {100, 50});
  box->Rect().SetPivot({0, 0});
  box->Rect().SetLocalRotation(90);
  box->Rect().SetLocalScale({2, 2, 1});
  const std::array<Vec2, 4> before{{{960, 540}, {860, 540}, {860, 740}, {960, 740}}};
  const std::array<Vec2, 4> after{{{960, 540}, {860, 540}, {860, 840}, {960, 840}}};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Near(box->Rect().WorldCorners()[i], before[i])) << i;
  L::SetSize(box->Rect(), {150, 50});
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(box->Rect().WorldCorners()[i], after[i])) << i;
}

TEST(LayoutRectExtensions, SetMaxSizeShrinksTheLargerSideOnly) {
  struct Case {
    Vec2 size;
    float maxSize;
    Vec2 result;
  };
  const Case cases[] = {
      {{140, 35}, 70, {70, 17.5f}}, {{50, 60}, 70, {50, 60}},  // already small enough: never grows
      {{60, 140}, 70, {30, 70}},                               // the height is the larger side
      {{70, 70}, 70, {70, 70}},                                // equal is not larger
      {{100, 40}, 0, {0, 0}},       {{0, 0}, 10, {0, 0}},
  };
  for (const Case& c : cases) {
    Node node("N");
    node.Rect().SetPivot({0, 1});
    node.Rect().SetSizeDelta(c.size);
    L::SetMaxSize(node.Rect(), c.maxSize);
    EXPECT_TRUE(Near(L::Size(node.Rect(), false), c.result))
        << c.size.x << " x " << c.size.y << " at most " << c.maxSize;
    EXPECT_EQ(node.Rect().AnchoredPosition(), (Vec2{0, 0}));
  }
}

TEST(LayoutRectExtensions, SizeRoundsToTwoDecimalsHalvesToEven) {
  struct Case {
    float side, rounded;
  };
  // 10.125 and 10.375 are exact in binary, so these are true halves; 2.675f lies just below.
  const Case cases[] = {
      {10.125f, 10.12f}, {10.375f, 10.38f}, {2.675f, 2.67f}, {17.5f, 17.5f}, {3.14159f, 3.14f}};
  for (const Case& c : cases) {
    Node node("N");
    node.Rect().SetSizeDelta({c.side, 1});
    EXPECT_FLOAT_EQ(L::Size(node.Rect(), true).x, c.rounded) << c.side;
    EXPECT_FLOAT_EQ(L::Size(node.Rect(), false).x, c.side) << c.side;
    EXPECT_FLOAT_EQ(L::Width(node.Rect()), c.side);
    EXPECT_FLOAT_EQ(L::Height(node.Rect()), 1.f);
  }
}

TEST(LayoutRectExtensions, AnchorFromSizeScalesTheSize) {
  Node node("N");
  node.Rect().SetSizeDelta({80, 40});
  EXPECT_EQ(L::AnchorFromSize(node.Rect(), {0.5f, -0.5f}), (Vec2{40, -20}));
  EXPECT_EQ(L::AnchorFromSize(node.Rect(), {0, 2}), (Vec2{0, 80}));
}

TEST(LayoutRectExtensions, SetScaleWritesAZeroDepthScaleAndPointsStillConvert) {
  CanvasWorld scene{{1280, 720}};
  Node* box = scene.Box(scene.canvas, "Box", {100, 100}, {30, 0});
  Node* inner = scene.Box(box, "Inner", {10, 10}, {20, 0});
  L::SetScale(box->Rect(), 1, 1);
  EXPECT_EQ(box->Rect().LocalScale(), (Vec3{1, 1, 0}));
  EXPECT_EQ(L::Scale(box->Rect()), (Vec2{1, 1}));
  // (30 + 20) units right of the centre, 2/3 of a pixel each.
  EXPECT_TRUE(Near(inner->Rect().WorldPosition(), {640 + 50 * 2.f / 3, 360}));
  EXPECT_TRUE(inner->Rect().ContainsScreenPoint({673.3f, 362}));
  L::SetScale(box->Rect(), std::vector<float>{0.5f, 2});
  EXPECT_EQ(box->Rect().LocalScale(), (Vec3{0.5f, 2, 0}));
  EXPECT_TRUE(Near(inner->Rect().WorldPosition(), {640 + 40 * 2.f / 3, 360}));
}

// Under a parent turned `parentTurn` degrees.
TEST(LayoutRectExtensions, RotationReadsWholeWorldDegreesFrom0To360) {
  struct Case {
    float parentTurn, localTurn, reads;
  };
  const Case cases[] = {
      {0, -30, 330},    {40, -70, 330},  {0, 22.5f, 22}, {0, 23.5f, 24},  // halves to even
      {0, 359.6f, 360}, {0, -0.4f, 360}, {0, 0, 0},      {120, 70, 190},
      {-90, -90, 180},  {200, 200, 40},
  };
  for (const Case& c : cases) {
    CanvasWorld scene;
    Node* parent = scene.Box(scene.canvas, "P", {10, 10});
    Node* child = scene.Box(parent, "C", {10, 10});
    parent->Rect().SetLocalRotation(c.parentTurn);
    child->Rect().SetLocalRotation(c.localTurn);
    EXPECT_EQ(L::Rotation(child->Rect()), c.reads) << c.parentTurn << " + " << c.localTurn;
  }
}

TEST(LayoutRectExtensions, SetRotationSetsTheWorldRotation) {
  CanvasWorld scene;
  Node* parent = scene.Box(scene.canvas, "P", {10, 10});
  Node* child = scene.Box(parent, "C", {10, 10});
  parent->Rect().SetLocalRotation(40);
  struct Case {
    float angle, local, reads;
  };
  const Case cases[] = {{100, 60, 100}, {-30, -70, 330}, {400, 0, 40}, {0, -40, 0}};
  for (const Case& c : cases) {
    L::SetRotation(child->Rect(), c.angle);
    EXPECT_NEAR(child->Rect().LocalRotation(), c.local, 1e-4f) << c.angle;
    EXPECT_EQ(L::Rotation(child->Rect()), c.reads) << c.angle;
  }
}

// A canvas authored at 1920 x 1080 on several screens. For each: the root's scale s, the
// centre point (half the screen over s), a drag of `pixels` in root units, and where a 100 x
// 100 box directly under the canvas is put to sit 10 units above the bottom.
TEST(LayoutRectExtensions, RootMathsOnScaledCanvases) {
  struct Case {
    Vec2 screen;
    int mode;
    float scale;
    Vec2 centre;
    Vec2 pixels, units;
  };
  const float root43 = 1.1547005f;  // √(4/3): halfway, in log terms, between 1 and 4/3
  const Case cases[] = {
      {{1920, 1080}, CanvasScaler::Expand, 1, {960, 540}, {30, -60}, {30, -60}},
      {{1280, 720}, CanvasScaler::Expand, 2.f / 3, {960, 540}, {30, -60}, {45, -90}},
      {{2560, 1080}, CanvasScaler::Expand, 1, {1280, 540}, {30, -60}, {30, -60}},
      {{2560, 1080}, CanvasScaler::Shrink, 4.f / 3, {960, 405}, {40, -60}, {30, -45}},
      {{1080, 1080}, CanvasScaler::Expand, 0.5625f, {960, 960}, {45, -90}, {80, -160}},
      {{2560, 1080},
       CanvasScaler::MatchWidthOrHeight,
       root43,
       {1280 / root43, 540 / root43},
       {root43 * 3, 0},
       {3, 0}},
  };
  for (const Case& c : cases) {
    CanvasWorld scene{c.screen, {1920, 1080}, c.mode};
    Node* parent = scene.Box(scene.canvas, "Parent", {500, 500}, {0, 0});
    parent->Rect().SetLocalScale({3, 3, 1});  // only the root's scale counts
    Node* nested = scene.Box(parent, "Nested", {20, 20}, {7, 8});
    Node* box = scene.Box(scene.canvas, "Box", {100, 100});
    const std::string what = std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y) +
                             " mode " + std::to_string(c.mode);
    ASSERT_NEAR(scene.canvas->Rect().LocalScale().x, c.scale, 1e-5f) << what;

    EXPECT_TRUE(Near(L::CenterRootPoint(nested->Rect()), c.centre, 0.01f)) << what;
    EXPECT_TRUE(Near(L::GetScaledPos(nested->Rect(), c.pixels), c.units)) << what;
    L::SetScaledPos(nested->Rect(), c.pixels);
    EXPECT_TRUE(Near(L::Pos(nested->Rect()), Vec2{7, 8} + c.units)) << what;

    const Vec2 placed = L::AnchoredPosFromRoot(box->Rect(), {0, -1}, {0, 10});
    EXPECT_TRUE(Near(placed, {0, 10 - (c.centre.y - 50)}, 0.01f)) << what;
    L::SetPos(box->Rect(), placed);
    // Its bottom edge is 10 units, 10 × s pixels, above the bottom of the screen.
    EXPECT_NEAR(box->Rect().WorldCorners()[0].y, 10 * c.scale, 1e-3f) << what;
    EXPECT_TRUE(Near(L::AnchoredPosFromRoot(box->Rect(), {1, 0.5f}, {-5, 0}),
                     {-5 + c.centre.x - 50, 0.5f * (c.centre.y - 50)}, 0.01f))
        << what;
  }
}

// On 1280 x 720 (the centre point is (960, 540) units): a 200 x 100 box, maybe under a parent.
TEST(LayoutRectExtensions, OutOfHeightAndOutOfWidth) {
  struct Case {
    const char* what;
    Vec2 parentPos, pos, offset;
    bool outOfHeight, outOfWidth;
  };
  const Case cases[] = {
      // Height: 100 + |y + offset.y| > 540 + 50; width: 200 + |x + parent x| > 960 + 100.
      {"bottom edge on the root's", {0, 0}, {0, -490}, {0, 0}, false, false},
      {"one unit below", {0, 0}, {0, -491}, {0, 0}, true, false},
      {"lowered by the offset", {0, 0}, {0, 480}, {0, 11}, true, false},
      {"offset x is not used", {0, 0}, {0, 480}, {5000, 10}, false, false},
      {"the parent's y does not count", {0, 300}, {0, -490}, {0, 0}, false, false},
      {"right edge on the root's", {0, 0}, {860, 0}, {0, 0}, false, false},
      {"one unit past", {0, 0}, {861, 0}, {0, 0}, false, true},
      {"the parent's x counts", {500, 0}, {361, 0}, {0, 0}, false, true},
      {"inside with the parent's x", {500, 0}, {360, 0}, {0, 0}, false, false},
      {"past the left edge", {-500, 0}, {-361, 0}, {0, 0}, false, true},
  };
  for (const Case& c : cases) {
    CanvasWorld scene{{1280, 720}};
    Node* parent = scene.Box(scene.canvas, "Parent", {10, 10}, c.parentPos);
    Node* box = scene.Box(parent, "Box", {200, 100}, c.pos);
    EXPECT_EQ(L::IsOutOfHeight(box->Rect(), c.offset), c.outOfHeight) << c.what;
    EXPECT_EQ(L::IsOutOfWidth(box->Rect()), c.outOfWidth) << c.what;
  }
}

// On 1280 x 720: P at (100, 50), 300 x 300, turned 90 degrees and scaled 2; C at (20, −10),
// 40 x 30, inside P; D at (5, 5), 10 x 20, inside C with its anchors in C's upper right.
TEST(LayoutRectExtensions, RectanglesAgainstTheRootAndInTheWorld) {
  CanvasWorld scene{{1280, 720}};
  Node* p = scene.Box(scene.canvas, "P", {300, 300}, {100, 50});
  p->Rect().SetLocalRotation(90);
  p->Rect().SetLocalScale({2, 2, 1});
  Node* c = scene.Box(p, "C", {40, 30}, {20, -10});
  Node* d = scene.Box(c, "D", {10, 20}, {5, 5});
  d->Rect().SetAnchors({1, 1}, {1, 1});
  const float k = 2.f / 3;
  struct Case {
    Node* node;
    CenterRect againstRoot;
    CenterRect world;
  };
  const Case cases[] = {
      {p, {100, 50, 300, 300}, {640 + 100 * k, 360 + 50 * k, 300, 300}},
      // (20, −10) in P: scaled (40, −20), turned (20, 40), 2/3 of a pixel per unit.
      {c, {120, 40, 40, 30}, {720, 420, 40, 30}},
      // C's upper right (20, 15) plus (5, 5): (25, 20) in C, scaled (50, 40), turned (−40, 50).
      {d, {125, 45, 10, 20}, {720 - 40 * k, 420 + 50 * k, 10, 20}},
  };
  for (const Case& k2 : cases) {
    const CenterRect r = L::RectAgainstRoot(k2.node->Rect());
    const CenterRect w = L::RectWorldPos(k2.node->Rect());
    EXPECT_TRUE(Near({r.x, r.y}, {k2.againstRoot.x, k2.againstRoot.y})) << k2.node->Name();
    EXPECT_TRUE(Near({r.w, r.h}, {k2.againstRoot.w, k2.againstRoot.h})) << k2.node->Name();
    EXPECT_TRUE(Near({w.x, w.y}, {k2.world.x, k2.world.y})) << k2.node->Name();
    EXPECT_TRUE(Near({w.w, w.h}, {k2.world.w, k2.world.h})) << k2.node->Name();
  }
}

// The systems' canvas sits under the engine root's node, which does not count.
TEST(LayoutRectExtensions, TheRootIsTheCanvasEvenBelowAPlainNode) {
  Platform::World world;
  world.SetScreenSize({1280, 720});
  Node* engine = world.CreateRoot("Engine");
  engine->Rect().SetAnchoredPosition({400, 400});
  auto canvasNode = std::make_unique<Node>("Dialogs");
  canvasNode->AddComponent<CanvasScaler>();
  Node* canvas = engine->AddChild(std::move(canvasNode));
  Node* panel = canvas->CreateChild("Panel");
  panel->Rect().SetAnchoredPosition({10, 20});
  Node* button = panel->CreateChild("Button");
  button->Rect().SetAnchoredPosition({1, 2});
  EXPECT_TRUE(Near(L::CenterRootPoint(button->Rect()), {960, 540}));
  const CenterRect r = L::RectAgainstRoot(button->Rect());
  EXPECT_TRUE(Near({r.x, r.y}, {11, 22}));
  EXPECT_TRUE(Near(L::GetScaledPos(button->Rect(), {20, 40}), {30, 60}));
}

TEST(RectExt, IntersectsWhenEdgesOverlapOrTouch) {
  struct Case {
    CenterRect a, b;
    bool overlap;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 0, 10, 10}, true},  // edges touch at x = 5
      {{0, 0, 10, 10}, {10.5f, 0, 10, 10}, false},
      {{0, 0, 10, 10}, {0, 10, 10, 10}, true},  // touching at y = 5
      {{0, 0, 10, 10}, {0, -10.5f, 10, 10}, false},
      {{0, 0, 10, 10}, {10, 10, 10, 10}, true},  // corners touch
      {{0, 0, 10, 10}, {10, 10.5f, 10, 10}, false},
      {{0, 0, 100, 100}, {3, 3, 1, 1}, true},   // one inside the other
      {{0, 0, 20, 4}, {14, 0, 8, 8}, true},     // 10 meets 10
      {{0, 0, 20, 4}, {0, 6.5f, 8, 8}, false},  // the top at 2 is below the bottom at 2.5
      {{0, 0, 20, 4}, {50, 50, 8, 8}, false},
      {{5, 0, 0, 0}, {0, 0, 10, 10}, true},  // a point on the edge
      {{-30, -20, 10, 10}, {-24, -15, 2, 2}, true},
      {{-30, -20, 10, 10}, {-24.5f, -15, 0.9f, 2}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectExt::Intersects(c.a, c.b), c.overlap)
        << ::testing::PrintToString(c.a) << " and " << ::testing::PrintToString(c.b);
    EXPECT_EQ(RectExt::Intersects(c.b, c.a), c.overlap) << "swapped";
  }
}

// A drop check on 1280 x 720: the item (100 x 100 at (50, 0) in a parent at (100, 0)) and the
// target (100 x 100 at (250, 0)) meet at x = 200 against the root; a drag of 2/3 of a pixel
// to the left is one unit and parts them. The parent's turn and scale do not enter the boxes.
TEST(RectExt, ADropCheckOnBoxesAgainstTheRoot) {
  CanvasWorld scene{{1280, 720}};
  Node* parent = scene.Box(scene.canvas, "Parent", {10, 10}, {100, 0});
  parent->Rect().SetLocalRotation(45);
  parent->Rect().SetLocalScale({3, 3, 1});
  Node* item = scene.Box(parent, "Item", {100, 100}, {50, 0});
  Node* target = scene.Box(scene.canvas, "Target", {100, 100}, {250, 0});
  EXPECT_TRUE(
      RectExt::Intersects(L::RectAgainstRoot(item->Rect()), L::RectAgainstRoot(target->Rect())));
  L::SetScaledPos(item->Rect(), {-2.f / 3, 0});
  EXPECT_FALSE(
      RectExt::Intersects(L::RectAgainstRoot(item->Rect()), L::RectAgainstRoot(target->Rect())));
  L::SetScaledPos(item->Rect(), {2.f / 3, 100 * 2.f / 3});  // back, and up until the corners meet
  EXPECT_TRUE(
      RectExt::Intersects(L::RectAgainstRoot(item->Rect()), L::RectAgainstRoot(target->Rect())));
}

// The drop check measures against the canvas a node is in now: moved to a canvas placed
// elsewhere, the item no longer meets a target it met before, and meets one there.
TEST(RectExt, ADropCheckFollowsANodeMovedToAnotherCanvas) {
  CanvasWorld scene{{1280, 720}};
  Node* shelf = scene.Box(scene.canvas, "Shelf", {400, 400}, {300, 0});
  Node* item = scene.Box(shelf, "Item", {100, 100});
  Node* target = scene.Box(scene.canvas, "Target", {100, 100}, {300, 0});
  Node* tray = scene.world.CreateRoot("Tray");
  tray->AddComponent<CanvasScaler>();
  scene.world.LayoutCanvases();
  Node* slot = scene.Box(tray, "Slot", {100, 100}, {-500, 0});
  ASSERT_TRUE(
      RectExt::Intersects(L::RectAgainstRoot(item->Rect()), L::RectAgainstRoot(target->Rect())));

  item->SetParent(tray, false);
  item->Rect().SetAnchoredPosition({-500, 0});
  EXPECT_FALSE(
      RectExt::Intersects(L::RectAgainstRoot(item->Rect()), L::RectAgainstRoot(target->Rect())));
  EXPECT_TRUE(
      RectExt::Intersects(L::RectAgainstRoot(item->Rect()), L::RectAgainstRoot(slot->Rect())));
  EXPECT_TRUE(Near(L::GetScaledPos(item->Rect(), {20, 40}), {30, 60}));
}

}  // namespace
}  // namespace Halvane

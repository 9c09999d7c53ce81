#include "platform/layout_rect.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/node.h"
#include "support/canvas_world.h"

using Platform::Node;
using Platform::Vec2;
using Platform::Vec3;
using TestSupport::CanvasWorld;
using TestSupport::Near;

// A 400 x 200 parent; the child's size and place follow from anchors, pivot and offsets.
TEST(LayoutRect, SizeAndLocalPositionFollowAnchorsAndPivot) {
  struct Case {
    Vec2 parentPivot, anchorMin, anchorMax, sizeDelta, pivot, anchored;
    Vec2 size, local;
  };
  const Case cases[] = {
      // Stretched over the whole parent.
      {{.5f, .5f}, {0, 0}, {1, 1}, {0, 0}, {.5f, .5f}, {0, 0}, {400, 200}, {0, 0}},
      // Stretched with a margin, pivot at the lower left.
      {{.5f, .5f}, {0, 0}, {1, 1}, {-20, -10}, {0, 0}, {10, 5}, {380, 190}, {-190, -95}},
      // Stretched across the middle half in x, a fixed height, pivot upper left.
      {{.5f, .5f}, {.25f, .5f}, {.75f, .5f}, {0, 30}, {0, 1}, {0, 0}, {200, 30}, {-100, 0}},
      // Point anchors in the upper-right corner.
      {{.5f, .5f}, {1, 1}, {1, 1}, {50, 60}, {1, 1}, {-10, -5}, {50, 60}, {190, 95}},
      // Point anchors in the lower-left corner.
      {{.5f, .5f}, {0, 0}, {0, 0}, {50, 60}, {0, 0}, {10, 20}, {50, 60}, {-190, -80}},
      // The parent's own pivot at its lower left moves its local origin there.
      {{0, 0}, {.5f, .5f}, {.5f, .5f}, {10, 10}, {.5f, .5f}, {0, 0}, {10, 10}, {200, 100}},
  };
  for (const Case& c : cases) {
    Node parent("Parent");
    parent.Rect().SetSizeDelta({400, 200});
    parent.Rect().SetPivot(c.parentPivot);
    Node* child = parent.CreateChild("Child");
    auto& rt = child->Rect();
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetSizeDelta(c.sizeDelta);
    rt.SetPivot(c.pivot);
    rt.SetAnchoredPosition(c.anchored);
    EXPECT_TRUE(Near(rt.RectSize(), c.size))
        << "anchors (" << c.anchorMin.x << ", " << c.anchorMin.y << ")";
    EXPECT_TRUE(Near(rt.LocalPosition(), c.local))
        << "anchors (" << c.anchorMin.x << ", " << c.anchorMin.y << ")";
    // Setting the local position back gives the same anchored position.
    rt.SetLocalPosition(c.local);
    EXPECT_TRUE(Near(rt.AnchoredPosition(), c.anchored));
  }
}

// 1920 x 1080 authored, shown on 1280 x 720: one layout unit is 2/3 of a pixel and the
// canvas centre is the screen centre (640, 360).
class ScaledCanvas : public ::testing::Test {
 protected:
  CanvasWorld scene{{1280.f, 720.f}};
  Node* a = scene.Box(scene.canvas, "A", {90, 60}, {300, -150});
  Node* b = scene.Box(scene.canvas, "B", {60, 30}, {-300, 0});
  Node* c = scene.Box(b, "C", {10, 10}, {15, 0});
  void SetUp() override {
    b->Rect().SetLocalRotation(90.f);
    b->Rect().SetLocalScale({2, 2, 1});
    c->Rect().SetLocalRotation(-30.f);
  }
};

TEST_F(ScaledCanvas, WorldPositionRotationAndScaleOfNestedRectangles) {
  struct Case {
    Node* node;
    Vec2 position;
    float rotation;
    Vec2 lossy;
  };
  const float f = 2.f / 3.f;
  const Case cases[] = {
      {scene.canvas, {640, 360}, 0, {f, f}},
      {a, {840, 260}, 0, {f, f}},
      {b, {440, 360}, 90, {2 * f, 2 * f}},
      // (15, 0) in B: scaled to (30, 0), turned to (0, 30), 20 pixels above B.
      {c, {440, 380}, 60, {2 * f, 2 * f}},
  };
  for (const Case& k : cases) {
    const auto& rt = k.node->Rect();
    EXPECT_TRUE(Near(rt.WorldPosition(), k.position)) << k.node->Name();
    EXPECT_NEAR(rt.WorldRotation(), k.rotation, 1e-4f) << k.node->Name();
    EXPECT_TRUE(Near(rt.LossyScale(), k.lossy, 1e-6f)) << k.node->Name();
  }
}

TEST_F(ScaledCanvas, WorldCornersRunLowerLeftUpperLeftUpperRightLowerRight) {
  struct Case {
    Node* node;
    std::array<Vec2, 4> corners;
  };
  const Case cases[] = {
      {scene.canvas, {{{0, 0}, {0, 720}, {1280, 720}, {1280, 0}}}},
      // 90 x 60 units are 60 x 40 pixels about (840, 260).
      {a, {{{810, 240}, {810, 280}, {870, 280}, {870, 240}}}},
      // Turned a quarter left: the lower-left corner ends at the lower right.
      {b, {{{460, 320}, {420, 320}, {420, 400}, {460, 400}}}},
  };
  for (const Case& k : cases) {
    const auto corners = k.node->Rect().WorldCorners();
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Near(corners[i], k.corners[i])) << k.node->Name() << " corner " << i;
  }
}

// A 100 x 40 box at the centre, scaled (1, 2) and turned 90 degrees: on screen it spans
// 80 units across and 100 up, whatever the canvas scale.
TEST(LayoutRect, ScreenPointContainmentFollowsRotationAndScale) {
  struct Point {
    Vec2 offset;  // from the screen centre, in layout units
    bool inside;
  };
  const Point points[] = {
      {{35, 0}, true},   {{45, 0}, false},  {{0, 48}, true},   {{0, 55}, false},
      {{39, -49}, true}, {{-41, 0}, false}, {{-39, 49}, true}, {{0, -51}, false},
  };
  for (const Vec2 screen : {Vec2{1920, 1080}, Vec2{1280, 720}}) {
    CanvasWorld scene{screen};
    Node* box = scene.Box(scene.canvas, "Box", {100, 40});
    box->Rect().SetLocalRotation(90.f);
    box->Rect().SetLocalScale({1, 2, 1});
    const float f = screen.x / 1920.f;
    for (const Point& p : points)
      EXPECT_EQ(box->Rect().ContainsScreenPoint(screen / 2.f + p.offset * f), p.inside)
          << "screen " << screen.x << ", offset (" << p.offset.x << ", " << p.offset.y << ")";
  }
}

TEST(LayoutRect, AFlattenedRectangleContainsNothing) {
  CanvasWorld scene;
  Node* box = scene.Box(scene.canvas, "Box", {100, 100});
  box->Rect().SetLocalScale({0, 1, 1});
  Vec2 local;
  EXPECT_FALSE(box->Rect().ScreenToLocal({960, 540}, local));
  EXPECT_FALSE(box->Rect().ContainsScreenPoint({960, 540}));
}

// Under a parent 100 units right of the centre, turned 90 degrees and scaled 2.
TEST(LayoutRect, SetWorldPositionAndRotationUnderATurnedScaledParent) {
  CanvasWorld scene;
  Node* parent = scene.Box(scene.canvas, "P", {200, 200}, {100, 0});
  parent->Rect().SetLocalRotation(90.f);
  parent->Rect().SetLocalScale({2, 2, 1});
  Node* child = scene.Box(parent, "K", {10, 10});
  auto& rt = child->Rect();

  // 100 pixels above the parent: undo the turn, (0, 100) -> (100, 0), then the scale.
  rt.SetWorldPosition({1060, 640});
  EXPECT_TRUE(Near(rt.AnchoredPosition(), {50, 0}));
  EXPECT_TRUE(Near(rt.WorldPosition(), {1060, 640}));

  struct Turn {
    float world, local, readBack;
  };
  const Turn turns[] = {{30, -60, 30}, {-170, 100, -170}, {270, 180, -90}, {90, 0, 90}};
  for (const Turn& t : turns) {
    rt.SetWorldRotation(t.world);
    EXPECT_NEAR(rt.LocalRotation(), t.local, 1e-4f) << t.world;
    EXPECT_NEAR(rt.WorldRotation(), t.readBack, 1e-4f) << t.world;
  }
}

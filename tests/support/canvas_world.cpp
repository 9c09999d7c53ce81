/*
 * Gives layout and input tests a canvas to place boxes on, and compares and prints the vectors and
 * rectangles they check. The constructor puts a root node with a scaler into the world; boxes then
 * hang below that root or below each other, and Frames steps the world.
 */
#include "support/canvas_world.h"

#include <cmath>

namespace Platform {
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print.
void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
void PrintTo(const CenterRect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}
}  // namespace Platform

namespace TestSupport {

using Platform::Node;
using Platform::Vec2;

::testing::AssertionResult Near(Vec2 actual, Vec2 expected, float tolerance) {
  // A NaN component fails the check, since comparing NaN with anything is false.
  if (std::fabs(actual.x - expected.x) <= tolerance &&
      std::fabs(actual.y - expected.y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ") is not within " << tolerance << " of ("
         << expected.x << ", " << expected.y << ")";
}

CanvasWorld::CanvasWorld(Vec2 screen, Vec2 reference, int mode) {
  world.SetScreenSize(screen);
  auto root = std::make_unique<Node>("Canvas");
  auto* scaler = root->AddComponent<Platform::CanvasScaler>();
  scaler->SetReferenceResolution(reference);
  scaler->SetMode(mode);
  // The world takes over the node; `canvas` only points at it.
  canvas = world.AddRoot(std::move(root));
}

Node* CanvasWorld::Box(Node* parent, const std::string& name, Vec2 size, Vec2 pos) {
  Node* n = parent->CreateChild(name);
  n->Rect().SetSizeDelta(size);
  n->Rect().SetAnchoredPosition(pos);
  return n;
}

Node* CanvasWorld::ImageBox(Node* parent, const std::string& name, Vec2 size, Vec2 pos) {
  Node* n = Box(parent, name, size, pos);
  n->AddComponent<Platform::Image>();
  return n;
}

void CanvasWorld::Frames(int count, float dt) {
  for (int i = 0; i < count; ++i) world.Frame(dt);
}

}  // namespace TestSupport

/*
 * Reads and changes the position, size, scale and rotation of layout rectangles, and tests them
 * against the root canvas and each other. Screen pixels become layout units by division by the
 * root's local scale, which both drag moves and the root's centre point go through. The
 * out-of-bounds tests build on that centre point. Nothing is cached, so each call works from the
 * rectangle's present state.
 */
#include "util/layout_ext.h"

#include <algorithm>
#include <cmath>

#include "platform/node.h"
#include "platform/ui_components.h"

namespace Halvane {

using Platform::CenterRect;
using Platform::LayoutRect;
using Platform::Node;
using Platform::Vec2;

namespace {

// The result is dereferenced at once, so rt has to belong to a node that has a canvas root.
const LayoutRect& RootOf(const LayoutRect& rt) {
  return Platform::CanvasRootOf(*rt.GetNode())->Rect();
}

float DivideOrZero(float value, float scale) { return scale != 0.f ? value / scale : 0.f; }

Vec2 DivideByRootScale(const LayoutRect& rt, Vec2 v) {
  const Platform::Vec3 s = RootOf(rt).LocalScale();
  return {DivideOrZero(v.x, s.x), DivideOrZero(v.y, s.y)};
}

// rt's anchored position plus those of its ancestors strictly between it and the root.
Vec2 PositionAgainstRoot(const LayoutRect& rt) {
  Vec2 p = rt.AnchoredPosition();
  Node* node = rt.GetNode();
  const Node* root = Platform::CanvasRootOf(*node);
  if (node == root) return p;
  // The root's own position is left out because it is half the screen in pixels, not an offset in
  // layout units. Scales and rotations of the ancestors do not enter the sum.
  for (const Node* n = node->Parent(); n && n != root; n = n->Parent())
    p += n->Rect().AnchoredPosition();
  return p;
}

// Rounded in double, as the float's exact value: 1.005f is just below 1.005 and goes down.
float RoundTo2DecimalsHalfEven(float v) {
  // nearbyint follows the current rounding mode, by default halves to even: 0.125 becomes 12.5,
  // then 12, then 0.12.
  return static_cast<float>(std::nearbyint(static_cast<double>(v) * 100.0) / 100.0);
}

}  // namespace

void LayoutRectExtensions::SetPos(LayoutRect& rt, const std::vector<float>& values) {
  Vec2 p = rt.AnchoredPosition();
  if (values.size() > 0) p.x = values[0];
  if (values.size() > 1) p.y = values[1];
  rt.SetAnchoredPosition(p);
}

void LayoutRectExtensions::SetX(LayoutRect& rt, float x) {
  rt.SetAnchoredPosition({x, rt.AnchoredPosition().y});
}

void LayoutRectExtensions::AddPosX(LayoutRect& rt, float delta) {
  rt.SetAnchoredPosition(rt.AnchoredPosition() + Vec2{delta, 0.f});
}

void LayoutRectExtensions::SetScaledPos(LayoutRect& rt, Vec2 delta) {
  rt.SetAnchoredPosition(rt.AnchoredPosition() + GetScaledPos(rt, delta));
}

// With a root scale of (2, 2), a drag of (10, 4) pixels gives (5, 2).
Vec2 LayoutRectExtensions::GetScaledPos(const LayoutRect& rt, Vec2 delta) {
  return DivideByRootScale(rt, delta);
}

Vec2 LayoutRectExtensions::Size(const LayoutRect& rt, bool shouldRound) {
  const Vec2 size = rt.RectSize();
  if (!shouldRound) return size;
  return {RoundTo2DecimalsHalfEven(size.x), RoundTo2DecimalsHalfEven(size.y)};
}

void LayoutRectExtensions::SetSize(LayoutRect& rt, Vec2 newSize) {
  // Growing the lower-left offset by −Δ × pivot and the upper-right one by Δ × (1 − pivot)
  // leaves the anchored position where it is and adds Δ to the size delta.
  rt.SetRectSize(newSize);
}

void LayoutRectExtensions::SetMaxSize(LayoutRect& rt, float maxSize) {
  const Vec2 size = rt.RectSize();
  const float m = std::max(size.x, size.y);
  // A 200 × 100 rectangle with maxSize 50 is scaled by 0.25 to 50 × 25. The test for 0 matters
  // when maxSize is negative and the size is zero, where the division would fail.
  if (maxSize < m && m != 0.f) SetSize(rt, size * (maxSize / m));
}

Vec2 LayoutRectExtensions::AnchorFromSize(const LayoutRect& rt, Vec2 anchor) {
  return Platform::Mul(anchor, rt.RectSize());
}

Vec2 LayoutRectExtensions::Scale(const LayoutRect& rt) {
  const Platform::Vec3 s = rt.LocalScale();
  return {s.x, s.y};
}

void LayoutRectExtensions::SetScale(LayoutRect& rt, float x, float y) {
  rt.SetLocalScale({x, y, 0.f});
}

void LayoutRectExtensions::SetScale(LayoutRect& rt, const std::vector<float>& values) {
  const Vec2 current = Scale(rt);
  SetScale(rt, values.size() > 0 ? values[0] : current.x,
           values.size() > 1 ? values[1] : current.y);
}

float LayoutRectExtensions::Rotation(const LayoutRect& rt) {
  double degrees = rt.WorldRotation();  // (−180, 180]
  // −90 becomes 270. Rounding comes afterwards, so −0.3 becomes 359.7 and then 360, not 0.
  if (degrees < 0.0) degrees += 360.0;
  return static_cast<float>(std::nearbyint(degrees));  // the default rounding mode: halves to even
}

CenterRect LayoutRectExtensions::RectWorldPos(const LayoutRect& rt) {
  const Vec2 p = rt.WorldPosition();
  const Vec2 size = rt.RectSize();
  return {p.x, p.y, size.x, size.y};
}

CenterRect LayoutRectExtensions::RectAgainstRoot(const LayoutRect& rt) {
  const Vec2 p = PositionAgainstRoot(rt);
  const Vec2 size = rt.RectSize();
  return {p.x, p.y, size.x, size.y};
}

Vec2 LayoutRectExtensions::CenterRootPoint(const LayoutRect& rt) {
  return DivideByRootScale(rt, RootOf(rt).AnchoredPosition());
}

// A multiplier of 1 puts a rectangle with centred anchor and pivot flush inside the right or top
// edge, −1 the opposite edge, and 0 leaves just the offset. With a centre point of (480, 270) and
// a size of 100 × 40, (1, 1) gives (430, 250) plus the offset.
Vec2 LayoutRectExtensions::AnchoredPosFromRoot(const LayoutRect& rt, Vec2 anchorMultiplier,
                                               Vec2 offset) {
  return offset + Platform::Mul(anchorMultiplier, CenterRootPoint(rt) - rt.RectSize() / 2.f);
}

bool LayoutRectExtensions::IsOutOfHeight(const LayoutRect& rt, Vec2 offsetPos) {
  const float height = rt.Height();
  // Equivalent to |y| + height / 2 > centre y, so crossing the edge by any amount counts. With
  // height 40 and centre y 270, y = 250 touches the edge and is still inside, while 251 is out.
  return height + std::fabs(rt.AnchoredPosition().y + offsetPos.y) >
         CenterRootPoint(rt).y + height / 2.f;
}

bool LayoutRectExtensions::IsOutOfWidth(const LayoutRect& rt) {
  const float width = rt.Width();
  // The same test on x, but with the position summed over the ancestors, so a moved parent counts
  // here.
  return width + std::fabs(PositionAgainstRoot(rt).x) > CenterRootPoint(rt).x + width / 2.f;
}

bool RectExt::Intersects(const CenterRect& r1, const CenterRect& r2) {
  return r1.y + r1.h / 2.f >= r2.y - r2.h / 2.f && r1.x + r1.w / 2.f >= r2.x - r2.w / 2.f &&
         r1.x - r1.w / 2.f <= r2.x + r2.w / 2.f && r1.y - r1.h / 2.f <= r2.y + r2.h / 2.f;
}

}  // namespace Halvane

/*
 * Derives a node's size, position and transforms from its own stored values and the chain of
 * rectangles above it. No derived value is cached: a query walks up through LayoutParent() again,
 * so a change to a parent shows at the next call. RectSize() scales the parent's size by the
 * anchors, AnchorReference() gives LocalPosition() its base, and LocalToWorld() multiplies the
 * local matrices up to the root. The setters here solve the same equations backwards for one
 * stored value, so anchors and pivot must be set before them.
 */
#include "platform/layout_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/node.h"
#include "platform/reflect.h"
#include "platform/ui_components.h"

namespace Platform {

namespace {
Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// Degrees into (−180, 180].
float NormaliseDegrees(double degrees) {
  // fmod keeps the sign and leaves d inside (−360, 360), so one correction is enough: 270 becomes
  // −90, and −180 becomes 180.
  double d = std::fmod(degrees, 360.0);
  if (d <= -180.0) d += 360.0;
  if (d > 180.0) d -= 360.0;
  return static_cast<float>(d);
}
}  // namespace

const Node* LayoutRect::LayoutParent() const {
  // Chain walks must use this function rather than Parent(), so that they all stop at the canvas
  // root.
  Node* parent = node_ ? node_->Parent() : nullptr;
  // A canvas root covers the screen whatever lies above it (the systems' canvas sits under
  // the engine root's node).
  if (parent && node_->HasKind(Node::kCanvasScaler) && CanvasRootOf(*node_) == node_)
    return nullptr;
  return parent;
}

Vec2 LayoutRect::ParentSize() const {
  const Node* parent = LayoutParent();
  return parent ? parent->Rect().RectSize() : Vec2{};
}

Vec2 LayoutRect::RectSize() const {
  // With a parent 800 wide, anchors 0.25 and 0.75 and a delta of −20, the width is 400 − 20 = 380.
  // Equal anchors, or no parent, leave just the delta.
  return Mul(ParentSize(), anchorMax_ - anchorMin_) + sizeDelta_;
}

void LayoutRect::SetRectSize(Vec2 size) { sizeDelta_ += size - RectSize(); }

Vec2 LayoutRect::AnchorReference() const {
  const Node* parent = LayoutParent();
  if (!parent) return {};
  const LayoutRect& p = parent->Rect();
  const Vec2 parentSize = p.RectSize();
  // For a parent 800 wide with pivot 0.5, anchors 0 and 1 and own pivot 0.25 give −400 + 200 =
  // −200.
  return p.LocalLowerLeft() + Mul(parentSize, Lerp(anchorMin_, anchorMax_, pivot_));
}

Vec2 LayoutRect::LocalPosition() const { return AnchorReference() + anchoredPosition_; }

void LayoutRect::SetLocalPosition(Vec2 p) { anchoredPosition_ = p - AnchorReference(); }

Affine2 LayoutRect::LocalMatrix() const {
  // The rightmost factor acts first: scale, then rotation about the pivot, then the move into the
  // parent's space.
  return Affine2::Translate(LocalPosition()) * Affine2::RotateDegrees(localRotation_) *
         Affine2::Scale({localScale_.x, localScale_.y});
}

Affine2 LayoutRect::LocalToWorld() const {
  const Node* parent = LayoutParent();
  if (!parent) return LocalMatrix();
  return parent->Rect().LocalToWorld() * LocalMatrix();
}

Vec2 LayoutRect::WorldPosition() const {
  const Node* parent = LayoutParent();
  const Vec2 local = LocalPosition();
  return parent ? parent->Rect().LocalToWorld().Apply(local) : local;
}

void LayoutRect::SetWorldPosition(Vec2 p) {
  const Node* parent = LayoutParent();
  if (!parent) {
    SetLocalPosition(p);
    return;
  }
  const Affine2 parentWorld = parent->Rect().LocalToWorld();
  if (!parentWorld.Invertible()) return;  // a flattened parent has no point for it
  SetLocalPosition(parentWorld.Inverse().Apply(p));
}

float LayoutRect::WorldRotation() const {
  double sum = localRotation_;
  // Only angles are added, in double; 170 under a parent at 30 gives 200, reported as −160.
  for (const Node* parent = LayoutParent(); parent; parent = parent->Rect().LayoutParent())
    sum += parent->Rect().localRotation_;
  return NormaliseDegrees(sum);
}

void LayoutRect::SetWorldRotation(float degrees) {
  const Node* parent = LayoutParent();
  const double parentRotation = parent ? parent->Rect().WorldRotation() : 0.0;
  localRotation_ = NormaliseDegrees(static_cast<double>(degrees) - parentRotation);
}

Vec2 LayoutRect::LossyScale() const {
  Vec2 s{localScale_.x, localScale_.y};
  for (const Node* parent = LayoutParent(); parent; parent = parent->Rect().LayoutParent()) {
    const Vec3 ps = parent->Rect().localScale_;
    s = Mul(s, {ps.x, ps.y});
  }
  return s;
}

std::array<Vec2, 4> LayoutRect::WorldCorners() const {
  const Affine2 m = LocalToWorld();
  const Vec2 ll = LocalLowerLeft();
  const Vec2 size = RectSize();
  return {m.Apply(ll), m.Apply({ll.x, ll.y + size.y}), m.Apply(ll + size),
          m.Apply({ll.x + size.x, ll.y})};
}

LayoutRect::Bounds LayoutRect::WorldBounds() const {
  const auto corners = WorldCorners();
  // Starting from a corner, not from zero, keeps the origin out of the box unless the rectangle
  // covers it.
  Bounds b{corners[0], corners[0]};
  for (const Vec2& p : corners) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  return b;
}

bool LayoutRect::ScreenToLocal(Vec2 screen, Vec2& local) const {
  const Affine2 m = LocalToWorld();
  if (!m.Invertible()) return false;
  local = m.Inverse().Apply(screen);
  return true;
}

bool LayoutRect::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  if (!ScreenToLocal(screen, local)) return false;
  const Vec2 ll = LocalLowerLeft();
  const Vec2 size = RectSize();
  // Testing in local space accounts for rotation and scale; the edges count as inside.
  return local.x >= ll.x && local.x <= ll.x + size.x && local.y >= ll.y && local.y <= ll.y + size.y;
}

void LayoutRect::Reflect(FieldVisitor& v) {
  v("anchorMin", anchorMin_);
  v("anchorMax", anchorMax_);
  v("pivot", pivot_);
  v("anchoredPosition", anchoredPosition_);
  v("sizeDelta", sizeDelta_);
  v("localScale", localScale_);
  v("rotation", localRotation_);
}

void LayoutRect::CopyValuesFrom(const LayoutRect& other) {
  // node_ is left out, so the target stays tied to its own node. A new stored field has to be
  // added here and in Reflect().
  anchorMin_ = other.anchorMin_;
  anchorMax_ = other.anchorMax_;
  pivot_ = other.pivot_;
  anchoredPosition_ = other.anchoredPosition_;
  sizeDelta_ = other.sizeDelta_;
  localScale_ = other.localScale_;
  localRotation_ = other.localRotation_;
}

}  // namespace Platform

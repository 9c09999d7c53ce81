#pragma once
// The layout rectangle every node has. y points up. The rectangle's size derives from the
// parent's size and the anchors; its pivot sits at the anchored position, measured from the
// anchor reference point (the anchors interpolated by the pivot) in the parent's rectangle.
// World space is screen pixels: the canvas root sits at the screen centre and scales layout
// units to pixels.
#include <array>

#include "platform/math.h"

namespace Platform {

class Node;
class FieldVisitor;

class LayoutRect {
 public:
  explicit LayoutRect(Node* node) : node_(node) {}

  Node* GetNode() const { return node_; }

  // Own values.
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  Vec3 LocalScale() const { return localScale_; }
  // Rotation about the screen axis, degrees, relative to the parent.
  float LocalRotation() const { return localRotation_; }

  void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  void SetPivot(Vec2 v) { pivot_ = v; }
  void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }
  void SetLocalScale(Vec3 v) { localScale_ = v; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }

  // Derived values.
  Vec2 RectSize() const;
  float Width() const { return RectSize().x; }
  float Height() const { return RectSize().y; }
  // Sets the size by adjusting the size delta, keeping anchors and anchored position.
  void SetRectSize(Vec2 size);
  // The pivot's place in the parent's space (relative to the parent's pivot).
  Vec2 LocalPosition() const;
  void SetLocalPosition(Vec2 p);
  // Maps this rectangle's space (origin at the pivot) to world space (screen pixels).
  Affine2 LocalToWorld() const;
  Affine2 LocalMatrix() const;
  Vec2 WorldPosition() const;
  void SetWorldPosition(Vec2 p);
  // Rotation about the screen axis in world space, degrees in (−180, 180].
  float WorldRotation() const;
  void SetWorldRotation(float degrees);
  // The product of the scales along the chain, per axis.
  Vec2 LossyScale() const;
  // Lower-left, upper-left, upper-right, lower-right, in world space.
  std::array<Vec2, 4> WorldCorners() const;
  // The smallest upright box around the world corners: lower-left and upper-right.
  struct Bounds {
    Vec2 min, max;
  };
  Bounds WorldBounds() const;
  // This rectangle's own area in its local space: lower-left corner and size.
  Vec2 LocalLowerLeft() const { return Mul(-pivot_, RectSize()); }
  // Screen point (pixels, y up) to a point in this rectangle's local space. False when the
  // rectangle is squashed flat (no inverse).
  bool ScreenToLocal(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  void Reflect(FieldVisitor& v);
  void CopyValuesFrom(const LayoutRect& other);

 private:
  // The parent whose space this rectangle is placed in; none for a canvas root.
  const Node* LayoutParent() const;
  Vec2 ParentSize() const;
  Vec2 AnchorReference() const;  // in the parent's space

  Node* node_;
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100.f, 100.f};
  Vec3 localScale_{1.f, 1.f, 1.f};
  float localRotation_ = 0.f;
};

}  // namespace Platform

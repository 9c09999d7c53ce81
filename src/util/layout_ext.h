#pragma once
// Positions, sizes and overlap tests of layout rectangles. Drag and drop, collision and
// landing decisions rest on these, so each one is the exact formula and nothing more.
//
// "The root" of a rectangle is the outermost canvas above it (Platform::CanvasRootOf); its
// local scale turns layout units into screen pixels and its anchored position is half the
// screen in pixels.
#include <vector>

#include "platform/layout_rect.h"
#include "platform/math.h"

namespace Halvane {

class LayoutRectExtensions {
 public:
  using Vec2 = Platform::Vec2;
  using LayoutRect = Platform::LayoutRect;
  using CenterRect = Platform::CenterRect;

  static Vec2 Pos(const LayoutRect& rt) { return rt.AnchoredPosition(); }
  static float X(const LayoutRect& rt) { return rt.AnchoredPosition().x; }
  static float Y(const LayoutRect& rt) { return rt.AnchoredPosition().y; }
  static void SetPos(LayoutRect& rt, Vec2 pos) { rt.SetAnchoredPosition(pos); }
  // (values[0], values[1]); a shorter array leaves the missing axes as they are.
  static void SetPos(LayoutRect& rt, const std::vector<float>& values);
  static void SetX(LayoutRect& rt, float x);
  static void AddPosX(LayoutRect& rt, float delta);

  // Moves by a screen-space delta (a drag), converted into the root's units.
  static void SetScaledPos(LayoutRect& rt, Vec2 delta);
  // The delta divided, per axis, by the root's local scale. An axis the root squashes to 0
  // gives 0 rather than an infinite move.
  static Vec2 GetScaledPos(const LayoutRect& rt, Vec2 delta);

  static float Width(const LayoutRect& rt) { return rt.Width(); }
  static float Height(const LayoutRect& rt) { return rt.Height(); }
  // With `shouldRound`, each side rounded to 2 decimals, halves to even.
  static Vec2 Size(const LayoutRect& rt, bool shouldRound);
  // Resizes about the pivot: anchors and the pivot point stay.
  static void SetSize(LayoutRect& rt, Vec2 newSize);
  // Shrinks (never grows) so that the larger side is at most maxSize, keeping the aspect.
  static void SetMaxSize(LayoutRect& rt, float maxSize);
  static Vec2 AnchorFromSize(const LayoutRect& rt, Vec2 anchor);

  static Vec2 Scale(const LayoutRect& rt);
  // Local scale := (x, y, 0).
  static void SetScale(LayoutRect& rt, float x, float y);
  static void SetScale(LayoutRect& rt, const std::vector<float>& values);

  // World rotation about the screen axis, degrees in [0, 360], a whole number (halves to even).
  static float Rotation(const LayoutRect& rt);
  static void SetRotation(LayoutRect& rt, float angle) { rt.SetWorldRotation(angle); }

  // (world x, world y, width, height): centre in pixels, size in layout units.
  static CenterRect RectWorldPos(const LayoutRect& rt);
  // The rectangle's place summed over its ancestors below the root, with its own size.
  static CenterRect RectAgainstRoot(const LayoutRect& rt);
  // The root's anchored position over its scale: half the root area, in root units.
  static Vec2 CenterRootPoint(const LayoutRect& rt);
  static Vec2 AnchoredPosFromRoot(const LayoutRect& rt, Vec2 anchorMultiplier, Vec2 offset);
  // Only rt's own anchored y counts; offsetPos.x is not used.
  static bool IsOutOfHeight(const LayoutRect& rt, Vec2 offsetPos);
  static bool IsOutOfWidth(const LayoutRect& rt);
};

class RectExt {
 public:
  // Centre-and-size rectangles overlap; edges that touch count.
  static bool Intersects(const Platform::CenterRect& r1, const Platform::CenterRect& r2);
};

}  // namespace Halvane

#pragma once
// Boxes of layout rectangles as collision, landing and drawing compare them: a centre and a
// full size. Touching edges overlap.
#include "platform/math.h"
#include "platform/node.h"
#include "platform/rect_transform.h"

namespace Halvane::Pretend {

struct RootBox {
  Platform::Vec2 centre;
  Platform::Vec2 size;

  bool Intersects(const RootBox& o) const {
    return centre.y + size.y / 2.f >= o.centre.y - o.size.y / 2.f &&
           centre.x + size.x / 2.f >= o.centre.x - o.size.x / 2.f &&
           centre.x - size.x / 2.f <= o.centre.x + o.size.x / 2.f &&
           centre.y - size.y / 2.f <= o.centre.y + o.size.y / 2.f;
  }
};

// The rectangle's anchored position summed with those of its ancestors below the top node,
// with its own size; scales are ignored.
inline RootBox BoxAgainstRoot(const Platform::RectTransform& rt) {
  Platform::Vec2 centre{};
  for (const Platform::Node* n = rt.GetNode(); n && n->Parent(); n = n->Parent()) {
    centre = centre + n->Rect().AnchoredPosition();
  }
  return {centre, rt.RectSize()};
}

// World position as centre, own size.
inline RootBox BoxInWorld(const Platform::RectTransform& rt) { return {rt.WorldPosition(), rt.RectSize()}; }

}  // namespace Halvane::Pretend

#pragma once
// Pointer movements come in screen pixels; layout positions are in the units of the root
// canvas, which the canvas scaler scales to pixels.
#include "platform/math.h"

namespace Platform {
class RectTransform;
}

namespace Halvane::UI {

// The root layout rectangle of `rt`'s hierarchy: its outermost canvas (or outermost ancestor).
Platform::RectTransform& RootOf(const Platform::RectTransform& rt);
// `delta` divided, per axis, by the local scale of `rt`'s root.
Platform::Vec2 ScaledByRoot(const Platform::RectTransform& rt, Platform::Vec2 delta);

}  // namespace Halvane::UI

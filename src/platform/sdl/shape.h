#pragma once
// Shapes the program draws itself, named by a sprite source "shape:<kind>[:<param>...]":
//   rect                 a filled rectangle
//   roundrect[:R]        a rounded rectangle, corner radius R sprite pixels (default a quarter
//                        of the shorter side)
//   pill                 a rounded rectangle with fully round ends
//   circle               an ellipse filling the sprite
//   ring[:T]             an elliptical outline, T pixels thick (default an eighth of the shorter
//   side) frame[:R[:T]]        a rounded-rectangle outline (slots, highlights) shadow[:R[:B]] a
//   soft rounded rectangle whose edge fades over B pixels (drop shadows) triangle pointing right
//   (play buttons, arrows; rotate the node for others) vgradient[:S]        opaque, white at the
//   top to grey S (0..1) at the bottom (backgrounds)
// Shapes are white with coverage in alpha, so an image's colour tints them.
#include <string>

#include "platform/math.h"
#include "platform/sprite.h"

namespace Platform::Sdl {

struct ShapeSpec {
  enum class Kind { Rect, RoundRect, Pill, Circle, Ring, Frame, Shadow, Triangle, VGradient };
  Kind kind = Kind::Rect;
  float radius = -1.f;     // sprite pixels; negative: the kind's default
  float thickness = -1.f;  // ring and frame line, shadow blur
  float shade = 0.8f;      // gradient bottom grey
};

// Parses the part after "shape:". False with a reason for an unknown kind or a bad number.
bool ParseShape(const std::string& text, ShapeSpec& spec, std::string* error);

// Draws the shape at `width` x `height` pixels for a sprite of native size `native`
// (parameters are in native pixels and scale with the picture).
PixelImage DrawShape(const ShapeSpec& spec, Vec2 native, int width, int height);

// The margin, in native pixels, that must not stretch when the sprite covers a rectangle of
// another shape (rounded corners stay round); zero for shapes that stretch whole.
float ShapeBorder(const ShapeSpec& spec, Vec2 native);

}  // namespace Platform::Sdl

/*
 * Turns the text of a shape source into a ShapeSpec, and a ShapeSpec into a picture or a stretch
 * margin. ParseShape leaves omitted parameters at their negative markers. DefaultRadius and
 * DefaultThickness resolve those from the sprite's shorter side, and ShapeBorder and DrawShape
 * both go through them, so the margin agrees with the corners drawn. DrawShape then takes the
 * signed distance from each pixel centre to the outline and turns it into alpha. Nothing is kept
 * between calls.
 */
#include "platform/sdl/shape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace Platform::Sdl {

namespace {

std::vector<std::string> SplitColons(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    // For the last part colon is npos, and substr cuts the oversized length at the end of the
    // text. Empty text still gives one empty part, so parts[0] exists for ParseShape.
    parts.push_back(text.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return parts;
}

bool ParseNumber(const std::string& text, float& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // from_chars also reads "inf" and "nan", hence isfinite; the test against end refuses trailing
  // text such as "8px". Negatives are refused because below zero means "use the default" in
  // ShapeSpec.
  return ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0.f;
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

float SmoothStep(float e0, float e1, float x) {
  // A shadow with zero blur gets here with equal edges: a hard step instead of a division by zero.
  if (e1 <= e0) return x < e0 ? 0.f : 1.f;
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.f - 2.f * t);
}

// Signed distances, negative inside; p is relative to the shape's centre.
float RoundRectDistance(Vec2 p, Vec2 half, float r) {
  // A radius beyond the shorter half extent would turn the straight sides negative.
  r = std::min({r, half.x, half.y});
  const float qx = std::abs(p.x) - (half.x - r);
  const float qy = std::abs(p.y) - (half.y - r);
  const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  // With half extents 50 x 20 and r = 10, the point (50, 0) has qx = 10 and qy = -10, giving 10 +
  // 0 - 10 = 0, on the edge; the centre gives 0 - 10 - 10 = -20.
  return outside + std::min(std::max(qx, qy), 0.f) - r;
}

float EllipseDistance(Vec2 p, Vec2 half) {
  if (half.x <= 0.f || half.y <= 0.f) return 1.f;
  // First-order distance estimate: exact for circles, close enough at the edge otherwise.
  const float k0 = std::hypot(p.x / half.x, p.y / half.y);
  const float k1 = std::hypot(p.x / (half.x * half.x), p.y / (half.y * half.y));
  // At the exact centre the estimate would be 0 / 0; the nearest edge is the shorter half extent
  // away.
  if (k1 <= 0.f) return -std::min(half.x, half.y);
  // For a circle of radius 10 and a point 12 from its centre: 1.2 * 0.2 / 0.12 = 2 pixels outside.
  return k0 * (k0 - 1.f) / k1;
}

// A triangle pointing right inside the half extents.
float TriangleDistance(Vec2 p, Vec2 half) {
  // Edges: the left side x = -half.x, and the two slanted sides meeting at (half.x, 0).
  const float left = -half.x - p.x;
  // The length of a slanted side; dividing by it makes the edge equations distances in pixels.
  const float len = std::hypot(2.f * half.x, half.y);
  const float top = (half.y * (p.x - half.x) + 2.f * half.x * p.y) / len;
  const float bottom = (half.y * (p.x - half.x) - 2.f * half.x * p.y) / len;
  // A point is inside only when it is inside all three edges, so the largest distance decides.
  return std::max({left, top, bottom});
}

float DefaultRadius(const ShapeSpec& s, float shorter) {
  switch (s.kind) {
    case ShapeSpec::Kind::Pill:
      return shorter / 2.f;
    case ShapeSpec::Kind::RoundRect:
    case ShapeSpec::Kind::Frame:
    case ShapeSpec::Kind::Shadow:
      return s.radius >= 0.f ? s.radius : shorter / 4.f;
    default:
      return 0.f;
  }
}

float DefaultThickness(const ShapeSpec& s, float shorter) {
  if (s.thickness >= 0.f) return s.thickness;
  switch (s.kind) {
    case ShapeSpec::Kind::Ring:
      return shorter / 8.f;
    case ShapeSpec::Kind::Frame:
      return shorter / 10.f;
    case ShapeSpec::Kind::Shadow:
      return shorter / 8.f;
    default:
      return 0.f;
  }
}

}  // namespace

bool ParseShape(const std::string& text, ShapeSpec& spec, std::string* error) {
  static const std::pair<const char*, ShapeSpec::Kind> kKinds[] = {
      {"rect", ShapeSpec::Kind::Rect},          {"roundrect", ShapeSpec::Kind::RoundRect},
      {"pill", ShapeSpec::Kind::Pill},          {"circle", ShapeSpec::Kind::Circle},
      {"ring", ShapeSpec::Kind::Ring},          {"frame", ShapeSpec::Kind::Frame},
      {"shadow", ShapeSpec::Kind::Shadow},      {"triangle", ShapeSpec::Kind::Triangle},
      {"vgradient", ShapeSpec::Kind::VGradient}};
  const auto parts = SplitColons(text);
  // Clears what an earlier parse left in spec, so omitted parameters take their defaults. The
  // reset also happens when parsing then fails.
  spec = ShapeSpec{};
  bool known = false;
  for (const auto& [name, kind] : kKinds)
    if (parts[0] == name) {
      spec.kind = kind;
      known = true;
    }
  if (!known) {
    if (error) *error = "unknown shape \"" + parts[0] + "\"";
    return false;
  }
  // Which numbers each kind takes, in order.
  std::vector<float*> slots;
  switch (spec.kind) {
    case ShapeSpec::Kind::RoundRect:
      slots = {&spec.radius};
      break;
    case ShapeSpec::Kind::Ring:
      slots = {&spec.thickness};
      break;
    case ShapeSpec::Kind::Frame:
    case ShapeSpec::Kind::Shadow:
      slots = {&spec.radius, &spec.thickness};
      break;
    case ShapeSpec::Kind::VGradient:
      slots = {&spec.shade};
      break;
    default:
      break;
  }
  // Fewer parameters are fine: "frame:8" sets the radius and leaves the thickness at its default.
  // An empty one is not a way to skip: "frame::3" fails in ParseNumber.
  if (parts.size() - 1 > slots.size()) {
    if (error)
      *error = "shape \"" + parts[0] + "\" takes " + std::to_string(slots.size()) + " parameters";
    return false;
  }
  for (std::size_t i = 1; i < parts.size(); ++i)
    if (!ParseNumber(parts[i], *slots[i - 1])) {
      if (error)
        *error = "shape \"" + text + "\": \"" + parts[i] + "\" is not a number of 0 or more";
      return false;
    }
  // A shade above 1 would push the gradient's grey past 255 in DrawShape.
  spec.shade = Clamp01(spec.shade);
  return true;
}

float ShapeBorder(const ShapeSpec& spec, Vec2 native) {
  const float shorter = std::min(native.x, native.y);
  const float r = DefaultRadius(spec, shorter);
  const float t = DefaultThickness(spec, shorter);
  float border = 0.f;
  switch (spec.kind) {
    case ShapeSpec::Kind::RoundRect:
    case ShapeSpec::Kind::Pill:
      border = r;
      break;
    case ShapeSpec::Kind::Frame:
      // Both the rounded corner and the line must fit in the margin to keep their shape.
      border = std::max(r, t);
      break;
    case ShapeSpec::Kind::Shadow:
      // The shadow's edge lies t inside the sprite and its fade reaches another t inwards, so the
      // corner starts after 2t.
      border = r + 2.f * t;
      break;
    default:
      return 0.f;
  }
  // Margins on opposite sides may meet but not overlap.
  return std::min(border, shorter / 2.f);
}

PixelImage DrawShape(const ShapeSpec& spec, Vec2 native, int width, int height) {
  PixelImage img;
  img.width = std::max(width, 1);
  img.height = std::max(height, 1);
  img.rgba.assign(static_cast<std::size_t>(img.width) * img.height * 4, 255);
  // Parameters are in native pixels; the picture may be drawn larger or smaller.
  const float k = native.x > 0.f && native.y > 0.f
                      ? std::min(img.width / native.x, img.height / native.y)
                      : 1.f;
  const Vec2 half{img.width / 2.f, img.height / 2.f};
  const float shorterNative = std::min(native.x, native.y);
  // The smaller of the two scales keeps corners round under uneven scaling: 40 x 40 drawn at 80 x
  // 60 gives k = 1.5, so a radius of 10 becomes 15.
  const float r = DefaultRadius(spec, shorterNative) * k;
  const float t = DefaultThickness(spec, shorterNative) * k;

  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const Vec2 p{x + 0.5f - half.x, half.y - (y + 0.5f)};  // y up, rows from the top
      float alpha = 1.f;
      std::uint8_t grey = 255;
      switch (spec.kind) {
        case ShapeSpec::Kind::Rect:
          break;
        case ShapeSpec::Kind::RoundRect:
        case ShapeSpec::Kind::Pill:
          // Coverage falls from 1 to 0 over the one pixel centred on the outline, which smooths
          // the edge.
          alpha = Clamp01(0.5f - RoundRectDistance(p, half, r));
          break;
        case ShapeSpec::Kind::Circle:
          alpha = Clamp01(0.5f - EllipseDistance(p, half));
          break;
        case ShapeSpec::Kind::Ring: {
          const float d = EllipseDistance(p, half);
          // The second factor cuts the hole: with t = 4 it is 0.5 at d = -4 and 0 from d = -4.5
          // inwards.
          alpha = Clamp01(0.5f - d) * Clamp01(0.5f + d + t);
          break;
        }
        case ShapeSpec::Kind::Frame: {
          const float d = RoundRectDistance(p, half, r);
          alpha = Clamp01(0.5f - d) * Clamp01(0.5f + d + t);
          break;
        }
        case ShapeSpec::Kind::Shadow: {
          // Inset by t so that the fade, which runs t to either side of this edge, reaches zero at
          // the sprite's straight sides instead of being cut off.
          const Vec2 inner{std::max(half.x - t, 0.f), std::max(half.y - t, 0.f)};
          alpha = 1.f - SmoothStep(-t, t, RoundRectDistance(p, inner, r));
          break;
        }
        case ShapeSpec::Kind::Triangle:
          alpha = Clamp01(0.5f - TriangleDistance(p, half));
          break;
        case ShapeSpec::Kind::VGradient: {
          const float f = (y + 0.5f) / img.height;
          // Sampled at row centres, so neither end is quite reached: 4 rows with shade 0.8 run
          // from 249 down to 210.
          grey = static_cast<std::uint8_t>(std::lround(255.f * (1.f - f * (1.f - spec.shade))));
          break;
        }
      }
      std::uint8_t* px = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
      // Colour is not multiplied by alpha, so even fully transparent pixels stay white.
      px[0] = px[1] = px[2] = grey;
      px[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.f));
    }
  }
  return img;
}

}  // namespace Platform::Sdl

/*
 * Supplies the arithmetic the layout is computed with: per-component vector operations and 2D
 * affine maps. Maps are chained by multiplication with the right-hand one acting first, so parent
 * * child carries a point from the child's space into the parent's. Equality is exact in every
 * component, with no tolerance for rounding.
 */
#pragma once
// Plain value types of the 2D layout: vectors, colours, rectangles and affine transforms.
#include <cmath>

namespace Platform {

struct Vec2 {
  float x = 0.f;
  float y = 0.f;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

// Per-component product and quotient.
constexpr Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
// Zero components in b are not checked for; the caller has to rule them out.
constexpr Vec2 Div(Vec2 a, Vec2 b) { return {a.x / b.x, a.y / b.y}; }
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

struct Vec3 {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr bool operator==(const Vec3&) const = default;
};

struct Color {
  float r = 1.f;
  float g = 1.f;
  float b = 1.f;
  float a = 1.f;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
};

// A rectangle by its centre and full size, as the overlap tests use it.
struct CenterRect {
  float x = 0.f;
  float y = 0.f;
  float w = 0.f;
  float h = 0.f;
  constexpr bool operator==(const CenterRect&) const = default;
};

// Column-major 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  // The defaults form the identity. The brace lists below fill these by position, so their order
  // must not change.
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

  static Affine2 Translate(Vec2 t) { return {1.f, 0.f, 0.f, 1.f, t.x, t.y}; }
  static Affine2 Scale(Vec2 s) { return {s.x, 0.f, 0.f, s.y, 0.f, 0.f}; }
  static Affine2 RotateDegrees(float deg) {
    // Positive angles turn counter-clockwise with y up: 90 takes (1, 0) to (0, 1), up to rounding.
    const double r = static_cast<double>(deg) * 3.14159265358979323846 / 180.0;
    const auto cs = static_cast<float>(std::cos(r));
    const auto sn = static_cast<float>(std::sin(r));
    return {cs, sn, -sn, cs, 0.f, 0.f};
  }
  Affine2 operator*(const Affine2& o) const {
    // The right-hand translation passes through this map's linear part: Scale({2, 2}) *
    // Translate({3, 0}) has tx 6, while the reverse order has tx 3.
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, as suits directions and offsets rather than points.
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float Determinant() const { return a * d - b * c; }
  // The finite test is needed because NaN also compares unequal to zero.
  bool Invertible() const { return Determinant() != 0.f && std::isfinite(Determinant()); }
  // Only valid when Invertible().
  Affine2 Inverse() const {
    const float det = Determinant();
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // Undoing p' = L*p + t gives a translation of −L⁻¹*t: for scale 2 and tx 6, ia is 0.5 and the
    // new tx is −3.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

}  // namespace Platform

/*
 * Moves one property between a scene component and the float array in a tween's holder. Reading
 * fills the holder from the component, and writing applies it back, mostly keeping components the
 * holder is too short to cover. DirectWrite names the component and kind, with which the tween
 * pool can do the same write without calling the target. The creators at the end find the
 * component on a node and wrap it, or return null when the requested data kind is not served.
 */
#include "tween/targets.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/node.h"
#include "platform/ui_components.h"
#include "tween/kinds.h"

namespace Halvane::Tween {

namespace {

using Platform::Color;
using Platform::Vec2;
using Platform::Vec3;

// A holder that is shorter than the property leaves the remaining components as they are.
float At(const TweenValues& values, std::size_t i, float otherwise) {
  return i < values.size() ? values[i] : otherwise;
}

void ReadColor(Color c, TweenValues& out) { out.assign({c.r, c.g, c.b, c.a}); }

// A colour holder is ordered r, g, b, a; one holding only {0.2, 0.4} changes r and g and keeps b
// and a.
Color WriteColor(Color c, const TweenValues& values) {
  return {At(values, 0, c.r), At(values, 1, c.g), At(values, 2, c.b), At(values, 3, c.a)};
}

// A fade holder keeps alpha at index 0, not at index 3 as a colour holder does: {0.5} turns (1, 0,
// 0, 1) into (1, 0, 0, 0.5).
Color WithAlpha(Color c, const TweenValues& values) {
  c.a = At(values, 0, c.a);
  return c;
}

// The choice is made at compile time: for a T that Target does not derive from, the make_unique
// branch is discarded, so its impossible pointer conversion is never compiled. Serve<TargetText,
// TweenMoveData> is therefore valid and returns null.
template <class Target, class T>
std::unique_ptr<ITweenTarget<T>> Serve(auto& component) {
  if constexpr (std::is_base_of_v<ITweenTarget<T>, Target>) {
    return std::make_unique<Target>(component);
  } else {
    return nullptr;
  }
}

}  // namespace

TweenMoveData& RectTargetBase::GetTargetData(TweenMoveData& data) {
  const Vec2 p = m_layoutRect->AnchoredPosition();
  data.TargetData.assign({p.x, p.y});
  return data;
}

void RectTargetBase::SetTargetData(const TweenMoveData& data) {
  // A full holder replaces both coordinates, so the current position need not be read.
  if (data.TargetData.size() >= 2) {
    m_layoutRect->SetAnchoredPosition({data.TargetData[0], data.TargetData[1]});
    return;
  }
  // With {5} on a rectangle at (1, 2), x comes from the holder and y from this read, giving (5,
  // 2).
  const Vec2 p = m_layoutRect->AnchoredPosition();
  m_layoutRect->SetAnchoredPosition({At(data.TargetData, 0, p.x), At(data.TargetData, 1, p.y)});
}

TweenRotationData& RectTargetBase::GetTargetData(TweenRotationData& data) {
  float degrees = m_layoutRect->WorldRotation();
  // One turn is added before rounding, so -90 reads as 270, while -0.3 becomes 359.7 and reads as
  // 360 rather than 0.
  if (degrees < 0.f) degrees += 360.f;
  // The default rounding mode sends halves to the even neighbour.
  data.TargetData.assign({std::nearbyint(degrees)});
  return data;
}

void RectTargetBase::SetTargetData(const TweenRotationData& data) {
  if (data.TargetData.empty()) return;
  m_layoutRect->SetWorldRotation(data.TargetData[0]);
}

TweenScaleData& RectTargetBase::GetTargetData(TweenScaleData& data) {
  const Vec3 s = m_layoutRect->LocalScale();
  data.TargetData.assign({s.x, s.y});
  return data;
}

void RectTargetBase::SetTargetData(const TweenScaleData& data) {
  const Vec3 s = m_layoutRect->LocalScale();
  m_layoutRect->SetLocalScale({At(data.TargetData, 0, s.x), At(data.TargetData, 1, s.y), 0.f});
}

// The holder argument only selects the overload. Its length is not checked here: CTween::Attach
// compares every segment's start with the lane count of the kind before it uses the pool.
DirectTarget RectTargetBase::DirectWrite(const TweenMoveData&) const {
  return {DirectKind::RectMove, m_layoutRect};
}

DirectTarget RectTargetBase::DirectWrite(const TweenRotationData&) const {
  return {DirectKind::RectRotation, m_layoutRect};
}

DirectTarget RectTargetBase::DirectWrite(const TweenScaleData&) const {
  return {DirectKind::RectScale, m_layoutRect};
}

TargetImage::TargetImage(Platform::Image& image) : RectTargetBase(image.Rect()), m_image(&image) {}

TweenFadeData& TargetImage::GetTargetData(TweenFadeData& data) {
  data.TargetData.assign({m_image->GetColor().a});
  return data;
}

void TargetImage::SetTargetData(const TweenFadeData& data) {
  // The colour is read again on each write, so a change made to r, g or b between two of these
  // writes survives the fade.
  m_image->SetColor(WithAlpha(m_image->GetColor(), data.TargetData));
}

TweenColorData& TargetImage::GetTargetData(TweenColorData& data) {
  ReadColor(m_image->GetColor(), data.TargetData);
  return data;
}

void TargetImage::SetTargetData(const TweenColorData& data) {
  m_image->SetColor(WriteColor(m_image->GetColor(), data.TargetData));
}

DirectTarget TargetImage::DirectWrite(const TweenFadeData&) const {
  // Handed over as a Graphic, just as TargetText does for this kind, so the kind does not tell an
  // image from a label.
  return {DirectKind::GraphicFade, static_cast<Platform::Graphic*>(m_image)};
}

DirectTarget TargetImage::DirectWrite(const TweenColorData&) const {
  return {DirectKind::GraphicColor, static_cast<Platform::Graphic*>(m_image)};
}

TweenFadeData& TargetGroupAlpha::GetTargetData(TweenFadeData& data) {
  data.TargetData.assign({m_groupAlpha->Alpha()});
  return data;
}

void TargetGroupAlpha::SetTargetData(const TweenFadeData& data) {
  // Returning before the flags are touched matters: an empty holder leaves input handling as it
  // was, too.
  if (data.TargetData.empty()) return;
  const float alpha = data.TargetData[0];
  // Both flags follow the alpha on every write here: 0.99 turns them off and 1 turns them on, so a
  // fade from 0 to 1 enables input only once it reaches the end value.
  m_groupAlpha->SetInteractable(alpha >= 1.f);
  m_groupAlpha->SetBlocksRaycasts(alpha >= 1.f);
  m_groupAlpha->SetAlpha(alpha);
}

DirectTarget TargetGroupAlpha::DirectWrite(const TweenFadeData&) const {
  return {DirectKind::GroupFade, m_groupAlpha};
}

// 2.5 gives "3", -2.5 gives "-3" and -0.4 gives "0", as an integer has no negative zero. The
// rounded value must fit in a long, otherwise the result of lround is unspecified.
std::string FormatWholeNumber(float value) {
  // Halves round away from zero, as a whole-number format does; a value that rounds to 0
  // shows no minus sign.
  const long rounded = std::lround(value);
  return std::to_string(rounded);
}

void TargetText::SetTargetData(const TweenNumberData& data) {
  if (data.TargetData.empty()) return;
  m_text->SetText(FormatWholeNumber(data.TargetData[0]));
}

TweenColorData& TargetText::GetTargetData(TweenColorData& data) {
  ReadColor(m_text->GetColor(), data.TargetData);
  return data;
}

void TargetText::SetTargetData(const TweenColorData& data) {
  m_text->SetColor(WriteColor(m_text->GetColor(), data.TargetData));
}

TweenFadeData& TargetText::GetTargetData(TweenFadeData& data) {
  data.TargetData.assign({m_text->GetColor().a});
  return data;
}

void TargetText::SetTargetData(const TweenFadeData& data) {
  m_text->SetColor(WithAlpha(m_text->GetColor(), data.TargetData));
}

DirectTarget TargetText::DirectWrite(const TweenColorData&) const {
  return {DirectKind::GraphicColor, static_cast<Platform::Graphic*>(m_text)};
}

DirectTarget TargetText::DirectWrite(const TweenFadeData&) const {
  return {DirectKind::GraphicFade, static_cast<Platform::Graphic*>(m_text)};
}

// A node without the component a target works on gets no target, like a kind of data the
// target does not serve.
template <class T>
std::unique_ptr<ITweenTarget<T>> CreateTargetImage(Platform::Node* go) {
  auto* image = go ? go->GetComponent<Platform::Image>() : nullptr;
  if (!image) return nullptr;
  return Serve<TargetImage, T>(*image);
}

template <class T>
std::unique_ptr<ITweenTarget<T>> CreateTargetGroupAlpha(Platform::Node* go) {
  // T is tested before the lookup because the code below may add a component; without this test,
  // asking for a move target would leave a CanvasGroup on the node and still return null.
  if (!go || !std::is_base_of_v<ITweenTarget<T>, TargetGroupAlpha>) return nullptr;
  auto* group = go->GetComponent<Platform::CanvasGroup>();
  // Unlike the image and text creators, this one supplies a missing component, so a node without a
  // group can still be faded.
  if (!group) group = go->AddComponent<Platform::CanvasGroup>();
  return Serve<TargetGroupAlpha, T>(*group);
}

template <class T>
std::unique_ptr<ITweenTarget<T>> CreateTargetLayoutRect(Platform::Node* go) {
  if (!go) return nullptr;
  // Rect() is used without a lookup or a null test, so only a null node or an unserved T ends in
  // null here.
  return Serve<TargetLayoutRect, T>(go->Rect());
}

template <class T>
std::unique_ptr<ITweenTarget<T>> CreateTargetText(Platform::Node* go) {
  auto* text = go ? go->GetComponent<Platform::Text>() : nullptr;
  if (!text) return nullptr;
  return Serve<TargetText, T>(*text);
}

// The creator bodies are visible only in this source file, while TweenTargetFactory<T> takes the
// address of all four wherever it is built. Every T therefore needs all four instantiated, even
// TweenAnimData, for which each returns null; a new data kind without a line below would fail to
// link.
#define HALVANE_TWEEN_TARGET_CREATORS(T)                                                \
  template std::unique_ptr<ITweenTarget<T>> CreateTargetImage<T>(Platform::Node*);      \
  template std::unique_ptr<ITweenTarget<T>> CreateTargetGroupAlpha<T>(Platform::Node*); \
  template std::unique_ptr<ITweenTarget<T>> CreateTargetLayoutRect<T>(Platform::Node*); \
  template std::unique_ptr<ITweenTarget<T>> CreateTargetText<T>(Platform::Node*);

HALVANE_TWEEN_TARGET_CREATORS(TweenMoveData)
HALVANE_TWEEN_TARGET_CREATORS(TweenRotationData)
HALVANE_TWEEN_TARGET_CREATORS(TweenScaleData)
HALVANE_TWEEN_TARGET_CREATORS(TweenFadeData)
HALVANE_TWEEN_TARGET_CREATORS(TweenColorData)
HALVANE_TWEEN_TARGET_CREATORS(TweenNumberData)
HALVANE_TWEEN_TARGET_CREATORS(TweenAnimData)
#undef HALVANE_TWEEN_TARGET_CREATORS

std::string TweenNodeName(Platform::Node* go) { return go ? go->Name() : std::string(); }

}  // namespace Halvane::Tween

#pragma once
// The platform's components of the 2D layout: images and text labels, group alpha, clipping,
// canvas scaling, buttons and the input-event relay.
#include <functional>
#include <string>
#include <vector>

#include "platform/actions.h"
#include "platform/input.h"
#include "platform/node.h"

namespace Platform {

struct Sprite;
class World;

// Something drawn from a rectangle: colour and whether it takes pointer hits.
class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // Invisible graphics (alpha 0) still catch touches while this is on.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  void Reflect(FieldVisitor& v) override;

 private:
  Color color_{};
  bool raycastTarget_ = true;
};

class Image : public Graphic {
 public:
  const Sprite* GetSprite() const { return sprite_; }
  void SetSprite(const Sprite* sprite) { sprite_ = sprite; }
  // Sizes the rectangle to the sprite's size (one layout unit per sprite pixel); no sprite
  // leaves the size as it is.
  void SetNativeSize();
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }
  // Where the picture shows inside a box of the rectangle's local space: the whole box, or,
  // keeping the sprite's aspect, the largest centred part of it with that aspect.
  void FitToSprite(Vec2& lowerLeft, Vec2& size) const;
  void Reflect(FieldVisitor& v) override;

 private:
  const Sprite* sprite_ = nullptr;
  bool preserveAspect_ = false;
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class Text : public Graphic {
 public:
  Text() { SetRaycastTarget(false); }
  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { alignment_ = a; }
  bool Bold() const { return bold_; }
  void Reflect(FieldVisitor& v) override;

 private:
  std::string text_;
  float fontSize_ = 40.f;
  TextAlignment alignment_ = TextAlignment::Center;
  bool bold_ = false;
};

// Alpha, interactivity and hit blocking for a whole subtree; groups multiply down the tree.
class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a; }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  void Reflect(FieldVisitor& v) override;

  // The product of the alphas of every enabled group on the node and its ancestors.
  static float EffectiveAlpha(const Node& node);
  // False when an enabled group on the node or an ancestor is not interactable.
  static bool EffectiveInteractable(const Node& node);
  // False when an enabled group on the node or an ancestor does not block raycasts.
  static bool EffectiveBlocksRaycasts(const Node& node);

 private:
  float alpha_ = 1.f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

// While enabled, children draw (and are hit) only inside this node's rectangle.
class RectMask : public Component {
 public:
  // False when an enabled mask on an ancestor (or the node) leaves the screen point outside.
  static bool PointVisible(const Node& node, Vec2 screen);
};

// Scales a canvas root to the screen. Rules by value: 0 match width or height, 1 expand
// (the whole reference area fits), 2 shrink (the reference area fills the screen).
class CanvasScaler : public Component {
 public:
  enum ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  Vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vec2 r) { referenceResolution_ = r; }
  int Mode() const { return mode_; }
  // Lays the canvas out again at once, so later code reads the new size.
  void SetMode(int mode);
  float MatchWidthOrHeightValue() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = m; }
  // Canvases draw in ascending sort order; equal orders keep their tree order.
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }
  float ScaleFactor(Vec2 screen) const;
  // Places the node as a canvas root covering the screen.
  void Apply(Vec2 screen);
  void Reflect(FieldVisitor& v) override;

 private:
  Vec2 referenceResolution_{1920.f, 1080.f};
  int mode_ = Expand;
  float match_ = 0.5f;
  int sortOrder_ = 0;
};

// The outermost ancestor with a canvas scaler (or the top node when there is none): the root
// of a layout rectangle.
Node* CanvasRootOf(Node& node);

// Calls `visit` for every node active in hierarchy, in the order they draw (back to front):
// canvas roots by sort order, each depth first.
void ForEachInDrawOrder(const World& world, const std::function<void(Node&)>& visit);

// What a renderer draws, in that order: every enabled image and text with the alpha of its
// node's groups. `enter` sees each node once, before its first graphic, and may skip them all
// (hidden by its groups or its masks).
void ForEachGraphicInDrawOrder(const World& world,
                               const std::function<bool(const Node&, float alpha)>& enter,
                               const std::function<void(const Image&, float alpha)>& image,
                               const std::function<void(const Text&, float alpha)>& text);

// A listener of the relay; `owner` and `method` make its identity, so the same handler is
// never registered twice.
struct RelayListener {
  const void* owner = nullptr;
  int method = 0;
  std::function<void(const PointerEventData&)> callback;
};

struct RelayEntry {
  PointerEventKind kind = PointerEventKind::Click;
  std::vector<RelayListener> listeners;
  std::vector<ActionBinding> bindings;  // from scene data
  void Reflect(FieldVisitor& v);
};

// The node's input-event relay: an ordered list of entries, kind to listeners.
class InputRelay : public Component, public PointerReceiver {
 public:
  std::vector<RelayEntry>& Entries() { return entries_; }
  RelayEntry* FindEntry(PointerEventKind kind);
  void OnPointerEvent(PointerEventKind kind, const PointerEventData& data) override;
  void Reflect(FieldVisitor& v) override;

 private:
  std::vector<RelayEntry> entries_;
};

// A click calls the configured actions and the code listeners, while interactable.
class Button : public Component, public PointerReceiver {
 public:
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  std::vector<ActionBinding>& OnClickBindings() { return onClick_; }
  void AddClickListener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
  }
  void OnPointerEvent(PointerEventKind kind, const PointerEventData& data) override;
  void Reflect(FieldVisitor& v) override;

 private:
  bool interactable_ = true;
  std::vector<ActionBinding> onClick_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace Platform

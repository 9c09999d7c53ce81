/*
 * Works out how the 2D components are laid out, drawn and clicked from their place in the node
 * tree. Group alpha, interactivity and masks are not cached: each question walks the parents
 * afresh. Drawing goes through ForEachGraphicInDrawOrder, which takes nodes from
 * ForEachInDrawOrder, where canvas roots become sorted layers. Pointer events enter through Button
 * and InputRelay, and the actions configured there end in ActionBinding::Invoke, which looks the
 * action up by name on its target.
 */
#include "platform/ui_components.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/node_script.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace Platform {

void Graphic::Reflect(FieldVisitor& v) {
  v("color", color_);
  v("raycastTarget", raycastTarget_);
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  Rect().SetRectSize(sprite_->size);
}

// The smaller ratio wins, so neither side overflows: a 50×50 sprite in a 200×100 box gets min(4,
// 2) = 2, shows at 100×100 and moves right by 50. The negated comparisons also turn away NaN
// sizes, leaving the box whole.
void Image::FitToSprite(Vec2& lowerLeft, Vec2& size) const {
  if (!sprite_ || !preserveAspect_ || !(sprite_->size.x > 0.f) || !(sprite_->size.y > 0.f)) return;
  const float fit = std::min(size.x / sprite_->size.x, size.y / sprite_->size.y);
  const Vec2 shown = sprite_->size * fit;
  lowerLeft = lowerLeft + (size - shown) / 2.f;
  size = shown;
}

void Image::Reflect(FieldVisitor& v) {
  // The base call comes along in each override; without it the visitor would miss colour and
  // raycastTarget.
  Graphic::Reflect(v);
  v("sprite", sprite_);
  v("preserveAspect", preserveAspect_);
}

void Text::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v("text", text_);
  v("fontSize", fontSize_);
  v("alignment", alignment_);
  v("bold", bold_);
}

void CanvasGroup::Reflect(FieldVisitor& v) {
  v("alpha", alpha_);
  v("interactable", interactable_);
  v("blocksRaycasts", blocksRaycasts_);
}

// Two nested groups of 0.5 give 0.25. The kind test passes over nodes without a group before any
// component is cast; a disabled group counts as 1.
float CanvasGroup::EffectiveAlpha(const Node& node) {
  float alpha = 1.f;
  for (const Node* n = &node; n; n = n->Parent())
    if (n->HasKind(Node::kCanvasGroup))
      for (const auto& c : n->Components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->Enabled())
          alpha *= g->alpha_;
  return alpha;
}

bool CanvasGroup::EffectiveInteractable(const Node& node) {
  for (const Node* n = &node; n; n = n->Parent())
    if (n->HasKind(Node::kCanvasGroup))
      for (const auto& c : n->Components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            g && g->Enabled() && !g->interactable_)
          return false;
  return true;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const Node& node) {
  for (const Node* n = &node; n; n = n->Parent())
    if (n->HasKind(Node::kCanvasGroup))
      for (const auto& c : n->Components())
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            g && g->Enabled() && !g->blocksRaycasts_)
          return false;
  return true;
}

// Starts at the parent, so a mask does not clip its own node. Nested masks must all contain the
// point.
bool RectMask::PointVisible(const Node& node, Vec2 screen) {
  for (const Node* n = node.Parent(); n; n = n->Parent())
    if (n->HasKind(Node::kRectMask))
      for (const auto& c : n->Components())
        if (auto* m = dynamic_cast<const RectMask*>(c.get()); m && m->Enabled())
          if (!n->Rect().ContainsScreenPoint(screen)) return false;
  return true;
}

// Without a world the mode is only stored. The other setters never lay out, so their values wait
// for the next Apply.
void CanvasScaler::SetMode(int mode) {
  mode_ = mode;
  // A scaler inside another canvas is no root: the world never lays it out, nor does this.
  World* world = GetWorld();
  if (world && CanvasRootOf(*GetNode()) == GetNode()) Apply(world->ScreenSize());
}

// For a 3840×1080 screen and a 1920×1080 reference the ratios are 2 and 1: Expand gives 1, Shrink
// 2, and a match of 0.5 gives 2^0.5, about 1.41. Blending logarithms lets a doubled width and a
// halved height cancel to 1. An unknown mode acts as Expand.
float CanvasScaler::ScaleFactor(Vec2 screen) const {
  if (referenceResolution_.x <= 0.f || referenceResolution_.y <= 0.f) return 1.f;
  const double rw = static_cast<double>(screen.x) / referenceResolution_.x;
  const double rh = static_cast<double>(screen.y) / referenceResolution_.y;
  switch (mode_) {
    case MatchWidthOrHeight: {
      const double lw = std::log2(rw), lh = std::log2(rh);
      return static_cast<float>(std::exp2(lw + (lh - lw) * match_));
    }
    case Shrink:
      return static_cast<float>(std::max(rw, rh));
    case Expand:
    default:
      return static_cast<float>(std::min(rw, rh));
  }
}

void CanvasScaler::Apply(Vec2 screen) {
  const float factor = ScaleFactor(screen);
  // A screen of zero size gives 0 or NaN here; the previous layout then stays, and the division
  // below is never by zero.
  if (!(factor > 0.f) || !std::isfinite(factor)) return;
  LayoutRect& rt = Rect();
  rt.SetAnchors({0.f, 0.f}, {0.f, 0.f});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetLocalRotation(0.f);
  rt.SetLocalScale({factor, factor, 1.f});
  // Size times scale must give the screen back: 3840×2160 at factor 2 is laid out as 1920×1080.
  rt.SetSizeDelta(screen / factor);
  rt.SetAnchoredPosition(screen / 2.f);
}

void CanvasScaler::Reflect(FieldVisitor& v) {
  v("referenceResolution", referenceResolution_);
  v("mode", mode_);
  v("matchWidthOrHeight", match_);
  v("sortOrder", sortOrder_);
}

namespace {
// False for a top node without a scaler, although CanvasRootOf returns that node.
bool IsCanvasRoot(Node& n) { return n.HasKind(Node::kCanvasScaler) && CanvasRootOf(n) == &n; }

// Depth first, leaving out canvas roots below `start` (they draw as layers of their own) and
// putting off the subtrees drawn on top.
void WalkSubtree(Node& node, bool isStart, const std::function<void(Node&)>& visit,
                 std::vector<Node*>& onTop) {
  // The node's own flag is enough, because the walk reaches it only through active parents.
  if (!node.ActiveSelf()) return;
  if (!isStart && IsCanvasRoot(node)) return;
  if (!isStart && node.DrawnOnTop()) {
    onTop.push_back(&node);
    return;
  }
  visit(node);
  for (const auto& c : node.Children()) WalkSubtree(*c, false, visit, onTop);
}

// The list grows while it is walked, hence the index. Passing true as isStart keeps a held node
// from being put off again, which would never end.
void WalkLayer(Node& root, const std::function<void(Node&)>& visit) {
  std::vector<Node*> onTop;
  WalkSubtree(root, true, visit, onTop);
  // One held inside another held one comes after it.
  for (std::size_t i = 0; i < onTop.size(); ++i) WalkSubtree(*onTop[i], true, visit, onTop);
}
}  // namespace

void ForEachInDrawOrder(const World& world, const std::function<void(Node&)>& visit) {
  struct Layer {
    Node* root;
    int order;
  };
  std::vector<Layer> layers;
  for (const auto& root : world.Roots()) {
    if (root->IsDestroying()) continue;
    // A root without a scaler still gets a layer, at order 0, so its plain nodes are drawn.
    layers.push_back(
        {root.get(), IsCanvasRoot(*root) ? root->GetComponent<CanvasScaler>()->SortOrder() : 0});
    root->VisitDepthFirst(false, [&layers, &root](Node& n) {
      if (&n != root.get() && IsCanvasRoot(n))
        layers.push_back({&n, n.GetComponent<CanvasScaler>()->SortOrder()});
    });
  }
  std::stable_sort(layers.begin(), layers.end(),
                   [](const Layer& a, const Layer& b) { return a.order < b.order; });
  for (const auto& layer : layers)
    if (layer.root->ActiveInHierarchy()) WalkLayer(*layer.root, visit);
}

// Alpha is worked out once per node, at its first enabled graphic; a node without one never
// reaches `enter`. A refusal skips only that node's graphics: its children are still visited and
// ask for themselves.
void ForEachGraphicInDrawOrder(const World& world,
                               const std::function<bool(const Node&, float alpha)>& enter,
                               const std::function<void(const Image&, float alpha)>& image,
                               const std::function<void(const Text&, float alpha)>& text) {
  ForEachInDrawOrder(world, [&](Node& node) {
    if (!node.HasKind(Node::kGraphic)) return;
    bool entered = false;
    float alpha = 1.f;
    for (const auto& c : node.Components()) {
      auto* graphic = dynamic_cast<const Graphic*>(c.get());
      if (!graphic || !graphic->Enabled()) continue;
      if (!entered) {
        entered = true;
        alpha = CanvasGroup::EffectiveAlpha(node);
        if (!enter(node, alpha)) return;
      }
      if (auto* i = dynamic_cast<const Image*>(graphic))
        image(*i, alpha);
      else if (auto* t = dynamic_cast<const Text*>(graphic))
        text(*t, alpha);
    }
  });
}

// Keeps overwriting the result on the way up, so the outermost scaler wins over nested ones.
Node* CanvasRootOf(Node& node) {
  Node* root = nullptr;
  for (Node* n = &node; n; n = n->Parent())
    if (n->HasKind(Node::kCanvasScaler)) root = n;
  return root ? root : node.Top();
}

void RelayEntry::Reflect(FieldVisitor& v) {
  v("kind", kind);
  v("bindings", bindings);
}

// Gives the first entry of the kind, while OnPointerEvent runs them all. The pointer is good only
// until the entry list changes.
RelayEntry* InputRelay::FindEntry(PointerEventKind kind) {
  for (auto& e : entries_)
    if (e.kind == kind) return &e;
  return nullptr;
}

// The index and the copies let a handler add entries or listeners during the call. Bindings are
// copied before the listeners run, so a change to this entry's bindings counts from the next
// event.
void InputRelay::OnPointerEvent(PointerEventKind kind, const PointerEventData& data) {
  if (!Enabled()) return;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].kind != kind) continue;
    // Listeners may subscribe others while we call them: walk a copy.
    const auto listeners = entries_[i].listeners;
    const auto bindings = entries_[i].bindings;
    for (const auto& l : listeners)
      if (l.callback) l.callback(data);
    for (const auto& b : bindings) b.Invoke();
  }
}

void InputRelay::Reflect(FieldVisitor& v) { v("entries", entries_); }

// Actions run before code listeners, the reverse of the relay. Both lists are copied first, so
// handlers may change them for the next click.
void Button::OnPointerEvent(PointerEventKind kind, const PointerEventData&) {
  if (kind != PointerEventKind::Click || !IsActiveAndEnabled() || !interactable_) return;
  if (!CanvasGroup::EffectiveInteractable(*GetNode())) return;
  const auto bindings = onClick_;
  const auto listeners = listeners_;
  for (const auto& b : bindings) b.Invoke();
  for (const auto& l : listeners) l();
}

void Button::Reflect(FieldVisitor& v) {
  v("interactable", interactable_);
  v("onClick", onClick_);
}

// A missing target or an unmatched name is logged and nothing runs, so a mistake in scene data
// does not stop the other bindings.
void ActionBinding::Invoke() const {
  if (!m_target) {
    Log::Error("button action \"" + m_action + "\" has no target");
    return;
  }
  ActionList list(m_action);
  m_target->Actions(list);
  if (!list.Found()) {
    Log::Error("no action \"" + m_action + "\" on " + m_target->GetNode()->Path());
    return;
  }
  list.Found()(m_argument);
}

void ActionBinding::Reflect(FieldVisitor& v) {
  v("target", m_target);
  v("action", m_action);
  v("text", m_argument.text);
  v("number", m_argument.number);
  v("object", m_argument.object);
}

}  // namespace Platform

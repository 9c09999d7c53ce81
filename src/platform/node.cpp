/*
 * Moves nodes between owners and keeps the world informed. Going under another parent is a
 * release, which hands back a unique_ptr, followed by InsertChildAt, which links the parent and
 * attaches the subtree if its world differs. Attaching sets the world pointer through the whole
 * subtree, lays out its canvases and then awakes it if it is active. The world hears of a change
 * before the list or flag is touched, and AwakeTree runs once the new state is in place.
 */
#include "platform/node.h"

#include <algorithm>
#include <cassert>

#include "platform/node_script.h"
#include "platform/ui_components.h"
#include "platform/world.h"

namespace Platform {

World* Component::GetWorld() const { return owner_ ? owner_->GetWorld() : nullptr; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Called while enabled_ still holds the old value; components that are not scripts skip it.
  if (script_ && owner_ && owner_->GetWorld()) owner_->GetWorld()->UpdateStateChanging();
  enabled_ = enabled;
  OnEnabledChanged();
  if (enabled && owner_ && owner_->GetWorld() && owner_->ActiveInHierarchy())
    owner_->GetWorld()->AwakeTree(*owner_);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->ActiveInHierarchy();
}

NodeHandle::NodeHandle(Node* node) : node_(node) {
  // The token is a weak reference to the node's liveness_ member, so it expires when the node is
  // deleted.
  if (node) token_ = node->liveness_;
}

Node* NodeHandle::Get() const {
  // The token is tested before node_ is dereferenced, because node_ dangles once the node is
  // deleted. A node marked as destroying but still in memory also gives null.
  if (!node_ || token_.expired()) return nullptr;
  return node_->destroying_ ? nullptr : node_;
}

Node::Node(std::string name) : name_(std::move(name)), rect_(this) {}

Node::~Node() {
  // Children go before their parent's components, as they were made after them.
  children_.clear();
  components_.clear();
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  InsertChildAt(std::move(child), children_.size());
  return raw;
}

Node* Node::CreateChild(std::string name) {
  return AddChild(std::make_unique<Node>(std::move(name)));
}

void Node::InsertChildAt(std::unique_ptr<Node> child, std::size_t index) {
  Node* raw = child.get();
  // A null `world_` means a detached tree, which has nobody to notify.
  if (world_) world_->TreeChanging();
  raw->parent_ = this;
  children_.insert(
      children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())),
      std::move(child));
  // Comes last because attaching asks ActiveInHierarchy, which climbs the parent link set above. A
  // node already in the same world skips layout and AwakeTree.
  if (raw->world_ != world_) raw->AttachToWorld(world_);
}

std::unique_ptr<Node> Node::ReleaseChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::unique_ptr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  if (world_) world_->TreeChanging();
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  // Only the parent link is cleared: world_ stays set, so a move within one world is not taken for
  // an arrival. Detach clears it itself.
  owned->parent_ = nullptr;
  return owned;
}

std::unique_ptr<Node> Node::Detach() {
  if (parent_) {
    auto owned = parent_->ReleaseChild(this);
    // `owned` keeps this node alive while its own method goes on running.
    AttachToWorld(nullptr);
    return owned;
  }
  if (world_) {
    auto owned = world_->ReleaseRoot(this);
    AttachToWorld(nullptr);
    return owned;
  }
  return nullptr;
}

void Node::SetParent(Node* newParent, bool keepWorld) {
  // The same parent still counts as a move: the node goes to the end of its siblings.
  if (newParent == parent_) {
    SetAsLastSibling();
    return;
  }
  for (Node* n = newParent; n; n = n->parent_)
    if (n == this) return;            // a node cannot go under itself
  if (!newParent && !world_) return;  // a top node of no world would have no owner
  // These depend on the ancestors, so they are read before the node leaves its old parent.
  const Vec2 worldPosition = rect_.WorldPosition();
  const float worldRotation = rect_.WorldRotation();
  const Vec2 lossy = rect_.LossyScale();
  World* world = world_;

  std::unique_ptr<Node> owned;
  if (parent_) {
    owned = parent_->ReleaseChild(this);
  } else if (world_) {
    owned = world_->ReleaseRoot(this);
  }
  assert(owned && "SetParent on a node that nobody owns");
  if (!owned) return;
  if (newParent) {
    newParent->InsertChildAt(std::move(owned), newParent->children_.size());
  } else if (world) {
    world->AddRoot(std::move(owned));
  }

  if (keepWorld) {
    Vec2 parentLossy{1.f, 1.f};
    if (parent_) parentLossy = parent_->rect_.LossyScale();
    const Vec3 oldScale = rect_.LocalScale();
    // Local scale is the old overall scale divided by the new parent's: 2 under a parent of 4
    // becomes 0.5. A parent scale of zero cannot be divided by, so that axis keeps its local
    // value, as z does.
    rect_.SetLocalScale({parentLossy.x != 0.f ? lossy.x / parentLossy.x : oldScale.x,
                         parentLossy.y != 0.f ? lossy.y / parentLossy.y : oldScale.y, oldScale.z});
    rect_.SetWorldRotation(worldRotation);
    rect_.SetWorldPosition(worldPosition);
  }
}

std::size_t Node::SiblingIndex() const {
  if (parent_) {
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return i;
  } else if (world_) {
    return world_->RootIndex(this);
  }
  return 0;
}

void Node::SetSiblingIndex(std::size_t index) {
  if (!parent_) {
    if (world_) world_->SetRootIndex(this, index);
    return;
  }
  // ReleaseChild nulls parent_, so it is kept here and put back at the end.
  Node* parent = parent_;
  auto owned = parent->ReleaseChild(this);
  // The index counts the siblings left after removal: in A B C D, moving B to 2 gives A C B D.
  // Larger values are clamped to the end.
  parent->children_.insert(parent->children_.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                           index, parent->children_.size())),
                           std::move(owned));
  parent_ = parent;
}

// The cast gives the largest size_t, which the clamp for a child turns into the end of the list.
void Node::SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

Node* Node::Top() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

std::string Node::Path() const {
  std::string path = name_;
  for (const Node* n = parent_; n; n = n->parent_) path = n->name_ + "/" + path;
  return path;
}

Node* Node::Find(const std::string& relativePath) {
  Node* current = this;
  std::size_t start = 0;
  // `<=` admits a start just past a trailing slash, where substr gives an empty part. Empty parts
  // are skipped, so "Panel/" finds Panel and an empty path finds this node.
  while (current && start <= relativePath.size()) {
    const std::size_t slash = relativePath.find('/', start);
    const std::string part =
        relativePath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      Node* next = nullptr;
      // The first child of that name is taken with no backtracking: if two are called "Panel", the
      // second is not searched.
      for (const auto& c : current->children_)
        if (c->name_ == part) {
          next = c.get();
          break;
        }
      current = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return current;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (active_ == active) return;
  if (world_) world_->UpdateStateChanging();
  active_ = active;
  if (active && world_ && ActiveInHierarchy()) world_->AwakeTree(*this);
}

Component* Node::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  // The casts accept derived classes too, and one component may set several bits.
  if (dynamic_cast<CanvasScaler*>(raw)) kinds_ |= kCanvasScaler;
  if (dynamic_cast<CanvasGroup*>(raw)) kinds_ |= kCanvasGroup;
  if (dynamic_cast<RectMask*>(raw)) kinds_ |= kRectMask;
  if (dynamic_cast<Graphic*>(raw)) kinds_ |= kGraphic;
  if (dynamic_cast<NodeScript*>(raw)) {
    kinds_ |= kScript;
    raw->script_ = true;
    if (world_) world_->TreeChanging();
  }
  components_.push_back(std::move(component));
  // The component is already in the list here, so the world finds it when it walks the node.
  if (world_ && ActiveInHierarchy()) world_->AwakeTree(*this);
  return raw;
}

void Node::Destroy() {
  if (destroying_) return;
  if (world_) {
    world_->QueueDestroy(this);
    return;
  }
  // A top node outside any world is left alone, as its holder owns it. After a release here the
  // node is gone, so nothing may follow that touches a member.
  if (parent_) parent_->ReleaseChild(this);  // the returned owner deletes this node
}

void Node::SetWorldRecursive(World* world) {
  world_ = world;
  for (auto& c : children_) c->SetWorldRecursive(world);
}

void Node::AttachToWorld(World* world) {
  SetWorldRecursive(world);
  if (!world) return;
  // Laid out before anything awakes, so that Awake reads the canvas size.
  world->LayoutCanvasesIn(*this);
  if (ActiveInHierarchy()) world->AwakeTree(*this);
}

template <class N, class F>
void Node::Walk(N& node, bool includeInactive, const F& visit) {
  // The visit comes before the child loop starts, so it may add children to the node it is given.
  // It must not change the child list of an ancestor within the walk, whose loop is still running.
  visit(node);
  for (const auto& c : node.children_) {
    if (!includeInactive && !c->active_) continue;
    Walk(static_cast<N&>(*c), includeInactive, visit);
  }
}

void Node::VisitDepthFirst(bool includeInactive,
                           const std::function<void(const Node&)>& visit) const {
  // Walk looks only at the own flag of each child, so the ancestors of the starting node are
  // checked once here.
  if (!includeInactive && !ActiveInHierarchy()) return;
  Walk(*this, includeInactive, visit);
}

void Node::VisitDepthFirst(bool includeInactive, const std::function<void(Node&)>& visit) {
  if (!includeInactive && !ActiveInHierarchy()) return;
  Walk(*this, includeInactive, visit);
}

}  // namespace Platform

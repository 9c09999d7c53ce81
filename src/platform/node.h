#pragma once
// The scene graph: nodes, their layout rectangles and their components.
// A node owns its children and components; every other pointer is a plain non-owning one,
// valid for the life of the scene. Destruction is deferred to the end of the frame.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/layout_rect.h"
#include "platform/reflect.h"

namespace Platform {

class World;
class NodeScript;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Node* GetNode() const { return owner_; }
  LayoutRect& Rect() const;
  World* GetWorld() const;

  // A disabled component keeps its data but takes no part: a script gets no callbacks,
  // a graphic is not drawn or hit, a mask does not clip.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on a node that is active in its hierarchy.
  bool IsActiveAndEnabled() const;

  // The configured fields, for the scene loader, cloning and content checks.
  virtual void Reflect(FieldVisitor&) {}

 protected:
  virtual void OnEnabledChanged() {}

 private:
  friend class Node;
  friend class World;
  Node* owner_ = nullptr;
  bool enabled_ = true;
  bool script_ = false;  // a NodeScript: the world lists it for the frame's updates
};

// A weak view of a node that can tell when the node has been destroyed.
class NodeHandle {
 public:
  NodeHandle() = default;
  explicit NodeHandle(Node* node);
  Node* Get() const;  // null once the node is gone
  bool Alive() const { return Get() != nullptr; }

 private:
  Node* node_ = nullptr;
  std::weak_ptr<int> token_;
};

class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Hierarchy. Children are ordered; later siblings draw on top.
  Node* Parent() const { return parent_; }
  std::size_t ChildCount() const { return children_.size(); }
  Node* Child(std::size_t index) const { return children_[index].get(); }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  Node* AddChild(std::unique_ptr<Node> child);
  Node* CreateChild(std::string name);
  // Moves this node under `newParent` (last sibling). With `keepWorld` the node keeps its
  // position, rotation and scale on screen; otherwise its local layout values.
  // A null parent makes it a root of its world.
  void SetParent(Node* newParent, bool keepWorld);
  // Takes this node out of its parent (or its world); the caller owns it.
  std::unique_ptr<Node> Detach();
  std::size_t SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // The outermost ancestor (or this node).
  Node* Top();
  // Path of names from the top node, joined with '/'.
  std::string Path() const;
  // A descendant by a relative path of names ("Panel/Button"); null when there is none.
  Node* Find(const std::string& relativePath);

  // Own flag versus effective state (every ancestor active too).
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Drawn, and so hit, after everything else of its canvas layer, as an object held in a
  // finger is; it keeps its place in the tree.
  bool DrawnOnTop() const { return drawnOnTop_; }
  void SetDrawnOnTop(bool onTop) { drawnOnTop_ = onTop; }

  LayoutRect& Rect() { return rect_; }
  const LayoutRect& Rect() const { return rect_; }

  // Components, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // The kinds of component the frame looks for on every node, noted as they are added (a
  // component stays until its node goes), so that walks up and down the tree skip the
  // nodes without one instead of asking each component what it is.
  enum Kind : unsigned {
    kCanvasScaler = 1u,
    kCanvasGroup = 2u,
    kRectMask = 4u,
    kGraphic = 8u,
    kScript = 16u
  };
  bool HasKind(Kind kind) const { return (kinds_ & kind) != 0; }
  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // First component that is a T ("is a"), on this node only.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this node first, children in sibling order. Without `includeInactive`,
  // nodes that are not active in hierarchy are skipped with their subtrees.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitDepthFirst(includeInactive, [&out](const Node& n) {
      for (const auto& c : n.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    });
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitDepthFirst(includeInactive, [&found](const Node& n) {
      if (!found) found = n.GetComponent<T>();
    });
    return found;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }

  // The world this node lives in; null for detached trees (templates, clones in the making).
  World* GetWorld() const { return world_; }
  // Deferred to the end of the frame when the node is in a world; at once otherwise.
  void Destroy();
  bool IsDestroying() const { return destroying_; }
  NodeHandle Handle() { return NodeHandle(this); }

  void VisitDepthFirst(bool includeInactive, const std::function<void(const Node&)>& visit) const;
  void VisitDepthFirst(bool includeInactive, const std::function<void(Node&)>& visit);

 private:
  friend class World;
  friend class NodeHandle;
  void AttachToWorld(World* world);
  void SetWorldRecursive(World* world);
  template <class N, class F>
  static void Walk(N& node, bool includeInactive, const F& visit);
  void InsertChildAt(std::unique_ptr<Node> child, std::size_t index);
  std::unique_ptr<Node> ReleaseChild(Node* child);

  std::string name_;
  bool active_ = true;
  bool destroying_ = false;
  bool drawnOnTop_ = false;
  unsigned kinds_ = 0;
  Node* parent_ = nullptr;
  World* world_ = nullptr;
  LayoutRect rect_;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
};

inline LayoutRect& Component::Rect() const { return owner_->Rect(); }

// Reference fields of configured data: a node, its layout rectangle or a component (or any
// interface a component implements) on it.
template <class T>
class ReferenceFieldOf final : public ReferenceField {
 public:
  explicit ReferenceFieldOf(T*& target) : target_(target) {}
  Node* CurrentNode() const override {
    if (!target_) return nullptr;
    if constexpr (std::is_same_v<T, Node>) {
      return target_;
    } else if constexpr (std::is_same_v<T, LayoutRect>) {
      return target_->GetNode();
    } else if constexpr (std::is_base_of_v<Component, T>) {
      return target_->GetNode();
    } else {
      auto* component = dynamic_cast<Component*>(target_);
      return component ? component->GetNode() : nullptr;
    }
  }
  bool AssignFromNode(Node* node) override {
    if (!node) {
      target_ = nullptr;
      return true;
    }
    if constexpr (std::is_same_v<T, Node>) {
      target_ = node;
    } else if constexpr (std::is_same_v<T, LayoutRect>) {
      target_ = &node->Rect();
    } else {
      target_ = node->GetComponent<T>();
    }
    return target_ != nullptr;
  }
  const char* TargetTypeName() const override { return typeid(T).name(); }
  Component* CurrentComponent() const override {
    if constexpr (std::is_same_v<T, Node> || std::is_same_v<T, LayoutRect>) {
      return nullptr;
    } else if constexpr (std::is_base_of_v<Component, T>) {
      return target_;
    } else {
      return dynamic_cast<Component*>(target_);
    }
  }
  bool AssignComponent(Component* component) override {
    if constexpr (std::is_same_v<T, Node> || std::is_same_v<T, LayoutRect>) {
      (void)component;
      return false;
    } else {
      T* typed = dynamic_cast<T*>(component);
      if (!typed) return false;
      target_ = typed;
      return true;
    }
  }

 private:
  T*& target_;
};

}  // namespace Platform

/*
 * Copies a node subtree in two passes. CopyStructure first builds the new nodes and components,
 * noting each source/copy pair in Remap and in the pair list. CloneTree then runs Reflect on each
 * source component with a FieldCapture that fills the tape, and on its counterpart with a
 * FieldApply that drains it. Fields have to wait for the second pass because a reference may lead
 * to a node that comes later in the tree. A failure in either pass discards the whole copy.
 */
#include "platform/clone.h"

#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/type_registry.h"

namespace Platform {

namespace {

// The copy reads the source's fields into a tape of values in visiting order, then plays the
// tape into the new component, whose Reflect visits the same fields in the same order.
struct RefValue {
  // Holds the source's own targets, not yet mapped to the copy. A set component decides the
  // reference, the node counts only without one, and both null means an empty reference.
  Node* node = nullptr;
  Component* component = nullptr;
};
// Carries the element count so that replay can give Reflect the size before the elements are
// visited. An array of three ints visited through Int takes five slots: ArrayMark{3}, three int32
// values, EndMark.
struct ArrayMark {
  std::size_t size = 0;
};
struct ObjectMark {};
// Closes arrays and objects alike, so replay does not tell the two endings apart.
struct EndMark {};
using Slot =
    std::variant<bool, std::int32_t, std::int64_t, float, double, std::string, Vec2, Vec3, Color,
                 RefValue, const NodeTemplate*, const Sprite*, ArrayMark, ObjectMark, EndMark>;
using Tape = std::vector<Slot>;

class FieldCapture final : public FieldVisitor {
 public:
  explicit FieldCapture(Tape& tape) : tape_(tape) {}

  bool IsLoading() const override { return false; }
  void Bool(const char*, bool& v) override { Put(v); }
  void Int(const char*, std::int32_t& v) override { Put(v); }
  void Int64(const char*, std::int64_t& v) override { Put(v); }
  void Float(const char*, float& v) override { Put(v); }
  void Double(const char*, double& v) override { Put(v); }
  void String(const char*, std::string& v) override { Put(v); }
  void Vector2(const char*, Vec2& v) override { Put(v); }
  void Vector3(const char*, Vec3& v) override { Put(v); }
  void Colour(const char*, Color& v) override { Put(v); }
  void Reference(const char*, ReferenceField& field) override {
    Put(RefValue{field.CurrentNode(), field.CurrentComponent()});
  }
  void Template(const char*, const NodeTemplate*& v) override { Put(v); }
  void SpriteRef(const char*, const Sprite*& v) override { Put(v); }
  bool BeginArray(const char*, std::size_t& size) override {
    Put(ArrayMark{size});
    return true;
  }
  void EndArray() override { Put(EndMark{}); }
  bool BeginObject(const char*) override {
    Put(ObjectMark{});
    return true;
  }
  void EndObject() override { Put(EndMark{}); }

 private:
  // Names the variant alternative by T itself instead of leaving it to conversion, because
  // FieldApply::Next later tests for exactly that type.
  template <class T>
  void Put(const T& value) {
    tape_.emplace_back(std::in_place_type<T>, value);
  }
  Tape& tape_;
};

// Maps source addresses to their copies. The copies are held by plain pointer, which stays valid
// while the owning unique_ptr is moved into its parent.
struct Remap {
  std::unordered_map<const Node*, Node*> nodes;
  std::unordered_map<const Component*, Component*> components;

  // Null is never a key, so it comes back as null, just as a node from outside the subtree comes
  // back unchanged.
  Node* MapNode(Node* n) const {
    const auto found = nodes.find(n);
    return found == nodes.end() ? n : found->second;
  }
  Component* MapComponent(Component* c) const {
    const auto found = components.find(c);
    return found == components.end() ? c : found->second;
  }
};

class FieldApply final : public FieldVisitor {
 public:
  FieldApply(const Tape& tape, const Remap& remap) : tape_(tape), remap_(remap) {}

  // False when the fields were not visited as they were captured.
  bool Intact() const { return intact_ && at_ == tape_.size(); }

  bool IsLoading() const override { return true; }
  void Bool(const char*, bool& v) override { Next(v); }
  void Int(const char*, std::int32_t& v) override { Next(v); }
  void Int64(const char*, std::int64_t& v) override { Next(v); }
  void Float(const char*, float& v) override { Next(v); }
  void Double(const char*, double& v) override { Next(v); }
  void String(const char*, std::string& v) override { Next(v); }
  void Vector2(const char*, Vec2& v) override { Next(v); }
  void Vector3(const char*, Vec3& v) override { Next(v); }
  void Colour(const char*, Color& v) override { Next(v); }
  void Reference(const char*, ReferenceField& field) override {
    RefValue ref;
    if (!Next(ref)) return;
    // A target that the field refuses counts as a failed replay, so the clone fails rather than
    // keeping a half-set reference.
    if (ref.component) {
      if (!field.AssignComponent(remap_.MapComponent(ref.component))) intact_ = false;
    } else if (!field.AssignFromNode(ref.node ? remap_.MapNode(ref.node) : nullptr)) {
      intact_ = false;
    }
  }
  void Template(const char*, const NodeTemplate*& v) override { Next(v); }
  void SpriteRef(const char*, const Sprite*& v) override { Next(v); }
  bool BeginArray(const char*, std::size_t& size) override {
    ArrayMark mark;
    if (!Next(mark)) return false;
    size = mark.size;
    return true;
  }
  void EndArray() override { Skip<EndMark>(); }
  bool BeginObject(const char*) override { return Skip<ObjectMark>(); }
  void EndObject() override { Skip<EndMark>(); }

 private:
  // Consumes one slot if it holds exactly a T. On a mismatch or at the tape's end, out keeps its
  // value, the position stays, and intact_ goes false for good, so later calls fail too. Values
  // left over are caught by Intact: four of five slots read leaves at_ at 4, not 5.
  template <class T>
  bool Next(T& out) {
    if (!intact_ || at_ >= tape_.size() || !std::holds_alternative<T>(tape_[at_])) {
      intact_ = false;
      return false;
    }
    out = std::get<T>(tape_[at_++]);
    return true;
  }
  template <class T>
  bool Skip() {
    T mark;
    return Next(mark);
  }

  const Tape& tape_;
  const Remap& remap_;
  std::size_t at_ = 0;
  bool intact_ = true;
};

using ComponentPairs = std::vector<std::pair<Component*, Component*>>;

// Visits a node before its children and keeps their order. When it returns null, remap and pairs
// may still point at destroyed copies, so the caller must not use them.
std::unique_ptr<Node> CopyStructure(const Node& source, const TypeRegistry& registry, Remap& remap,
                                    ComponentPairs& pairs, std::string& error) {
  auto copy = std::make_unique<Node>(source.Name());
  copy->SetActive(source.ActiveSelf());
  copy->Rect().CopyValuesFrom(source.Rect());
  remap.nodes[&source] = copy.get();
  for (const auto& component : source.Components()) {
    const std::string* type = registry.NameOf(*component);
    if (!type) {
      error = "cannot copy " + source.Path() + ": component type " +
              ReadableTypeName(typeid(*component).name()) + " is not registered";
      return nullptr;
    }
    // The registry must make the same type it named: the SoundSource cast below and the replay of
    // the fields both rely on it.
    Component* made = copy->AddComponent(registry.Create(*type));
    made->SetEnabled(component->Enabled());
    // A clip is configured by name only; the copy takes the resolved clip along.
    if (const auto* sound = dynamic_cast<const SoundSource*>(component.get()))
      static_cast<SoundSource*>(made)->SetClip(sound->Clip());
    remap.components[component.get()] = made;
    pairs.emplace_back(component.get(), made);
  }
  for (const auto& child : source.Children()) {
    auto childCopy = CopyStructure(*child, registry, remap, pairs, error);
    if (!childCopy) return nullptr;
    copy->AddChild(std::move(childCopy));
  }
  return copy;
}

}  // namespace

std::unique_ptr<Node> CloneTree(const Node& source, const TypeRegistry& registry,
                                std::string* error) {
  std::string why;
  Remap remap;
  ComponentPairs pairs;
  auto copy = CopyStructure(source, registry, remap, pairs, why);
  if (copy) {
    // Every node and component of the copy exists now, so references can be re-pointed.
    Tape tape;
    for (auto [from, to] : pairs) {
      // The tape is emptied for each component, since a new FieldApply starts at slot 0 and Intact
      // expects its end to match.
      tape.clear();
      FieldCapture capture(tape);
      from->Reflect(capture);  // reads only
      FieldApply apply(tape, remap);
      to->Reflect(apply);
      if (!apply.Intact()) {
        why = "cannot copy the fields of " + ReadableTypeName(typeid(*from).name()) + " on " +
              from->GetNode()->Path();
        // Destroys every copied component, leaving the remaining `to` pointers dangling, so the
        // loop has to end here.
        copy.reset();
        break;
      }
    }
  }
  if (copy) return copy;
  if (error) {
    *error = why;
  } else {
    Log::Error(why);
  }
  return nullptr;
}

std::unique_ptr<Node> CloneTree(const Node& source, std::string* error) {
  return CloneTree(source, TypeRegistry::Global(), error);
}

}  // namespace Platform

#pragma once
// Reflection of configured fields. A class lists its fields once in Reflect(FieldVisitor&);
// the scene loader, cloning, the JSON records of the persisters and content checks all
// walk that one list.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"

namespace Platform {

class Node;
class Component;
class NodeTemplate;
struct Sprite;
class FieldVisitor;

// A field that points at something in the scene graph (a node, its layout rectangle or one
// of its components). The visitor sees it through this type-erased view.
class ReferenceField {
 public:
  virtual ~ReferenceField() = default;
  // The node the current value lives on, or null when the field is empty.
  virtual Node* CurrentNode() const = 0;
  // Points the field at the matching target on `node` (null clears it). False when the node
  // has no target of the field's type.
  virtual bool AssignFromNode(Node* node) = 0;
  virtual const char* TargetTypeName() const = 0;
  // The component the value is, for fields that hold one (null for nodes and rectangles).
  // Cloning and "path:Type" references need the exact component, not the first of its kind.
  virtual Component* CurrentComponent() const { return nullptr; }
  // Points the field at `component`; false when it is not of the field's type.
  virtual bool AssignComponent(Component* /*component*/) { return false; }
};

template <class T>
class ReferenceFieldOf;  // defined in platform/node.h

template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) {
  t.Reflect(v);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  // True for visitors that write into the fields (loaders), false for those that read them.
  virtual bool IsLoading() const = 0;

  // Primitive kinds. A loader leaves a field unchanged when its data holds no such member.
  virtual void Bool(const char* name, bool& value) = 0;
  virtual void Int(const char* name, std::int32_t& value) = 0;
  virtual void Int64(const char* name, std::int64_t& value) = 0;
  virtual void Float(const char* name, float& value) = 0;
  virtual void Double(const char* name, double& value) = 0;
  virtual void String(const char* name, std::string& value) = 0;
  virtual void Vector2(const char* name, Vec2& value) = 0;
  virtual void Vector3(const char* name, Vec3& value) = 0;
  virtual void Colour(const char* name, Color& value) = 0;
  virtual void Reference(const char* name, ReferenceField& field) = 0;
  virtual void Template(const char* name, const NodeTemplate*& value) = 0;
  virtual void SpriteRef(const char* name, const Sprite*& value) = 0;

  // Structure. A loader sets `size` from its data; a writer reads it. False skips the member.
  // Elements of an array are visited with a null name.
  virtual bool BeginArray(const char* name, std::size_t& size) = 0;
  virtual void EndArray() = 0;
  virtual bool BeginObject(const char* name) = 0;
  virtual void EndObject() = 0;

  template <class T>
  void operator()(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      Bool(name, value);
    } else if constexpr (std::is_enum_v<T>) {
      auto raw = static_cast<std::int32_t>(value);
      Int(name, raw);
      value = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      Int(name, value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      Int64(name, value);
    } else if constexpr (std::is_same_v<T, float>) {
      Float(name, value);
    } else if constexpr (std::is_same_v<T, double>) {
      Double(name, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      String(name, value);
    } else if constexpr (std::is_same_v<T, Vec2>) {
      Vector2(name, value);
    } else if constexpr (std::is_same_v<T, Vec3>) {
      Vector3(name, value);
    } else if constexpr (std::is_same_v<T, Color>) {
      Colour(name, value);
    } else if constexpr (std::is_same_v<T, const NodeTemplate*>) {
      Template(name, value);
    } else if constexpr (std::is_same_v<T, const Sprite*>) {
      SpriteRef(name, value);
    } else if constexpr (std::is_pointer_v<T>) {
      ReferenceFieldOf<std::remove_pointer_t<T>> field(value);
      Reference(name, field);
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
      std::size_t size = value.size();
      if (!BeginArray(name, size)) return;
      value.resize(size);
      for (std::size_t i = 0; i < size; ++i) {
        bool element = value[i];
        Bool(nullptr, element);
        value[i] = element;
      }
      EndArray();
    } else if constexpr (IsVector<T>::value) {
      std::size_t size = value.size();
      if (!BeginArray(name, size)) return;
      value.resize(size);
      for (auto& element : value) (*this)(nullptr, element);
      EndArray();
    } else if constexpr (IsSharedPtr<T>::value) {
      if (!BeginObject(name)) return;
      if (!value) value = std::make_shared<typename T::element_type>();
      value->Reflect(*this);
      EndObject();
    } else if constexpr (Reflectable<T>) {
      if (!BeginObject(name)) return;
      value.Reflect(*this);
      EndObject();
    } else {
      static_assert(sizeof(T) == 0, "field type has no reflection");
    }
  }
};

}  // namespace Platform

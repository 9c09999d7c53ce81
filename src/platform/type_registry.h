#pragma once
// Component types by name: what scene data writes in "type", what cloning uses to make a
// component of the same kind. Each layer registers its own types with one explicit call.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/node.h"

namespace Platform {

class TypeRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  // Whether a component is of the registered type or derives from it.
  using IsA = bool (*)(const Component&);

  // The program's one registry.
  static TypeRegistry& Global();

  template <class T>
  bool Register(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    return Register(
        name, typeid(T), [] { return std::make_unique<T>(); },
        [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  }
  // Registering the same type under the same name again is harmless; a name or a type that
  // is already taken by another is refused with an error line.
  bool Register(const std::string& name, std::type_index type, Factory factory, IsA isA);

  bool Has(const std::string& name) const { return byName_.count(name) != 0; }
  // A new component of the named type; null when the name is unknown.
  std::unique_ptr<Component> Create(const std::string& name) const;
  // The registered name of a component's exact type; null when the type is unknown.
  const std::string* NameOf(std::type_index type) const;
  const std::string* NameOf(const Component& component) const { return NameOf(typeid(component)); }
  // True when `component` is of the named type or derives from it (false for unknown names).
  bool IsOfType(const Component& component, const std::string& name) const;
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::type_index type;
    Factory factory;
    IsA isA;
  };
  std::unordered_map<std::string, Entry> byName_;
  std::unordered_map<std::type_index, std::string> byType_;
};

// "Image", "Text", "CanvasGroup", "RectMask", "CanvasScaler", "Button", "InputRelay",
// "SoundSource".
void RegisterPlatformTypes(TypeRegistry& registry);

// A readable name of a C++ type, for messages.
std::string ReadableTypeName(const char* mangled);

}  // namespace Platform

/*
 * Ties component names to C++ types both ways, for making a component from its name and for
 * finding the name of an existing one. Registration fills two maps together: name to factory and
 * type test, type to name. Lookups read a single map and report an unknown key as null or false,
 * without adding it.
 */
#include "platform/type_registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/ui_components.h"

namespace Platform {

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

// Both maps are checked before either is written, so a refusal leaves them in step. Repeating a
// pair keeps the first factory; Image as "Picture" after "Image" passes the name check but fails
// on the type.
bool TypeRegistry::Register(const std::string& name, std::type_index type, Factory factory,
                            IsA isA) {
  const auto named = byName_.find(name);
  const auto typed = byType_.find(type);
  if (named != byName_.end() && named->second.type == type) return true;
  if (named != byName_.end()) {
    Log::Error("component type name \"" + name + "\" is already registered for another type");
    return false;
  }
  if (typed != byType_.end()) {
    Log::Error("component type \"" + name + "\" is already registered as \"" + typed->second +
               "\"");
    return false;
  }
  byName_.emplace(name, Entry{type, std::move(factory), isA});
  byType_.emplace(type, name);
  return true;
}

std::unique_ptr<Component> TypeRegistry::Create(const std::string& name) const {
  const auto found = byName_.find(name);
  if (found == byName_.end()) return nullptr;
  return found->second.factory();
}

// The pointer leads into the map and survives later registrations, since no entry is erased.
const std::string* TypeRegistry::NameOf(std::type_index type) const {
  const auto found = byType_.find(type);
  return found == byType_.end() ? nullptr : &found->second;
}

bool TypeRegistry::IsOfType(const Component& component, const std::string& name) const {
  const auto found = byName_.find(name);
  return found != byName_.end() && found->second.isA(component);
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> names;
  names.reserve(byName_.size());
  for (const auto& [name, entry] : byName_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

void RegisterPlatformTypes(TypeRegistry& registry) {
  registry.Register<Image>("Image");
  registry.Register<Text>("Text");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<RectMask>("RectMask");
  registry.Register<CanvasScaler>("CanvasScaler");
  registry.Register<Button>("Button");
  registry.Register<InputRelay>("InputRelay");
  registry.Register<SoundSource>("SoundSource");
}

std::string ReadableTypeName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  // Messages are for content authors: the class name is enough.
  if (name.find('<') == std::string::npos) {
    // "Platform::Image" has its last colons at 8, so 10 characters go. With template arguments
    // they could lie inside the brackets, so such names stay whole.
    if (const auto colons = name.rfind("::"); colons != std::string::npos)
      name.erase(0, colons + 2);
  }
  return name;
}

}  // namespace Platform

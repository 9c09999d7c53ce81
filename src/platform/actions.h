#pragma once
// Named actions of node scripts, bound from scene data: a button or an input-relay entry calls
// a script's action by name, with an optional argument (text, number or scene object).
#include <functional>
#include <string>

#include "platform/node.h"

namespace Platform {

struct ActionArgument {
  std::string text;
  float number = 0.f;
  Node* object = nullptr;
};

// Handed to a script's Actions(); the script lists what it offers. Only the action being
// looked for is kept.
class ActionList {
 public:
  explicit ActionList(const std::string& wanted) : wanted_(wanted) {}

  void Add(const char* name, std::function<void()> fn) {
    if (wanted_ == name) found_ = [fn = std::move(fn)](const ActionArgument&) { fn(); };
  }
  void Add(const char* name, std::function<void(const std::string&)> fn) {
    if (wanted_ == name) found_ = [fn = std::move(fn)](const ActionArgument& a) { fn(a.text); };
  }
  void Add(const char* name, std::function<void(float)> fn) {
    if (wanted_ == name) found_ = [fn = std::move(fn)](const ActionArgument& a) { fn(a.number); };
  }
  // The argument is a scene object: the node itself, its layout rectangle or a component of it.
  template <class T>
  void Add(const char* name, std::function<void(T*)> fn) {
    if (wanted_ != name) return;
    found_ = [fn = std::move(fn)](const ActionArgument& a) {
      T* target = nullptr;
      ReferenceFieldOf<T> field(target);
      if (a.object) field.AssignFromNode(a.object);
      fn(target);
    };
  }

  const std::function<void(const ActionArgument&)>& Found() const { return found_; }

 private:
  const std::string& wanted_;
  std::function<void(const ActionArgument&)> found_;
};

class NodeScript;

// One configured call: target script, action name, argument.
struct ActionBinding {
  NodeScript* m_target = nullptr;
  std::string m_action;
  ActionArgument m_argument;

  // Calls the action; a missing target or unknown action is logged and ignored.
  void Invoke() const;
  void Reflect(FieldVisitor& v);
};

}  // namespace Platform

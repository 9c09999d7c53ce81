/*
 * Provides a record and three scripts whose members are plain public data, so tests can compare
 * them directly. Reflect passes the fields to a visitor under the names the JSON uses, and Actions
 * offers functions that a button can call by name. RegisterTestTypes has to run before content
 * using these types is loaded.
 */
#pragma once
// Scripts with one field of every configured kind, for the scene loader and cloning tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/node_script.h"
#include "platform/type_registry.h"
#include "platform/ui_components.h"

namespace SceneTest {

using namespace Platform;

enum class Mode { Walk = 0, Run = 1, Fly = 2 };

// Not a script, so it needs no registration: Holder contains it directly, in a list and behind a
// shared pointer, and its own Reflect describes the inside.
struct Step {
  float m_duration = 0.f;
  std::string m_name;
  Image* m_target = nullptr;
  void Reflect(FieldVisitor& v) {
    v("m_duration", m_duration);
    v("m_name", m_name);
    v("m_target", m_target);
  }
};

// Counts its callbacks, to tell awoken scripts from detached ones.
class Probe : public NodeScript {
 public:
  int awakes = 0;
  int starts = 0;
  std::string m_id;
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
  void Reflect(FieldVisitor& v) override { v("m_id", m_id); }
};

class Holder : public NodeScript {
 public:
  bool m_flag = false;
  int m_count = 0;
  float m_speed = 0.f;
  std::string m_id;
  Mode m_mode = Mode::Walk;
  Vec2 m_offset;
  Vec3 m_scale{1.f, 1.f, 1.f};
  Color m_tint;
  Node* m_node = nullptr;
  LayoutRect* m_rect = nullptr;
  Image* m_image = nullptr;
  Probe* m_probe = nullptr;
  NodeScript* m_script = nullptr;
  std::vector<Text*> m_labels;
  std::vector<int> m_numbers;
  Step m_step;
  std::vector<Step> m_steps;
  std::shared_ptr<Step> m_shared;
  const NodeTemplate* m_template = nullptr;
  const Sprite* m_sprite = nullptr;

  // A field left out here keeps its default and its JSON key is reported as unknown, so new
  // members need a line.
  void Reflect(FieldVisitor& v) override {
    v("m_flag", m_flag);
    v("m_count", m_count);
    v("m_speed", m_speed);
    v("m_id", m_id);
    v("m_mode", m_mode);
    v("m_offset", m_offset);
    v("m_scale", m_scale);
    v("m_tint", m_tint);
    v("m_node", m_node);
    v("m_rect", m_rect);
    v("m_image", m_image);
    v("m_probe", m_probe);
    v("m_script", m_script);
    v("m_labels", m_labels);
    v("m_numbers", m_numbers);
    v("m_step", m_step);
    v("m_steps", m_steps);
    v("m_shared", m_shared);
    v("m_template", m_template);
    v("m_sprite", m_sprite);
  }
};

// Offers actions for buttons and relays to call.
class Counter : public NodeScript {
 public:
  float total = 0.f;
  std::string said;
  Node* picked = nullptr;
  void Actions(ActionList& list) override {
    // The std::function spells out the argument type, which a bare lambda would not show to a
    // template. The lambdas capture this, so the list must not be called after the Counter is
    // gone.
    list.Add("Add", std::function<void(float)>([this](float n) { total += n; }));
    list.Add("Say",
             std::function<void(const std::string&)>([this](const std::string& t) { said = t; }));
    list.Add("Pick", std::function<void(Node*)>([this](Node* n) { picked = n; }));
  }
};

inline void RegisterTestTypes(TypeRegistry& registry) {
  // Brings in the types the scenes name besides these scripts, such as Image and Text.
  RegisterPlatformTypes(registry);
  registry.Register<Probe>("Probe");
  registry.Register<Holder>("Holder");
  registry.Register<Counter>("Counter");
}

}  // namespace SceneTest

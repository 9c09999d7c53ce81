#pragma once
// Pretend scenes from JSON for tests: a boot scene with the engine root, the persisters and
// the pretend system, and scenes written by each test. Test behaviours note what they hear in
// one shared log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine.h"
#include "platform/type_registry.h"
#include "platform/world.h"
#include "pretend/component.h"
#include "pretend/game_controller.h"
#include "pretend/pretend_types.h"
#include "pretend/ptd_object.h"
#include "support/framework/scene_world.h"
#include "tween/tween_scripts.h"

namespace PretendTest {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

inline const char* ScopeName(Halvane::Pretend::EventScope scope) {
  switch (scope) {
    case Halvane::Pretend::EventScope::Internal:
      return "internal";
    case Halvane::Pretend::EventScope::Global:
      return "global";
    case Halvane::Pretend::EventScope::Sibling:
      return "sibling";
  }
  return "?";
}

// Notes its lifecycle ("awake a", "init a 0", "loaded a", "start a", "update a" once) and, while
// active, every event that reaches it and matches one of its receivers (any receiver when
// there are none): "a hears open internal".
class Rec : public Halvane::Pretend::PtdComponentActive,
            public Halvane::Pretend::IUpdateableComponent {
 public:
  void OnAwakeGame() override { Log().push_back("awake " + m_label); }
  void InitComponent(Halvane::Core::ISceneStarter* starter,
                     Halvane::Pretend::IGameController* controller) override {
    PtdComponentActive::InitComponent(starter, controller);
    Log().push_back("init " + m_label + " " + ComponentId());
  }
  void OnLoaded() override {
    PtdComponentActive::OnLoaded();
    Log().push_back("loaded " + m_label);
  }
  void OnStartGame() override { Log().push_back("start " + m_label); }
  void Reinit() override {
    PtdComponentActive::Reinit();
    ++reinits;
  }
  void UpdateComponent(float) override {
    if (updates++ == 0) Log().push_back("update " + m_label);
  }
  bool OnReceiveEvent(const Halvane::Pretend::BaseSenderEv& ev,
                      Halvane::Pretend::EventScope scope) override {
    if (PtdComponentActive::OnReceiveEvent(ev, scope)) return true;
    if (!IsActive()) return false;
    bool heard = m_receivers.empty();
    for (const auto& r : m_receivers) heard = heard || r.Matches(ev, scope, false);
    if (!heard) return false;
    Log().push_back(m_label + " hears " + ev.m_eventId + " " + ScopeName(scope));
    if (onHear) onHear(ev);
    return true;
  }
  void ListReceivers(Halvane::Pretend::Listening& out) const override {
    PtdComponentActive::ListReceivers(out);
    out.Add(m_receivers);
    if (m_receivers.empty()) out.everyEvent = true;
  }
  void Reflect(Platform::FieldVisitor& v) override {
    PtdComponentActive::Reflect(v);
    v("m_label", m_label);
    v("m_receivers", m_receivers);
  }
  using PtdComponentActive::BroadcastEvent;

  std::string m_label;
  std::vector<Halvane::Pretend::BaseReceiverEv> m_receivers;
  std::function<void(const Halvane::Pretend::BaseSenderEv&)> onHear;
  int updates = 0;
  int reinits = 0;
};

// A boot scene with the systems, then the scenes the test writes.
class PretendScenes {
 public:
  explicit PretendScenes(const std::vector<std::string>& scenes) {
    Log().clear();
    Halvane::Pretend::RegisterPretendTypes(world.Registry());
    world.Registry().Register<Rec>("Rec");
    Halvane::Tween::RegisterTweenTypes(world.Registry());
    std::string build = R"({"scenes": ["Boot")";
    for (const auto& s : scenes) build += ", \"" + s + "\"";
    world.WriteContent("build.json", build + "]}");
    world.WriteContent("templates/systems/persisters.json", R"({"name": "Persisters",
        "components": [{"type": "GamePersisters"}],
        "children": [{"name": "Ptd", "components": [{"type": "PtdPersister"}]}]})");
    world.WriteContent("templates/systems/ptd.json",
                       R"({"name": "Ptd", "components": [{"type": "PtdSystem"}]})");
    world.WriteContent("scenes/Boot.json", R"([{"name": "Root", "components": [
        {"type": "HalvaneEngine", "m_systemTemplates": ["systems/persisters", "systems/ptd"]}]}])");
  }

  // A pretend scene: a canvas with a starter, a game controller for `screenId`, a screen-fit
  // controller and the main screen holding `objects` (JSON nodes, comma separated).
  void WriteScene(const std::string& name, const std::string& screenId, const std::string& objects,
                  int scalerMode = 1) {
    world.WriteContent("scenes/" + name + ".json",
                       R"([{"name": "Canvas", "components": [
        {"type": "CanvasScaler", "mode": )" +
                           std::to_string(scalerMode) +
                           R"(}, {"type": "RectMask", "enabled": false}],
      "children": [
        {"name": "Starter", "components": [{"type": "SceneStarter", "m_sceneControllerObjs": ["Canvas/Game", "Canvas/Fit"]}]},
        {"name": "Game", "components": [{"type": "PtdGameController", "m_screenId": ")" +
                           screenId + R"(",
            "m_mainScreen": "Canvas/Main", "m_objectRoot": "Canvas/Main", "m_layerGroup": "Canvas/Main"}]},
        {"name": "Fit", "components": [{"type": "PtdScreenController", "m_mainScaler": "Canvas", "m_mainMask": "Canvas"}]},
        {"name": "Main", "rect": {"sizeDelta": [1920, 1080]}, "children": [)" +
                           objects + "]}]}]");
  }

  // Starts the program and loads `scene`, running its first frame.
  bool Open(const std::string& scene) {
    if (!started_) {
      if (!world.Start()) return false;
      world.World().SetScreenSize(screen);
      started_ = true;
    }
    world.World().LoadScene(scene);
    world.Frames(1);  // the load happens at the end of this frame
    world.Frames(1);  // the scene starts and runs its first frame
    return Controller() != nullptr;
  }

  Halvane::Pretend::PtdGameController* Controller() const {
    auto all = world.World().FindAll<Halvane::Pretend::PtdGameController>(true);
    return all.empty() ? nullptr : all.front();
  }
  Halvane::Pretend::PtdObject* Object(const std::string& id) const {
    return Controller() ? Controller()->GetObjectById(id) : nullptr;
  }
  // The first test behaviour with this label.
  Rec* Behaviour(const std::string& label) const {
    for (Rec* r : world.World().FindAll<Rec>(true))
      if (r->m_label == label) return r;
    return nullptr;
  }
  Platform::Node* Find(const std::string& path) const { return world.World().Find(path); }

  mutable TestSupport::SceneWorld world;
  Platform::Vec2 screen{1920.f, 1080.f};  // set before the first Open

 private:
  bool started_ = false;
};

}  // namespace PretendTest

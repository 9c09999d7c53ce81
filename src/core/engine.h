#pragma once
// The root of the program's global state: one node script in the first scene that creates the
// global systems from templates, drives their lifecycle and owns the global message bus.
#include <string>
#include <vector>

#include "core/messenger.h"
#include "platform/node_script.h"

namespace Platform {
class NodeTemplate;
}

namespace Halvane::Core {

class HalvaneEngine;

// A global system: a node script on a template the engine root instantiates.
class ISystem {
 public:
  virtual ~ISystem() = default;
  // Right after its template is instantiated; touches only the system and its own children.
  virtual void InitSystem() = 0;
  // After every system is initialised; the place to look up other systems.
  virtual void StartSystem(HalvaneEngine* gameEngine) = 0;
  virtual void UpdateSystem(float dt) = 0;
  virtual void OnChangeScene(int index) = 0;
};

class HalvaneEngine : public Platform::NodeScript {
 public:
  ~HalvaneEngine() override;

  // The one engine root of the process; null before the first one is created.
  static HalvaneEngine* Instance() { return s_instance; }

  template <class T>
  T* GetSystem() const {
    for (ISystem* system : m_systems)
      if (auto* found = dynamic_cast<T*>(system)) return found;
    return nullptr;
  }
  const std::vector<ISystem*>& Systems() const { return m_systems; }

  void AddGlobalObserver(Generic::IObserver<>* observer) {
    m_globalMessenger.AddObserver(observer);
  }
  void RemoveGlobalObserver(Generic::IObserver<>* observer) {
    m_globalMessenger.RemoveObserver(observer);
  }
  template <class T>
  void BroadcastGlobalEvent(const T& ev) {
    m_globalMessenger.BroadcastMessage<T>(ev);
  }

  // Hands a link to the platform's opener, which refuses anything but web links.
  static void OpenURLiOS(const std::string& url);

  void Awake() override;
  void Update(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<const Platform::NodeTemplate*> m_systemTemplates;

 private:
  void InitSystems();
  void StartSystems();
  void ChangeScene(int index);

  static HalvaneEngine* s_instance;
  std::vector<ISystem*> m_systems;
  Generic::CMessenger m_globalMessenger;
  bool m_running = false;
};

}  // namespace Halvane::Core

#pragma once
// Every scene's start-up: collects the scene controllers on the listed nodes, initialises all,
// starts all, then ticks them every frame.
#include <vector>

#include "platform/node_script.h"

namespace Halvane::Core {

class HalvaneEngine;
class ISceneController;

class ISceneStarter {
 public:
  virtual ~ISceneStarter() = default;
  // The engine root; null in a scene started without one.
  virtual HalvaneEngine* Engine() const = 0;

  template <class T>
  T* GetController() const {
    for (ISceneController* controller : Controllers())
      if (auto* found = dynamic_cast<T*>(controller)) return found;
    return nullptr;
  }

 protected:
  virtual const std::vector<ISceneController*>& Controllers() const = 0;
};

class ISceneController {
 public:
  virtual ~ISceneController() = default;
  virtual void InitSceneController(ISceneStarter* sceneStarter) = 0;
  virtual void StartSceneController(ISceneStarter* sceneStarter) = 0;
  virtual void UpdateSceneController(float dt) = 0;
};

class SceneStarter : public Platform::NodeScript, public ISceneStarter {
 public:
  HalvaneEngine* Engine() const override { return m_engine; }

  void Start() override;
  void Update(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<Platform::Node*> m_sceneControllerObjs;

 protected:
  const std::vector<ISceneController*>& Controllers() const override { return m_controllers; }

 private:
  std::vector<ISceneController*> m_controllers;  // without duplicates, in list order
  HalvaneEngine* m_engine = nullptr;
  bool m_started = false;
};

}  // namespace Halvane::Core

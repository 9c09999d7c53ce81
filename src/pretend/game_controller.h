#pragma once
// The scene controller of every pretend-play scene: finds the scene's objects and sets them up
// in a fixed order, owns the id registry and the five component controllers, delivers events
// with their scope to the objects that listen for them, loads the objects' saved state at start
// and saves it when the scene is left through ToScene (or the S key goes down).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/scene_starter.h"
#include "platform/node_script.h"
#include "pretend/containers.h"
#include "pretend/controller_interfaces.h"
#include "pretend/event_listeners.h"
#include "pretend/ptd_persister.h"

namespace Halvane::Serialization {
class GamePersisters;
}  // namespace Halvane::Serialization

namespace Halvane::Pretend {

class PtdObject;
class PtdPersister;
class PtdSystem;

class PtdGameController : public Platform::NodeScript,
                          public Core::ISceneController,
                          public IGameController {
 public:
  static constexpr const char* DuplicateLog =
      "ptd object with game object name = {0} already exists";
  // Deeper nesting than this is two events feeding each other; the event is dropped.
  static constexpr int MaxEventDepth = 64;
  // Deliveries that one outermost send may cause, its whole cascade included: events that
  // answer each other twice over grow without bound well below the depth limit.
  static constexpr int MaxCascadeDeliveries = 10000;

  PtdGameController();
  ~PtdGameController() override;

  void InitSceneController(Core::ISceneStarter* sceneStarter) override;
  void StartSceneController(Core::ISceneStarter* sceneStarter) override;
  void UpdateSceneController(float dt) override;

  Platform::LayoutRect* MainRoot() const override { return m_objectRoot; }
  void RetainComponent(IComponent* comp) override;
  void OnComponentProcessed(IComponentController* processor, IComponent* comp) override;
  void BeginComponentInteraction(PtdObject* obj) override;
  void ProcessComponentInteraction(PtdObject* obj) override;
  void BroadcastEvent(PtdObject* senderOwner, const BaseSenderEv& ev) override;
  void ToScene(const std::string& id) override;
  PtdObject* GetObjectById(std::string_view id) const override;

  // Writes every registered saveable object into the scene's list and saves all files.
  void Save();
  // Saves once what would be saved has changed and then held still for a moment.
  void SaveWhenSettled(float dt);

  void InitObjectControllers();
  void InitObjects(Core::ISceneStarter* sceneStarter);
  void StartGame();
  void Load();

  // Registered objects in registry order.
  const std::vector<PtdObject*>& Objects() const { return m_objectList; }
  const std::vector<PtdObject*>& SaveableObjects() const { return m_saveableObjects; }
  const std::vector<std::unique_ptr<IComponentController>>& Controllers() const {
    return m_controllers;
  }
  template <class T>
  T* GetComponentController() const {
    for (const auto& c : m_controllers)
      if (auto* found = dynamic_cast<T*>(c.get())) return found;
    return nullptr;
  }

  void Reflect(Platform::FieldVisitor& v) override;

  std::string m_screenId;                        // configured: this scene's saved entry
  Platform::Node* m_mainScreen = nullptr;        // configured: holds the scene's objects
  Platform::LayoutRect* m_objectRoot = nullptr;  // configured: MainRoot
  Platform::LayoutRect* m_layerGroup = nullptr;  // configured: sorted by depth

 protected:
  const std::vector<IDataProvider<>*>& DataProviders() const override {
    return m_dataProviders.Items();
  }

 private:
  std::unordered_map<std::string, PtdObject*> m_objects;
  std::vector<PtdObject*> m_objectList;
  EventListeners m_listeners;  // who may take which event, each object indexed once set up
  std::vector<PtdObject*> m_saveableObjects;
  std::vector<std::unique_ptr<IComponentController>> m_controllers;
  Generic::UniqueList<IDataProvider<>> m_dataProviders;
  PtdSystem* m_ptdSystem = nullptr;
  Serialization::GamePersisters* m_persisters = nullptr;
  PtdPersister* m_persister = nullptr;
  int m_eventDepth = 0;
  int m_cascadeDeliveries = 0;  // of the outermost send under way
  bool m_cascadeCut = false;
  SaveSchedule m_saveSchedule;
  bool m_saveScheduleStarted = false;
};

}  // namespace Halvane::Pretend

#pragma once
// Component controllers that give dropped objects a little world: the ground lets them fall
// until they land, the destruction controller brings destroyed objects back, the layer
// controller keeps free-standing objects in depth order.
#include <vector>

#include "pretend/capabilities.h"
#include "pretend/containers.h"
#include "pretend/controller_interfaces.h"

namespace Halvane::Pretend {

class PtdGroundController : public IComponentController {
 public:
  explicit PtdGroundController(IGameController* controller) : m_controller(controller) {}

  // A finger takes the object: its fall ends where it is.
  void BeginInteraction(PtdObject* obj) override;
  // The object starts to fall when it has a gravityable.
  void ProcessInteraction(PtdObject* obj) override;
  void RetainComponent(IComponent* comp) override;
  // Another controller is done with the object: its fall ends where it is.
  void OnProcessedComponent(IComponent* comp) override;
  // Falling frames, then landing frames, then settled and reported.
  void UpdateController(float dt) override;
  // What was saved in mid-air falls on.
  void OnStartGame() override;
  void OnExitGame() override {}

  const std::vector<IGravityable*>& Gravityables() const { return m_gravityables.Items(); }

 private:
  Generic::UniqueList<IGroundable> m_groundables;
  std::vector<IGravityable*> m_retainedGravityables;
  Generic::UniqueList<IGravityable> m_gravityables;
  IGameController* m_controller;
};

class PtdDestructionController : public IComponentController {
 public:
  explicit PtdDestructionController(IGameController* gameController)
      : m_gameController(gameController) {}

  void BeginInteraction(PtdObject*) override {}
  void ProcessInteraction(PtdObject*) override {}
  void RetainComponent(IComponent* comp) override;
  void OnProcessedComponent(IComponent*) override {}
  // A destroyed, idle owner: first its behaviours start over, then it returns frame by frame.
  void UpdateController(float dt) override;
  void OnStartGame() override {}
  void OnExitGame() override {}

 private:
  Generic::UniqueList<IRespawnable> m_destroyables;
  IGameController* m_gameController;
};

class PtdLayerController : public IComponentController {
 public:
  explicit PtdLayerController(Platform::LayoutRect* layerGroup) : m_layerGroup(layerGroup) {}

  void BeginInteraction(PtdObject*) override {}
  void ProcessInteraction(PtdObject*) override {}
  void RetainComponent(IComponent* comp) override;
  // Only the last report waits to be handled.
  void OnProcessedComponent(IComponent* comp) override { m_processedComponent = comp; }
  void UpdateController(float dt) override;
  // Free-standing layerables go into the layer group, then everything is sorted.
  void OnStartGame() override;
  void OnExitGame() override {}

  // By pivot, ascending; walked from the back so the smallest pivot ends in front.
  void SortExisting();

 private:
  void Sort(ILayerable& layerable);
  void MoveIntoGroup(ILayerable& layerable);

  Platform::LayoutRect* m_layerGroup;
  std::vector<ILayerable*> m_layerables;
  IComponent* m_processedComponent = nullptr;
};

}  // namespace Halvane::Pretend

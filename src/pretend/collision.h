#pragma once
// What a dropped object was dropped onto. Not physics: after a drop, the boxes of named areas
// are tested once a frame until a configured pair of areas overlaps, and then the events of
// that pair's rule are sent.
#include <memory>
#include <optional>
#include <vector>

#include "pretend/collider_data.h"
#include "pretend/component.h"
#include "pretend/containers.h"
#include "pretend/controller_interfaces.h"

namespace Halvane::Pretend {

class PtdCollider : public PtdComponentActive,
                    public ICollider,
                    public IDataProvider<ParentAreaData> {
 public:
  // As any active behaviour; then the runtime areas are made and appended.
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  const std::vector<ColliderData>& Colliders() const override { return m_colliders; }
  // The first rule that matches the pair fires: the other party hears the event as its own,
  // then it is broadcast from this collider.
  bool ShouldCollide(const OnCollideData& data) override;
  // For a record that stuck to one of this object's areas: that area.
  std::optional<ParentAreaData> ProvideData(const SaveObjectData& data) override;

  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<ColliderData> m_colliders;                // configured; runtime areas appended
  bool m_hasRuntimeCollider = false;                    // configured
  std::vector<RuntimeColliderData> m_runtimeColliders;  // configured
  std::vector<CollisionData> m_collisionTriggers;       // configured, in priority order
};

// The search for one dropped object's first hit.
class CollisionTask {
 public:
  CollisionTask(std::vector<ICollider*> targets, std::vector<ICollider*> candidates,
                PtdObject* owner);
  // The target that hit, or null.
  ICollider* CheckCollision();

  PtdObject* Owner;
  // Ended; taken out after the controller's pass.
  bool Removed = false;

 private:
  // A collider with what the search asks of it every frame, looked up once.
  struct Party {
    explicit Party(ICollider* c);
    bool IsActive() const { return !active || active->IsActive(); }
    ICollider* collider;
    const IActiveComponent* active;  // null when the collider cannot be switched off
    PtdObject* owner;
  };

  std::vector<Party> m_targets;
  std::vector<Party> m_checkedColliders;
};

class PtdCollisionController : public IComponentController {
 public:
  static constexpr float NearDistance = 100.f;

  explicit PtdCollisionController(IGameController* gameController)
      : m_gameController(gameController) {}
  ~PtdCollisionController() override;

  void BeginInteraction(PtdObject*) override {}
  // Starts the object's task; one that was still looking is replaced.
  void ProcessInteraction(PtdObject* obj) override;
  void RetainComponent(IComponent* comp) override;
  // The object's tasks end.
  void OnProcessedComponent(IComponent* comp) override;
  void UpdateController(float dt) override;
  void OnStartGame() override {}
  void OnExitGame() override {}

  std::size_t TaskCount() const { return m_collisionTasks.size(); }
  const std::vector<ICollider*>& Colliders() const { return m_colliders.Items(); }

 private:
  void RemoveTasksOf(const PtdObject* owner);

  Generic::UniqueList<ICollider> m_colliders;
  std::vector<std::unique_ptr<CollisionTask>> m_collisionTasks;
  IGameController* m_gameController;
  bool m_updating = false;
};

}  // namespace Halvane::Pretend

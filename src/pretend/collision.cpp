#include "pretend/collision.h"

#include <algorithm>
#include <cmath>

#include "platform/node.h"
#include "pretend/ptd_object.h"
#include "util/layout_ext.h"

namespace Halvane::Pretend {

namespace {

IComponent* AsComponent(ICollider* collider) { return dynamic_cast<IComponent*>(collider); }

bool IsActiveCollider(ICollider* collider) {
  auto* active = dynamic_cast<IActiveComponent*>(collider);
  return !active || active->IsActive();
}

}  // namespace

// ---- collider ----

void PtdCollider::InitComponent(Core::ISceneStarter* sceneStarter,
                                IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  if (!m_hasRuntimeCollider) return;
  for (const RuntimeColliderData& runtime : m_runtimeColliders)
    m_colliders.push_back(runtime.Generate());
}

bool PtdCollider::ShouldCollide(const OnCollideData& data) {
  const auto rule = std::find_if(m_collisionTriggers.begin(), m_collisionTriggers.end(),
                                 [&data](const CollisionData& r) { return r.Matches(data); });
  if (rule == m_collisionTriggers.end()) return false;
  const CollisionSenderEv ev(rule->m_senderEv, data);
  ICollider* other = OwnerOf(data.m_collider) == Owner() ? data.m_otherCollider : data.m_collider;
  // The other party hears it as its own event, sendable or not.
  if (PtdObject* otherOwner = OwnerOf(other)) otherOwner->OnReceiveEvent(ev, EventScope::Internal);
  BroadcastEvent(ev);
  return true;
}

std::optional<ParentAreaData> PtdCollider::ProvideData(const SaveObjectData& data) {
  std::string parent;
  std::string area;
  if (!Owner() || !data.TryGetString(SaveKeys::Parent, parent) ||
      !StringExt::IsEqual(parent, Owner()->ObjectId)) {
    return std::nullopt;
  }
  if (!data.TryGetString(SaveKeys::ColliderArea, area)) return std::nullopt;
  const auto it =
      std::find_if(m_colliders.begin(), m_colliders.end(),
                   [&area](const ColliderData& c) { return StringExt::IsEqual(c.m_id, area); });
  if (it == m_colliders.end()) return std::nullopt;
  return ParentAreaData{it->m_area};
}

void PtdCollider::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_colliders", m_colliders);
  v("m_hasRuntimeCollider", m_hasRuntimeCollider);
  v("m_runtimeColliders", m_runtimeColliders);
  v("m_collisionTriggers", m_collisionTriggers);
}

// ---- task ----

CollisionTask::Party::Party(ICollider* c)
    : collider(c), active(dynamic_cast<const IActiveComponent*>(c)), owner(OwnerOf(c)) {}

CollisionTask::CollisionTask(std::vector<ICollider*> targets, std::vector<ICollider*> candidates,
                             PtdObject* owner)
    : Owner(owner),
      m_targets(targets.begin(), targets.end()),
      m_checkedColliders(candidates.begin(), candidates.end()) {
  std::erase_if(m_targets, [](const Party& t) { return !t.IsActive(); });
}

ICollider* CollisionTask::CheckCollision() {
  for (const Party& targetParty : m_targets) {
    if (targetParty.owner && targetParty.owner->IsInAction) continue;
    ICollider* target = targetParty.collider;
    for (const Party& candidateParty : m_checkedColliders) {
      if (!candidateParty.IsActive()) continue;
      ICollider* candidate = candidateParty.collider;
      // Rules fire events whose handlers may change areas: index, not iterators.
      for (std::size_t a = 0; a < target->Colliders().size(); ++a) {
        const ColliderData& mine = target->Colliders()[a];
        if (!mine.m_area) continue;
        const Platform::CenterRect mineBox = LayoutRectExtensions::RectAgainstRoot(*mine.m_area);
        for (std::size_t b = 0; b < candidate->Colliders().size(); ++b) {
          const ColliderData& theirs = candidate->Colliders()[b];
          // A full area is passed by as if it were not there: what is dropped on it falls on.
          if (!theirs.m_area || theirs.IsFull() ||
              !RectExt::Intersects(mineBox, LayoutRectExtensions::RectAgainstRoot(*theirs.m_area)))
            continue;
          // Copies: the rules' handlers may change the lists these come from.
          const OnCollideData data{target, mine, candidate, theirs};
          if (data.IsSticking()) continue;
          if (target->ShouldCollide(data) || candidate->ShouldCollide(data)) return target;
        }
      }
    }
  }
  return nullptr;
}

// ---- controller ----

PtdCollisionController::~PtdCollisionController() = default;

void PtdCollisionController::RetainComponent(IComponent* comp) {
  m_colliders.Add(dynamic_cast<ICollider*>(comp));
}

void PtdCollisionController::ProcessInteraction(PtdObject* obj) {
  if (!obj || !obj->ComponentSystem) return;
  std::vector<ICollider*> targets;
  for (ICollider* c : obj->ComponentSystem->GetComponents<ICollider>()) {
    if (IsActiveCollider(c)) targets.push_back(c);
  }
  // Every target belongs to `obj`: one box serves them all.
  const Platform::CenterRect mine = LayoutRectExtensions::RectAgainstRoot(*obj->RootTransform);
  std::vector<ICollider*> candidates;
  for (ICollider* candidate : m_colliders) {
    PtdObject* candidateOwner = OwnerOf(candidate);
    if (!candidateOwner || StringExt::IsEqual(candidateOwner->ObjectId, obj->ObjectId)) continue;
    const Platform::CenterRect theirs =
        LayoutRectExtensions::RectAgainstRoot(*candidateOwner->RootTransform);
    for ([[maybe_unused]] ICollider* target : targets) {
      // Only the horizontal extents count: the candidate is moved to the target's height.
      Platform::CenterRect level = theirs;
      level.y = mine.y;
      if (!RectExt::Intersects(level, mine)) continue;
      if (std::hypot(theirs.x - mine.x, theirs.y - mine.y) < NearDistance) {
        candidates.insert(candidates.begin(), candidate);
      } else {
        candidates.push_back(candidate);
      }
    }
  }
  // One search per object: an older one would find the same hit again once this one has
  // moved the object into its container.
  RemoveTasksOf(obj);
  m_collisionTasks.push_back(
      std::make_unique<CollisionTask>(std::move(targets), std::move(candidates), obj));
}

void PtdCollisionController::RemoveTasksOf(const PtdObject* owner) {
  for (const auto& task : m_collisionTasks) {
    if (task->Owner && owner && task->Owner->ObjectId == owner->ObjectId) task->Removed = true;
  }
  // A task may be in the middle of its check (its rule's handlers run inside it): while the
  // tasks run, removal waits for the end of the pass.
  if (!m_updating) std::erase_if(m_collisionTasks, [](const auto& task) { return task->Removed; });
}

void PtdCollisionController::OnProcessedComponent(IComponent* comp) {
  if (comp) RemoveTasksOf(comp->Owner());
}

void PtdCollisionController::UpdateController(float) {
  // Tasks started during the pass run from the next frame on.
  std::vector<CollisionTask*> snapshot;
  for (const auto& task : m_collisionTasks) snapshot.push_back(task.get());
  m_updating = true;
  for (CollisionTask* task : snapshot) {
    if (task->Removed) continue;
    ICollider* hit = task->CheckCollision();
    if (!hit) continue;
    RemoveTasksOf(task->Owner);
    if (m_gameController) m_gameController->OnComponentProcessed(this, AsComponent(hit));
  }
  m_updating = false;
  std::erase_if(m_collisionTasks, [](const auto& task) { return task->Removed; });
}

}  // namespace Halvane::Pretend

/*
 * Three controllers that collect components through RetainComponent, picking by dynamic_cast the
 * ones they handle, and then work on them once per UpdateController call. The owner's IsInAction
 * flag ties them together: the ground controller raises it when a fall starts and lowers it on
 * settling, while the destruction and layer controllers leave an owner alone as long as it is set.
 * Finished falls and respawns are reported to the game controller.
 */
#include "pretend/world_controllers.h"

#include <algorithm>

#include "platform/node.h"
#include "pretend/ptd_object.h"
#include "pretend/save_data.h"

namespace Halvane::Pretend {

namespace {

template <class T>
T* FirstOf(PtdObject* obj) {
  return obj && obj->ComponentSystem ? obj->ComponentSystem->GetComponent<T>() : nullptr;
}

}  // namespace

// ---- ground ----

void PtdGroundController::RetainComponent(IComponent* comp) {
  m_groundables.Add(dynamic_cast<IGroundable*>(comp));
  // This list keeps every gravityable for the start of the game; m_gravityables holds just those
  // that were set falling.
  if (auto* gravityable = dynamic_cast<IGravityable*>(comp))
    m_retainedGravityables.push_back(gravityable);
}

void PtdGroundController::BeginInteraction(PtdObject* obj) {
  IGravityable* gravityable = FirstOf<IGravityable>(obj);
  if (gravityable && m_gravityables.Remove(gravityable)) gravityable->SetShouldFall(false);
}

void PtdGroundController::OnStartGame() {
  for (IGravityable* gravityable : m_retainedGravityables) {
    PtdObject* owner = OwnerOf(gravityable);
    std::int32_t falling = 0;
    // A parented object does not resume its fall. Only the owner's first gravityable counts,
    // because ProcessInteraction looks up that one; without the check an owner with two would be
    // started twice.
    if (!owner || owner->Parent || FirstOf<IGravityable>(owner) != gravityable) continue;
    if (owner->ObjectData->TryGetInt(SaveKeys::Falling, falling) && falling == 1)
      ProcessInteraction(owner);
  }
}

void PtdGroundController::ProcessInteraction(PtdObject* obj) {
  IGravityable* gravityable = FirstOf<IGravityable>(obj);
  if (!gravityable) return;
  gravityable->SetShouldFall(true);
  // Marks the owner busy, which holds back its respawn and its layer sorting until the landing is
  // over.
  obj->IsInAction = true;
  m_gravityables.Add(gravityable);
}

void PtdGroundController::OnProcessedComponent(IComponent* comp) {
  IGravityable* gravityable = FirstOf<IGravityable>(comp ? comp->Owner() : nullptr);
  if (!gravityable) return;
  gravityable->SetShouldFall(false);
  m_gravityables.Remove(gravityable);
}

void PtdGroundController::UpdateController(float dt) {
  // Reports below may take members out of the set: walk a copy.
  const std::vector<IGravityable*> falling = m_gravityables.Items();
  for (IGravityable* g : falling) {
    // The copy may still hold a gravityable whose fall was ended by a report earlier in this same
    // pass.
    if (!g->ShouldFall()) continue;
    if (!g->BeganLanded()) {
      g->OnFalling(dt);
      const bool grounded =
          std::any_of(m_groundables.begin(), m_groundables.end(),
                      [g](const IGroundable* ground) { return ground->IsGrounded(*g); });
      // Touching ground only switches the phase: HasGrounded is first asked on the next update,
      // and then on each one until it returns true.
      if (grounded) g->SetBeganLanded(true);
      continue;
    }
    if (g->HasGrounded(dt)) {
      g->SetShouldFall(false);
      // The owner is idle before the report goes out, so whoever reacts to it already sees a
      // finished fall.
      if (PtdObject* owner = OwnerOf(g)) owner->IsInAction = false;
      if (m_controller) m_controller->OnComponentProcessed(this, dynamic_cast<IComponent*>(g));
    }
  }
}

// ---- destruction ----

void PtdDestructionController::RetainComponent(IComponent* comp) {
  m_destroyables.Add(dynamic_cast<IRespawnable*>(comp));
}

void PtdDestructionController::UpdateController(float dt) {
  for (IRespawnable* r : m_destroyables) {
    PtdObject* owner = OwnerOf(r);
    if (!owner || !owner->IsDestroyed || owner->IsInAction) continue;
    // The flag splits the return into two stages. The first update sets it and reinitialises all
    // the owner's components; Respawn runs from the following update on.
    if (!r->HasRespawned()) {
      r->SetHasRespawned(true);
      const auto comps = owner->ComponentSystem->Components;
      for (IComponent* comp : comps) comp->Reinit();
      continue;
    }
    // True means the return is still under way. Once it is false, both flags are cleared before
    // the report, so a later destruction begins again with the reinitialising stage.
    if (r->Respawn(dt)) continue;
    r->SetHasRespawned(false);
    owner->IsDestroyed = false;
    if (m_gameController)
      m_gameController->OnComponentProcessed(this, dynamic_cast<IComponent*>(r));
  }
}

// ---- layers ----

void PtdLayerController::RetainComponent(IComponent* comp) {
  if (auto* layerable = dynamic_cast<ILayerable*>(comp)) m_layerables.push_back(layerable);
}

void PtdLayerController::MoveIntoGroup(ILayerable& layerable) {
  PtdObject* owner = OwnerOf(&layerable);
  // An object held by another one stays under its parent's node; only free-standing ones move to
  // the group.
  if (!owner || !m_layerGroup || owner->Parent) return;
  Platform::Node* node = owner->GetNode();
  if (node->Parent() != m_layerGroup->GetNode()) node->SetParent(m_layerGroup->GetNode(), false);
}

void PtdLayerController::OnStartGame() {
  for (ILayerable* layerable : m_layerables) MoveIntoGroup(*layerable);
  SortExisting();
}

void PtdLayerController::UpdateController(float) {
  if (!m_processedComponent) return;
  PtdObject* owner = m_processedComponent->Owner();
  if (owner && owner->IsInAction) return;  // tried again next frame
  // A report whose owner has no layerable, or is parented, is dropped without sorting.
  if (ILayerable* layerable = FirstOf<ILayerable>(owner); layerable && !owner->Parent)
    Sort(*layerable);
  m_processedComponent = nullptr;
}

void PtdLayerController::Sort(ILayerable& layerable) {
  MoveIntoGroup(layerable);
  SortExisting();
}

void PtdLayerController::SortExisting() {
  // Strictly less: equal pivots may stay in either order.
  std::stable_sort(
      m_layerables.begin(), m_layerables.end(),
      [](const ILayerable* a, const ILayerable* b) { return a->Pivot() < b->Pivot(); });
  // Parented layerables take part in the sort but are skipped here. Pivots 10, 30 and 20 are
  // sorted to 10, 20, 30, and SortLayer is then called for 30, 20 and 10.
  for (auto it = m_layerables.rbegin(); it != m_layerables.rend(); ++it) {
    PtdObject* owner = OwnerOf(*it);
    if (owner && !owner->Parent) (*it)->SortLayer();
  }
}

}  // namespace Halvane::Pretend

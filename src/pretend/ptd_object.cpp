#include "pretend/ptd_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/node.h"
#include "pretend/capabilities.h"
#include "pretend/collider_data.h"
#include "pretend/controller_interfaces.h"
#include "tween/tween_scripts.h"

namespace Halvane::Pretend {

namespace {

// Truncation toward zero into the int range; NaN is 0. A plain cast of a value outside the
// range is undefined, and an object that falls for long enough gets there.
std::int32_t SavedCoordinate(float v) {
  if (std::isnan(v)) return 0;
  // The limits are compared as doubles because 2147483647 has no exact float: it would round up to
  // 2147483648, one past the range. Inside the limits the fraction is just cut off, so 12.7 gives
  // 12 and -12.7 gives -12.
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  const double truncated = std::trunc(static_cast<double>(v));
  if (truncated >= kMax) return std::numeric_limits<std::int32_t>::max();
  if (truncated <= kMin) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(truncated);
}

}  // namespace

PtdObject::PtdObject() = default;
PtdObject::~PtdObject() = default;

void PtdObject::Reflect(Platform::FieldVisitor& v) { v("m_isSaveable", m_isSaveable); }

void PtdObject::Setup() {
  ObjectId = GetNode()->Name();
  ObjectData = std::make_shared<SaveObjectData>(ObjectId);
  RootTransform = &GetNode()->Rect();
  ComponentSystem = std::make_unique<Generic::CComponentable<IComponent>>(false);
  Tweener = std::make_unique<Tween::CTweenChainer>(Tween::TweenerType::Simultaneous);
  m_updateableComps.clear();
  m_activeComps.clear();
  m_ownMoves.clear();
  SetupTweens(*GetNode());
  SetupComponents(*GetNode());
}

void PtdObject::SetupTweens(Platform::Node& node) {
  Tweener->Add(&node, false);
  for (Tween::TweenMove* move : node.GetComponents<Tween::TweenMove>()) {
    if (move->m_tweenData.GetTweenObject(&node) == GetNode()) m_ownMoves.push_back(move);
  }
}

void PtdObject::SetupComponents(Platform::Node& node) {
  for (IComponent* comp : node.GetComponents<IComponent>()) {
    comp->SetOwner(this);
    ComponentSystem->AddComponent(comp);
    // Behaviours that want ticks are picked out here, on discovery, so UpdateObject needs no casts
    // per frame. Active ones are picked out later, in InitObject.
    if (auto* updateable = dynamic_cast<IUpdateableComponent*>(comp)) {
      Generic::AddUnique(m_updateableComps, updateable);
    }
  }
}

void PtdObject::OnAwakeGame() {
  // Only the behaviours of the object's own node are known yet; those found below get none.
  const auto ownNode = ComponentSystem->Components;
  for (IComponent* comp : ownNode) comp->OnAwakeGame();
  // Comes after the own behaviours' OnAwakeGame, so child nodes they create there are found by
  // this walk as well.
  SetupChildren();
}

void PtdObject::SetupChildren() {
  // Depth first, children in sibling order, stopping at nested objects.
  struct Walk {
    PtdObject& self;
    void Visit(Platform::Node& node) {
      for (const auto& child : node.Children()) {
        // The nested object becomes a child of the nearest object above it, and its subtree is
        // skipped because its own walk covers that. With A over a plain node over B over C, this
        // walk of A gives B the parent A and never reaches C; B's walk does.
        if (auto* nested = child->GetComponent<PtdObject>()) {
          nested->SetParent(&self);
          continue;
        }
        self.SetupTweens(*child);
        self.SetupComponents(*child);
        Visit(*child);
      }
    }
  };
  Walk{*this}.Visit(*GetNode());
}

void PtdObject::InitObject(Core::ISceneStarter* sceneStarter, IGameController* controller) {
  m_gameController = controller;
  const auto comps = ComponentSystem->Components;
  for (std::size_t i = 0; i < comps.size(); ++i) {
    IComponent* comp = comps[i];
    comp->SetComponentId(std::to_string(i));
    comp->InitComponent(sceneStarter, controller);
    if (controller) controller->RetainComponent(comp);
    if (auto* active = dynamic_cast<IActiveComponent*>(comp))
      Generic::AddUnique(m_activeComps, active);
  }
}

void PtdObject::OnStartGame() {
  const auto comps = ComponentSystem->Components;
  for (IComponent* comp : comps) comp->OnStartGame();
}

void PtdObject::UpdateObject(float dt) {
  for (IUpdateableComponent* comp : m_updateableComps) comp->UpdateComponent(dt);
  Tweener->Update(dt);
  if (Gestures) Gestures->UpdateHandler(dt);
}

void PtdObject::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  for (IActiveComponent* comp : m_activeComps) comp->OnReceiveEvent(ev, scope);
}

bool PtdObject::IsSibling(const PtdObject* other) const {
  if (!other) return false;
  // With A as parent of B and C, B hears C through the shared parent and A hears B as its child. B
  // hears A only by the last line, when A has no parent itself. Two parentless objects are not
  // siblings.
  if (other->Parent) return other->Parent == this || (Parent && Parent == other->Parent);
  return Parent && Parent == other;
}

bool PtdObject::StopMotion() {
  if (IsHeld || IsBeingDestroyed || IsDestroyed) return false;
  bool stopped = false;
  if (ComponentSystem) {
    const auto comps = ComponentSystem->Components;
    for (IComponent* comp : comps)
      if (auto* motion = dynamic_cast<IMotion*>(comp)) stopped = motion->StopMotion() || stopped;
  }
  for (Tween::ITween* move : m_ownMoves) {
    if (!move->IsPlaying()) continue;
    Tweener->StopTween(move->TweenId());
    move->Stop();
  }
  if (stopped) IsInAction = false;
  return !IsInAction;
}

UI::CGestureHandler& PtdObject::InitGestureHandler() {
  if (!Gestures) Gestures = std::make_unique<UI::CGestureHandler>(*GetNode());
  return *Gestures;
}

std::shared_ptr<SaveObjectData> PtdObject::OnSave() {
  Platform::Vec2 pos = RootTransform->AnchoredPosition();
  const PtdObject* parent = Parent;
  // Saved where it comes to rest, not where a motion has it now.
  if (ComponentSystem) {
    const auto comps = ComponentSystem->Components;
    for (IComponent* comp : comps) {
      auto* motion = dynamic_cast<IMotion*>(comp);
      if (motion && motion->RestingPlace(pos)) break;
    }
  }
  // Inside a destroyer it is shrunk and on the move; loaded like that it would stand there,
  // full size, in mid-air. Its respawn puts it back under the node it had at set-up, which is
  // where a load finds it: no container's area may take it elsewhere.
  const bool swallowed = IsBeingDestroyed || IsDestroyed;
  const IRespawnable* respawn =
      swallowed && ComponentSystem ? ComponentSystem->GetComponent<IRespawnable>() : nullptr;
  if (respawn) {
    pos = respawn->ReturnPosition();
    parent = respawn->ReturnParent();
    ObjectData->RemovePair(SaveKeys::ColliderArea);
    ObjectData->RemovePair(SaveKeys::StickToOther);
  }
  // Without a respawn nothing brings it back: it stays gone.
  if (swallowed && !respawn) {
    ObjectData->InsertPair(KVData(SaveKeys::Swallowed, 1));
  } else {
    ObjectData->RemovePair(SaveKeys::Swallowed);
  }
  // Falling, or held where a release lets it fall: it falls on from there once loaded.
  const IGravityable* gravity =
      ComponentSystem ? ComponentSystem->GetComponent<IGravityable>() : nullptr;
  if (gravity && !swallowed && !parent && (gravity->ShouldFall() || IsHeld)) {
    ObjectData->InsertPair(KVData(SaveKeys::Falling, 1));
  } else {
    ObjectData->RemovePair(SaveKeys::Falling);
  }
  ObjectData->InsertPair(KVData(SaveKeys::PosX, SavedCoordinate(pos.x)));
  ObjectData->InsertPair(KVData(SaveKeys::PosY, SavedCoordinate(pos.y)));
  ObjectData->InsertPair(KVData(SaveKeys::Parent, parent ? parent->ObjectId : std::string()));
  if (!parent) {
    ObjectData->RemovePair(SaveKeys::ColliderArea);
    ObjectData->RemovePair(SaveKeys::StickToOther);
  }
  return ObjectData;
}

void PtdObject::OnLoad(std::shared_ptr<SaveObjectData> data) {
  if (!data) data = std::make_shared<SaveObjectData>(ObjectId);
  ObjectData = std::move(data);

  std::string parentId;
  if (ObjectData->TryGetString(SaveKeys::Parent, parentId)) {
    if (parentId.empty()) {
      Parent = nullptr;
    } else if (PtdObject* parent =
                   m_gameController ? m_gameController->GetObjectById(parentId) : nullptr) {
      Parent = parent;
      if (auto area = m_gameController->GetProviderData<ParentAreaData>(*ObjectData);
          area && area->m_area) {
        GetNode()->SetParent(area->m_area->GetNode(), true);
      }
    }
  }

  const auto active = m_activeComps;
  for (IActiveComponent* comp : active) {
    if (auto* component = dynamic_cast<IComponent*>(comp)) component->OnLoaded();
  }

  std::int32_t x = 0;
  std::int32_t y = 0;
  if (ObjectData->TryGetInt(SaveKeys::PosX, x) && ObjectData->TryGetInt(SaveKeys::PosY, y)) {
    RootTransform->SetAnchoredPosition({static_cast<float>(x), static_cast<float>(y)});
  }

  std::int32_t swallowed = 0;
  if (ObjectData->TryGetInt(SaveKeys::Swallowed, swallowed) && swallowed == 1 &&
      !ComponentSystem->GetComponent<IRespawnable>()) {
    // As a destroyer leaves it: shrunk to nothing, and put away.
    IsDestroyed = true;
    const Platform::Vec3 scale = RootTransform->LocalScale();
    RootTransform->SetLocalScale({0.f, 0.f, scale.z});
  }
}

}  // namespace Halvane::Pretend

#pragma once
// The behaviour model: every behaviour of a pretend object is a node script that implements
// IComponent, plus the capabilities it offers (events, a per-frame tick, data for the game
// controller). PtdComponentBase and PtdComponentActive give the common parts.
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/node_script.h"
#include "pretend/event_descriptors.h"
#include "pretend/events.h"
#include "pretend/save_data.h"

namespace Halvane::Core {
class ISceneStarter;
}  // namespace Halvane::Core

namespace Halvane::Pretend {

class PtdObject;
class IGameController;

class IComponent {
 public:
  virtual ~IComponent() = default;

  // The behaviour's index within its owner, in decimal; part of its saved keys.
  virtual const std::string& ComponentId() const = 0;
  virtual void SetComponentId(std::string id) = 0;
  virtual PtdObject* Owner() const = 0;
  virtual void SetOwner(PtdObject* owner) = 0;

  virtual void InitComponent(Core::ISceneStarter* sceneStarter,
                             IGameController* gameController) = 0;
  virtual void OnAwakeGame() = 0;
  virtual void OnStartGame() = 0;
  // Back to the starting state, when the owner respawns.
  virtual void Reinit() = 0;
  // After the owner's saved record has been adopted.
  virtual void OnLoaded() = 0;
};

// What a behaviour listens for: the receivers it matches events against, and whether it also
// takes events that none of them names.
struct Listening {
  std::vector<const BaseReceiverEv*> receivers;
  bool everyEvent = false;

  template <class Ev>
  void Add(const std::vector<Ev>& evs) {
    for (const Ev& ev : evs) Add(ev);
  }
  void Add(const BaseReceiverEv& ev) { receivers.push_back(&ev); }
  void Add(const SelectArrayEv& stepper) { Add(stepper.m_selectEvs); }
};

class IActiveComponent {
 public:
  virtual ~IActiveComponent() = default;

  virtual bool IsActive() const = 0;
  virtual void SetIsActive(bool active) = 0;
  // True when the event was taken.
  virtual bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) = 0;
  // Everything OnReceiveEvent looks at. The game controller indexes it once the scene's objects
  // are set up and delivers an event only to objects that may take it, so a behaviour that
  // reads events must list here every receiver it reads them with.
  virtual void ListReceivers(Listening& out) const = 0;
  virtual void BroadcastEvent(const BaseSenderEv& ev) = 0;
};

class IUpdateableComponent {
 public:
  virtual ~IUpdateableComponent() = default;
  virtual void UpdateComponent(float dt) = 0;
};

// Behaviours that can answer the game controller's questions about a saved record.
// IDataProvider<> is what the controller collects; IDataProvider<T> answers with a T.
template <class T = void>
class IDataProvider;

template <>
class IDataProvider<void> {
 public:
  virtual ~IDataProvider() = default;
};

template <class T>
class IDataProvider : public IDataProvider<void> {
 public:
  // Empty when this provider has nothing for `data`.
  virtual std::optional<T> ProvideData(const SaveObjectData& data) = 0;
};

// The owner of the behaviour behind a capability interface; null when it is no behaviour.
template <class T>
PtdObject* OwnerOf(T* capability) {
  const auto* comp = dynamic_cast<const IComponent*>(capability);
  return comp ? comp->Owner() : nullptr;
}

// Identity and an empty lifecycle.
class PtdComponentBase : public Platform::NodeScript, public IComponent {
 public:
  const std::string& ComponentId() const override { return m_componentId; }
  void SetComponentId(std::string id) override { m_componentId = std::move(id); }
  PtdObject* Owner() const override { return m_owner; }
  void SetOwner(PtdObject* owner) override { m_owner = owner; }

  void InitComponent(Core::ISceneStarter*, IGameController*) override {}
  void OnAwakeGame() override {}
  void OnStartGame() override {}
  void Reinit() override {}
  void OnLoaded() override {}

 protected:
  PtdComponentBase() = default;

 private:
  std::string m_componentId;
  PtdObject* m_owner = nullptr;
};

// A behaviour that events can switch on and off, remembers that switch in its owner's record
// under "active" + its id, and sends events through the game controller.
//
// Behaviours derived from it first call PtdComponentActive::OnReceiveEvent (activation works
// while inactive too), return false when inactive, and only then look at their own receivers,
// which they list in ListReceivers (the class that overrides the one overrides the other;
// RegisterPtdType checks it).
class PtdComponentActive : public PtdComponentBase, public IActiveComponent {
 public:
  // Keeps the controller; IsActive = not m_isInactive.
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  // IsActive = not m_isInactive.
  void Reinit() override;
  // IsActive from the saved "active" + id when that is a whole number (1 is on).
  void OnLoaded() override;
  // The first activation entry that matches sets IsActive to its m_flag and saves it.
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  // The activation entries; a behaviour that reads events adds its own receivers after them.
  void ListReceivers(Listening& out) const override;

  bool IsActive() const final { return m_isActive; }
  void SetIsActive(bool active) final { m_isActive = active; }
  // Sendable events go to the game controller, which delivers them to every object that listens.
  void BroadcastEvent(const BaseSenderEv& ev) final;

  void Reflect(Platform::FieldVisitor& v) override;

  bool m_isInactive = false;               // starts inactive
  std::vector<ActivatorEv> m_activateEvs;  // events that switch it on or off

 protected:
  PtdComponentActive() = default;
  // The key of this behaviour's active flag in its owner's record.
  std::string ActiveKey() const;

  IGameController* m_gameController = nullptr;

 private:
  bool m_isActive = false;
};

namespace Detail {
template <class M>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
  using Class = C;
};
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...) const> {
  using Class = C;
};
}  // namespace Detail

// True unless T reads events in a class that does not also list its receivers.
template <class T>
constexpr bool ListsWhatItHears() {
  if constexpr (!std::is_base_of_v<IActiveComponent, T>) {
    return true;
  } else {
    using Hears = typename Detail::MemberOf<decltype(&T::OnReceiveEvent)>::Class;
    using Lists = typename Detail::MemberOf<decltype(&T::ListReceivers)>::Class;
    return std::is_base_of_v<Hears, Lists>;
  }
}

}  // namespace Halvane::Pretend

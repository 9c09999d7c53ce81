#pragma once
// How behaviours see the game controller of their scene, and how the game controller sees
// its component controllers (collision, ground, destruction, layer, drawing).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pretend/component.h"
#include "pretend/events.h"
#include "pretend/save_data.h"

namespace Platform {
class LayoutRect;
}  // namespace Platform

namespace Halvane::Pretend {

class PtdObject;

class IComponentController {
 public:
  virtual ~IComponentController() = default;
  virtual void BeginInteraction(PtdObject* obj) = 0;
  virtual void ProcessInteraction(PtdObject* obj) = 0;
  virtual void RetainComponent(IComponent* comp) = 0;
  virtual void OnProcessedComponent(IComponent* comp) = 0;
  virtual void UpdateController(float dt) = 0;
  virtual void OnStartGame() = 0;
  virtual void OnExitGame() = 0;
};

class IGameController {
 public:
  virtual ~IGameController() = default;

  // Where an object that leaves its parent is put.
  virtual Platform::LayoutRect* MainRoot() const = 0;
  virtual void RetainComponent(IComponent* comp) = 0;
  // Every component controller but `processor` hears that `comp` was processed.
  virtual void OnComponentProcessed(IComponentController* processor, IComponent* comp) = 0;
  virtual void BeginComponentInteraction(PtdObject* obj) = 0;
  virtual void ProcessComponentInteraction(PtdObject* obj) = 0;
  // Delivers `ev` to every object of the scene, with its scope relative to `senderOwner`.
  virtual void BroadcastEvent(PtdObject* senderOwner, const BaseSenderEv& ev) = 0;
  virtual void ToScene(const std::string& id) = 0;
  // The object with exactly this id; null when there is none.
  virtual PtdObject* GetObjectById(std::string_view id) const = 0;

  // The first answer of a provider of T, in registration order; providers of other types are
  // skipped. Empty when nobody answers.
  template <class T>
  std::optional<T> GetProviderData(const SaveObjectData& data) const {
    for (IDataProvider<>* provider : DataProviders()) {
      auto* typed = dynamic_cast<IDataProvider<T>*>(provider);
      if (!typed) continue;
      if (std::optional<T> answer = typed->ProvideData(data)) return answer;
    }
    return std::nullopt;
  }

 protected:
  // The retained behaviours that are data providers, in registration order.
  virtual const std::vector<IDataProvider<>*>& DataProviders() const = 0;
};

}  // namespace Halvane::Pretend

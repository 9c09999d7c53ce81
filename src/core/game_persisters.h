#pragma once
// The global system that holds every saved file: the persister scripts on its own node and
// below it, loaded together when the system is initialised.
#include "core/engine.h"
#include "core/persister_set.h"
#include "platform/node_script.h"

namespace Halvane::Serialization {

class GamePersisters : public Platform::NodeScript, public Core::ISystem, public PersisterSet {
 public:
  // Collects the persisters (inactive nodes included, depth first), inits, then starts them.
  void InitSystem() override;
  void StartSystem(Core::HalvaneEngine*) override {}
  void UpdateSystem(float) override {}
  void OnChangeScene(int) override {}
};

}  // namespace Halvane::Serialization

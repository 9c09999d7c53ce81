/*
 * Finds the persisters under this node and passes them to the inherited set.
 */
#include "core/game_persisters.h"

namespace Halvane::Serialization {

void GamePersisters::InitSystem() {
  InitPersisters(GetNode()->GetComponentsInChildren<IPersister>(true));
}

}  // namespace Halvane::Serialization

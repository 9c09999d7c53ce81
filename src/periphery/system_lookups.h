#pragma once
// How the periphery's systems find what they use among the engine root's systems, in their
// StartSystem. A lookup that finds nothing is logged with the asking system's name and gives
// null; callers then leave out what needed it.
#include <string>

#include "core/engine.h"
#include "core/game_persisters.h"
#include "pretend/ptd_system.h"

namespace Halvane::Audio {
class SfxManager;
}

namespace Halvane::Periphery {

void ReportMissing(const char* who, const char* what);

// The pretend system: the store flavour and the consent switch.
Pretend::PtdSystem* FindPtdSystem(Core::HalvaneEngine* engine, const char* who);
Audio::SfxManager* FindSfxManager(Core::HalvaneEngine* engine, const char* who);
Serialization::GamePersisters* FindGamePersisters(Core::HalvaneEngine* engine, const char* who);

template <class T>
T* FindPersister(Core::HalvaneEngine* engine, const char* who, const char* what) {
  Serialization::GamePersisters* persisters = FindGamePersisters(engine, who);
  T* found = persisters ? persisters->GetPersister<T>() : nullptr;
  if (!found) ReportMissing(who, what);
  return found;
}

}  // namespace Halvane::Periphery

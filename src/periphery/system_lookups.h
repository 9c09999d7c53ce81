#pragma once
// How the periphery's systems find what they use among the engine root's systems, in their
// StartSystem. A lookup that finds nothing is logged with the asking system's name and gives
// null; callers then leave out what needed it.
#include <string>

#include "core/engine.h"
#include "core/game_persisters.h"

namespace Halvane::Audio {
class SfxManager;
}

namespace Halvane::Pretend {

// What the periphery reads of the pretend system: the store flavour and the consent switch.
// The pretend system (the game's own system) implements it.
class IPtdSettings {
 public:
  virtual ~IPtdSettings() = default;
  // The build for the Amazon app store: other store pages and cross-promotion list.
  virtual bool IsAmazon() const = 0;
  // The privacy and terms panel is shown until accepted (m_PPTOSActive).
  virtual bool IsPPTOSActive() const = 0;
};

}  // namespace Halvane::Pretend

namespace Halvane::Periphery {

void ReportMissing(const char* who, const char* what);

Pretend::IPtdSettings* FindPtdSettings(Core::HalvaneEngine* engine, const char* who);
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

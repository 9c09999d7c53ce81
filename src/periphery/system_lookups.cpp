/*
 * Asks the engine root for one system or manager at a time and logs by the asker's name when it is
 * not there. A null engine is treated like a missing system, so callers test one pointer only. The
 * sound-effect manager takes two steps, through the audio system, yet a failure at either gives a
 * single log line.
 */
#include "periphery/system_lookups.h"

#include "audio/audio_system.h"
#include "audio/sfx_manager.h"
#include "platform/log.h"
#include "pretend/ptd_system.h"

namespace Halvane::Periphery {

void ReportMissing(const char* who, const char* what) {
  Platform::Log::Error(std::string(who) + ": no " + what);
}

Pretend::PtdSystem* FindPtdSystem(Core::HalvaneEngine* engine, const char* who) {
  auto* found = engine ? engine->GetSystem<Pretend::PtdSystem>() : nullptr;
  if (!found) ReportMissing(who, "pretend system");
  return found;
}

Audio::SfxManager* FindSfxManager(Core::HalvaneEngine* engine, const char* who) {
  auto* audio = engine ? engine->GetSystem<Audio::AudioSystem>() : nullptr;
  auto* found = audio ? audio->GetManager<Audio::SfxManager>() : nullptr;
  if (!found) ReportMissing(who, "sound-effect manager");
  return found;
}

Serialization::GamePersisters* FindGamePersisters(Core::HalvaneEngine* engine, const char* who) {
  auto* found = engine ? engine->GetSystem<Serialization::GamePersisters>() : nullptr;
  if (!found) ReportMissing(who, "persisters system");
  return found;
}

}  // namespace Halvane::Periphery

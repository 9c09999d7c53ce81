/*
 * Ties behaviour classes to the string names by which a type registry knows them. A single
 * function makes one Register call per class, with the class as the template argument and its own
 * name as the string. The registry is only borrowed for the call, and nothing is kept here
 * afterwards.
 */
#include "pretend/behaviours/logic_types.h"

#include "platform/type_registry.h"
#include "pretend/behaviours/media_behaviours.h"
#include "pretend/behaviours/motion_behaviours.h"
#include "pretend/behaviours/navigation_behaviours.h"
#include "pretend/behaviours/record_behaviours.h"
#include "pretend/behaviours/state_behaviours.h"

namespace Halvane::Pretend {

// The compiler does not compare the string with the class, so renaming a class leaves its
// registered name as it was. A behaviour added to one of the included headers is not picked up by
// itself; it needs its own line here.
void RegisterLogicBehaviours(Platform::TypeRegistry& registry) {
  registry.Register<PtdGravityable>("PtdGravityable");
  registry.Register<PtdGroundable>("PtdGroundable");
  registry.Register<PtdLayerable>("PtdLayerable");
  registry.Register<PtdMovable>("PtdMovable");

  registry.Register<PtdActivator>("PtdActivator");
  registry.Register<PtdToggleActive>("PtdToggleActive");
  registry.Register<PtdCounter>("PtdCounter");
  registry.Register<PtdRandomNumber>("PtdRandomNumber");
  registry.Register<PtdSequential>("PtdSequential");
  registry.Register<PtdPuzzleable>("PtdPuzzleable");
  registry.Register<PtdSelection>("PtdSelection");

  registry.Register<PtdAudio>("PtdAudio");
  registry.Register<PtdVisual>("PtdVisual");
  registry.Register<PtdAudioVisual>("PtdAudioVisual");
  registry.Register<PtdTextable>("PtdTextable");
  registry.Register<PtdRenderer>("PtdRenderer");
  registry.Register<PtdScreenCapture>("PtdScreenCapture");

  registry.Register<PtdNavigatorScene>("PtdNavigatorScene");
  registry.Register<PtdRateGameCounter>("PtdRateGameCounter");
  registry.Register<PtdShowRateGame>("PtdShowRateGame");
  registry.Register<UrlButton>("UrlButton");

  registry.Register<PtdRecordNumber>("PtdRecordNumber");
  registry.Register<PtdRecordString>("PtdRecordString");
  registry.Register<PtdTrackNumber>("PtdTrackNumber");
  registry.Register<PtdTrackString>("PtdTrackString");
}

}  // namespace Halvane::Pretend

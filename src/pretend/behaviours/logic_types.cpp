/*
 * Enters the behaviours that move objects, hold state, play media, navigate and keep records into
 * a type registry, each under a string equal to its class name. A single function does it with one
 * RegisterPtdType call per type and keeps no state of its own, so the registry passed in must be
 * the one that later looks the names up.
 */
#include "pretend/behaviours/logic_types.h"

#include "platform/type_registry.h"
#include "pretend/behaviours/media_behaviours.h"
#include "pretend/behaviours/motion_behaviours.h"
#include "pretend/behaviours/navigation_behaviours.h"
#include "pretend/behaviours/record_behaviours.h"
#include "pretend/behaviours/state_behaviours.h"
#include "pretend/pretend_types.h"

namespace Halvane::Pretend {

// A new behaviour of these groups needs its own line here, even when it derives from one already
// listed. The string is the key, so changing it breaks whatever refers to the type by the old
// name.
void RegisterLogicBehaviours(Platform::TypeRegistry& registry) {
  RegisterPtdType<PtdGravityable>(registry, "PtdGravityable");
  RegisterPtdType<PtdGroundable>(registry, "PtdGroundable");
  RegisterPtdType<PtdLayerable>(registry, "PtdLayerable");
  RegisterPtdType<PtdMovable>(registry, "PtdMovable");

  RegisterPtdType<PtdActivator>(registry, "PtdActivator");
  RegisterPtdType<PtdToggleActive>(registry, "PtdToggleActive");
  RegisterPtdType<PtdCounter>(registry, "PtdCounter");
  RegisterPtdType<PtdRandomNumber>(registry, "PtdRandomNumber");
  RegisterPtdType<PtdSequential>(registry, "PtdSequential");
  RegisterPtdType<PtdPuzzleable>(registry, "PtdPuzzleable");
  RegisterPtdType<PtdSelection>(registry, "PtdSelection");

  RegisterPtdType<PtdAudio>(registry, "PtdAudio");
  RegisterPtdType<PtdVisual>(registry, "PtdVisual");
  RegisterPtdType<PtdAudioVisual>(registry, "PtdAudioVisual");
  RegisterPtdType<PtdTextable>(registry, "PtdTextable");
  RegisterPtdType<PtdRenderer>(registry, "PtdRenderer");
  RegisterPtdType<PtdScreenCapture>(registry, "PtdScreenCapture");

  // UrlButton takes the same path as the others although it lacks their prefix; its key is the
  // bare class name too.
  RegisterPtdType<PtdNavigatorScene>(registry, "PtdNavigatorScene");
  RegisterPtdType<PtdRateGameCounter>(registry, "PtdRateGameCounter");
  RegisterPtdType<PtdShowRateGame>(registry, "PtdShowRateGame");
  RegisterPtdType<UrlButton>(registry, "UrlButton");

  RegisterPtdType<PtdRecordNumber>(registry, "PtdRecordNumber");
  RegisterPtdType<PtdRecordString>(registry, "PtdRecordString");
  RegisterPtdType<PtdTrackNumber>(registry, "PtdTrackNumber");
  RegisterPtdType<PtdTrackString>(registry, "PtdTrackString");
}

}  // namespace Halvane::Pretend

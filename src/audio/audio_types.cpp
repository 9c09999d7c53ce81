/*
 * Ties the audio scripts to text names in the type registry. The names are plain strings, so
 * renaming a class does not change them.
 */
#include "audio/audio_types.h"

#include "audio/audio_system.h"
#include "audio/bgm_manager.h"
#include "audio/sfx_manager.h"
#include "audio/sound.h"
#include "platform/type_registry.h"

namespace Halvane::Audio {

void RegisterAudioTypes(Platform::TypeRegistry& registry) {
  registry.Register<AudioSystem>("AudioSystem");
  registry.Register<SfxManager>("SfxManager");
  registry.Register<BgmManager>("BgmManager");
  registry.Register<CSound>("CSound");
}

}  // namespace Halvane::Audio

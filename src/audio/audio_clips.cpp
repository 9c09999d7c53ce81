/*
 * Builds the name-to-clip map that the managers load at initialisation and search for each play
 * request. It stores plain pointers, so the map does not keep the clips alive.
 */
#include "audio/audio_clips.h"

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sound_clip.h"
#include "platform/world.h"

namespace Halvane::Audio {

AudioClipMap LoadAudioClips(const Platform::World* world, const std::string& folder) {
  AudioClipMap clips;
  const Platform::Resources* resources = world ? world->GetServices().resources : nullptr;
  // With no world or no resource service the map stays empty, and every later lookup gives null.
  if (!resources) return clips;
  for (const Platform::SoundClip* clip : resources->GetSounds(folder)) {
    if (!clips.emplace(clip->name, clip).second)
      Platform::Log::Error("sound clip \"" + clip->name + "\" appears twice in \"" + folder +
                           "\", the first one is kept");
  }
  return clips;
}

const Platform::SoundClip* FindClip(const AudioClipMap& clips, const std::string& name) {
  const auto found = clips.find(name);
  return found == clips.end() ? nullptr : found->second;
}

}  // namespace Halvane::Audio

#include "audio/audio_clips.h"

#include "platform/log.h"
#include "platform/sound_clip.h"
#include "platform/world.h"

namespace Halvane::Audio {

namespace {
std::vector<const Platform::SoundClip*> ClipsOf(const ClipFolderLookup& lookup,
                                                const Platform::World* world,
                                                const std::string& folder) {
  if (lookup) return lookup(folder);
  (void)world;  // the world's resources carry no clips yet
  return {};
}
}  // namespace

AudioClipMap LoadAudioClips(const ClipFolderLookup& lookup, const Platform::World* world,
                            const std::string& folder) {
  AudioClipMap clips;
  for (const Platform::SoundClip* clip : ClipsOf(lookup, world, folder)) {
    if (!clip) continue;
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

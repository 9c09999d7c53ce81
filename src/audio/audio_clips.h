#pragma once
// Sound clips by name, as both managers keep them: every clip of one resource folder.
#include <map>
#include <string>

namespace Platform {
struct SoundClip;
class World;
}  // namespace Platform

namespace Halvane::Audio {

using AudioClipMap = std::map<std::string, const Platform::SoundClip*>;

// The clips of the world's resource folder `folder` under their names. Of two clips with one
// name the first is kept, with an error line: a content slip must not cost the other sounds.
AudioClipMap LoadAudioClips(const Platform::World* world, const std::string& folder);

// The clip of that exact name, or null.
const Platform::SoundClip* FindClip(const AudioClipMap& clips, const std::string& name);

}  // namespace Halvane::Audio

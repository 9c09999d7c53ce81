#pragma once
// Sound clips by name, as both managers keep them: every clip of one resource folder.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Platform {
struct SoundClip;
class World;
}  // namespace Platform

namespace Halvane::Audio {

using AudioClipMap = std::map<std::string, const Platform::SoundClip*>;
// Every clip of a resource folder. Managers ask the world's resources unless they are given
// another lookup (tests, tools).
using ClipFolderLookup =
    std::function<std::vector<const Platform::SoundClip*>(const std::string& folder)>;

// The clips of `folder` under their names. Of two clips with one name the first is kept,
// with an error line: a content slip must not cost the other sounds.
AudioClipMap LoadAudioClips(const ClipFolderLookup& lookup, const Platform::World* world,
                            const std::string& folder);

// The clip of that exact name, or null.
const Platform::SoundClip* FindClip(const AudioClipMap& clips, const std::string& name);

}  // namespace Halvane::Audio

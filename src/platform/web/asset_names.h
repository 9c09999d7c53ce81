#pragma once
// The page's pictures and sounds are named by their manifest paths ("groceries/apple",
// "sfx/button"); a sprite or a clip knows only its own last name, so the paths are looked up
// once from the manifests of the content folder.
#include <string>
#include <unordered_map>

namespace Platform {
class Resources;
struct Sprite;
struct SoundClip;
}  // namespace Platform

namespace Platform::Web {

struct AssetNames {
  std::unordered_map<const Sprite*, std::string> sprites;
  std::unordered_map<const SoundClip*, std::string> sounds;

  // The manifest path, or the own name of one made at run time.
  std::string Of(const Sprite& sprite) const;
  std::string Of(const SoundClip& clip) const;
};

// Reads <contentDir>/sprites.json and sounds.json and finds each entry in `resources`.
AssetNames ReadAssetNames(const std::string& contentDir, const Resources& resources);

}  // namespace Platform::Web

/*
 * Builds the tables that turn a loaded sprite or sound back into its manifest path. ReadAssetNames
 * walks the keys of both manifests, asks the resources for each and files the path under the
 * object's address, so lookups work only for the same objects that `resources` returned.
 */
#include "platform/web/asset_names.h"

#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/resources.h"
#include "platform/sound_clip.h"
#include "platform/sprite.h"

namespace Platform::Web {

namespace {

template <class T, class Get>
void Collect(const std::string& manifest, std::unordered_map<const T*, std::string>& out, Get get) {
  nlohmann::ordered_json doc;
  std::string problem;
  // A damaged manifest was reported when the content loaded.
  if (!ReadContentJson(manifest, manifest, doc, problem) || !doc.is_object()) return;
  // Entries the resources don't know are skipped. If two paths give the same object, the later one
  // in the manifest wins.
  for (const auto& [path, entry] : doc.items())
    if (const T* item = get(path)) out[item] = path;
}

}  // namespace

std::string AssetNames::Of(const Sprite& sprite) const {
  const auto it = sprites.find(&sprite);
  return it != sprites.end() ? it->second : sprite.name;
}

std::string AssetNames::Of(const SoundClip& clip) const {
  const auto it = sounds.find(&clip);
  return it != sounds.end() ? it->second : clip.name;
}

AssetNames ReadAssetNames(const std::string& contentDir, const Resources& resources) {
  AssetNames names;
  // Receives messages from the lookups and is never read.
  std::string unused;
  Collect<Sprite>(Files::Join(contentDir, "sprites.json"), names.sprites,
                  [&](const std::string& path) { return resources.GetSprite(path, &unused); });
  Collect<SoundClip>(Files::Join(contentDir, "sounds.json"), names.sounds,
                     [&](const std::string& path) { return resources.GetSound(path, &unused); });
  return names;
}

}  // namespace Platform::Web

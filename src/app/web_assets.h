#pragma once
// The pictures, sounds and fonts of the browser version, made from the content by the
// desktop's own rasterizer and the sounds the build synthesised:
//   <out>/sprites/index.json  {"<sprite>": {"file": "<name>.png", "width": W, "height": H[,
//   "border": B]}} <out>/sounds/index.json   {"<sound>": {"file": "<name>.ogg", "seconds": S}}
//   <out>/fonts/index.json    {"regular": "<file>.ttf", "bold": "<file>.ttf"}
//   <out>/icons/icon-192.png, icon-512.png   the home-screen icons, made from the game's art
// Sprites are drawn at twice their native size (W × H) so they stay sharp on phone screens.
#include <string>
#include <vector>

namespace Quillfern::App {

struct WebAssetFolders {
  std::string contentDir;      // holds sprites.json, sounds.json and art/
  std::string soundsDir;       // the clips the build made from sounds.json
  std::string spriteCacheDir;  // the rasterizer's cache; empty: none
  std::string outDir;          // becomes the site's assets/ folder
};

struct WebAssetCounts {
  int sprites = 0;
  int sounds = 0;
  int fonts = 0;
};

// Writes what it can; each sprite, sound or font it cannot make is one line in `problems`,
// and the result is false when there is any.
bool ExportWebAssets(const WebAssetFolders& folders, WebAssetCounts& counts,
                     std::vector<std::string>& problems);

// The file name an asset gets from its content name: folders stay, anything a URL would need
// to escape becomes '_'.
std::string WebAssetFileName(const std::string& name, const std::string& extension);

}  // namespace Quillfern::App

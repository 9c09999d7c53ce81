/*
 * Turns the content folder into the files a browser page loads: PNG sprites and icons, Ogg sounds
 * and label fonts. ExportWebAssets loads the resources once, then runs the four exporters in turn,
 * all appending to one problem list whose growth decides the result. Sprites and sounds are walked
 * in manifest order, and names the resources refuse are passed over. A sprite, sound or font
 * enters its index.json only after its file is written, so an index doesn't list a failed item. A
 * failure there adds a line and the loop moves on, while the icons, which have no index, stop at
 * the first picture that cannot be drawn.
 */
#include "app/web_assets.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/files.h"
#include "platform/links.h"
#include "platform/png.h"
#include "platform/resources.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sprite_raster.h"

namespace Quillfern::App {
namespace {

// Sprites are drawn at 2^1 times their size.
constexpr int kWebLevel = 1;
constexpr float kMaxWebSide = 2048.f;
constexpr int kIconSides[] = {192, 512};
// Red, green, blue, alpha. The alpha has to stay 0xff: DrawOver blends colours only and leaves the
// alpha of the picture below as it was.
constexpr std::uint8_t kIconBackground[4] = {0xff, 0xd8, 0x6b, 0xff};
// Vorbis quality for sox: small files, no audible loss on short effects and voices.
constexpr const char* kVorbisQuality = "3";

// Manifest figures are floats; the index keeps them as written, not as float noise.
double Rounded(float value) { return std::round(static_cast<double>(value) * 1000.0) / 1000.0; }

// The part before the last slash, without the slash: "sprites/a/b.png" gives "sprites/a". A path
// without a slash gives an empty string.
std::string Folder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The part after the last slash, or the whole path when it has none. A path that ends in a slash
// gives an empty name.
std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Two names may clean up to the same file; the later one gets a number.
std::string UniqueFile(std::set<std::string>& used, const std::string& name,
                       const std::string& extension) {
  // "red cart" and "red_cart" both clean up to "red_cart.png"; the second one becomes
  // "red_cart-2.png", a third "red_cart-3.png".
  const std::string first = WebAssetFileName(name, extension);
  std::string file = first;
  // The insert is both the test and the reservation, so the name that ends the loop is already
  // taken for later calls. Each try is built from `first`, not from the last try, or the numbers
  // would pile up as "-2-3".
  for (int n = 2; !used.insert(file).second; ++n)
    file = first.substr(0, first.size() - extension.size()) + "-" + std::to_string(n) + extension;
  return file;
}

// Makes the folder itself, because no item may have got far enough to make it. An index without
// entries is still written, as an empty object.
bool WriteIndex(const std::string& path, const nlohmann::ordered_json& index,
                std::vector<std::string>& problems) {
  if (Platform::Files::CreateDirectory(Folder(path)) &&
      Platform::Files::WriteText(path, index.dump(1) + "\n"))
    return true;
  problems.push_back("cannot write " + path);
  return false;
}

// Called for each file and not once per kind, since an asset name may hold folders of its own:
// "furniture/cart" needs "sprites/furniture" to exist before its PNG is written.
bool MakeFolderOf(const std::string& path, std::vector<std::string>& problems) {
  if (Platform::Files::CreateDirectory(Folder(path))) return true;
  problems.push_back("cannot make the folder " + Folder(path));
  return false;
}

// The picture of a sprite at `width` × `height` pixels.
bool DrawSpriteAt(Platform::Sdl::SpriteRasterizer& rasterizer, const Platform::Sprite& sprite,
                  int width, int height, Platform::PixelImage& out, std::string& error) {
  // Works on a copy, because the sprite belongs to the resources and its own size is still needed
  // for the index. Level 0 then means one pixel per unit of the new size.
  Platform::Sprite sized = sprite;
  sized.size = {static_cast<float>(width), static_cast<float>(height)};
  if (!rasterizer.Rasterize(sized, 0, out, &error)) return false;
  // The rasterizer may give back other dimensions than asked for; callers place the picture by
  // exact pixels, so it is resampled to fit.
  if (out.width != width || out.height != height)
    out = Platform::Sdl::ResampleImage(out, width, height);
  return true;
}

// What a vector picture is drawn at: twice its size, but no side above kMaxWebSide, which
// phones would spend memory on without showing it.
Platform::Vec2 WebPictureSize(const Platform::Sprite& sprite) {
  // A 300 × 100 sprite may grow by 2048 / 300, about 6.8, so the factor 2 wins and it becomes 600
  // × 200. A 1600 × 400 sprite is held to 1.28 and becomes 2048 × 512. A sprite of no size skips
  // the division, and each side is raised to at least one pixel.
  const float longer = std::max(sprite.size.x, sprite.size.y);
  const float scale =
      std::min(std::ldexp(1.f, kWebLevel), longer > 0.f ? kMaxWebSide / longer : 1.f);
  return {std::max(1.f, std::round(sprite.size.x * scale)),
          std::max(1.f, std::round(sprite.size.y * scale))};
}

// The names of a manifest in its order; Resources keys its sprites and clips by them.
std::vector<std::string> ManifestNames(const std::string& contentDir, const std::string& file) {
  // The ordered kind of JSON keeps the keys as the file has them; the plain kind would sort them.
  // The order counts, as it decides which of two clashing names gets the number in UniqueFile.
  nlohmann::ordered_json manifest;
  std::string problem;
  std::vector<std::string> names;
  // A damaged manifest was reported when the resources loaded it.
  if (!Platform::ReadContentJson(Platform::Files::Join(contentDir, file), file, manifest,
                                 problem) ||
      !manifest.is_object())
    return names;
  for (const auto& item : manifest.items()) names.push_back(item.key());
  return names;
}

void ExportSprites(const WebAssetFolders& folders, const Platform::Resources& resources,
                   Platform::Sdl::SpriteRasterizer& rasterizer, WebAssetCounts& counts,
                   std::vector<std::string>& problems) {
  const std::string dir = Platform::Files::Join(folders.outDir, "sprites");
  nlohmann::ordered_json index = nlohmann::ordered_json::object();
  std::set<std::string> used;
  for (const std::string& name : ManifestNames(folders.contentDir, "sprites.json")) {
    std::string skipped;  // an entry the resources refused is one of their problems already
    const Platform::Sprite* sprite = resources.GetSprite(name, &skipped);
    if (!sprite) continue;
    const std::string where = "sprite \"" + name + "\": ";
    Platform::PixelImage image;
    std::string error;
    std::vector<std::uint8_t> png;
    const Platform::Vec2 side = WebPictureSize(*sprite);
    // Only scalable sprites are drawn at the capped size worked out above. The others go to the
    // rasterizer at kWebLevel, and `side` is not used for them.
    const bool drawn = Platform::Sdl::SpriteRasterizer::IsScalable(*sprite)
                           ? DrawSpriteAt(rasterizer, *sprite, static_cast<int>(side.x),
                                          static_cast<int>(side.y), image, error)
                           : rasterizer.Rasterize(*sprite, kWebLevel, image, &error);
    if (!drawn || !Platform::EncodePng(image, png, &error)) {
      problems.push_back(where + error);
      continue;
    }
    // Asked for only after drawing and encoding have worked, so a sprite that fails there takes no
    // file name from a later one.
    const std::string file = UniqueFile(used, name, ".png");
    const std::string path = Platform::Files::Join(dir, file);
    if (!MakeFolderOf(path, problems)) continue;
    if (!Platform::Files::WriteBytes(path, png)) {
      problems.push_back(where + "cannot write " + path);
      continue;
    }
    // Indexing creates the entry, so this must stay below the last `continue`. The width and
    // height are the sprite's native size, not the pixels of the PNG: the 1600 × 400 sprite is
    // listed as that though its picture is 2048 × 512.
    auto& entry = index[name];
    entry["file"] = file;
    entry["width"] = Rounded(sprite->size.x);
    entry["height"] = Rounded(sprite->size.y);
    // Left out when there is no border, so a reader has to take a missing key as zero.
    if (const float border = Platform::Sdl::SpriteRasterizer::Border(*sprite); border > 0.f)
      entry["border"] = Rounded(border);
    // Pictures are drawn by what they show: two names may share one, and own names repeat.
    entry["source"] = sprite->source;
    ++counts.sprites;
  }
  WriteIndex(Platform::Files::Join(dir, "index.json"), index, problems);
}

// Runs a program to its end; false with a reason unless it exits with 0.
bool RunToEnd(const std::vector<std::string>& argv, std::string& error) {
  const pid_t pid = Platform::SpawnProgram(argv, error);
  // No child was started, so there is nothing to wait for; the reason is left to SpawnProgram.
  if (pid <= 0) return false;
  int status = 0;
  // A signal can interrupt the wait while the child still runs. Giving up then would leave the
  // child unreaped and its output half written, so only other errors end the loop.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) {
      error = argv[0] + " could not be waited for";
      return false;
    }
  // The exit code means something only if the program ended by itself; one killed by a signal
  // fails the first test and counts as failed.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = argv[0] + " failed";
  return false;
}

void ExportSounds(const WebAssetFolders& folders, const Platform::Resources& resources,
                  WebAssetCounts& counts, std::vector<std::string>& problems) {
  const std::string dir = Platform::Files::Join(folders.outDir, "sounds");
  nlohmann::ordered_json index = nlohmann::ordered_json::object();
  std::set<std::string> used;
  for (const std::string& name : ManifestNames(folders.contentDir, "sounds.json")) {
    std::string skipped;
    const Platform::SoundClip* clip = resources.GetSound(name, &skipped);
    if (!clip) continue;
    const std::string where = "sound \"" + name + "\": ";
    const std::string wav = Platform::Files::Join(folders.soundsDir, clip->source);
    // Checked before a file name is reserved and before sox starts, so a missing clip gets a
    // message that says where it should come from.
    if (!Platform::Files::FileExists(wav)) {
      problems.push_back(where + "no file " + wav + " (the build makes it from sounds.json)");
      continue;
    }
    const std::string file = UniqueFile(used, name, ".ogg");
    const std::string path = Platform::Files::Join(dir, file);
    if (!MakeFolderOf(path, problems)) continue;
    // sox picks the format by the name's ending, so the half-made file keeps ".ogg".
    const std::string partial = path + ".part.ogg";
    std::string error;
    // sox writes to the partial name and the move comes last, so an interrupted or failed run
    // leaves no half-made file under the name the index would use.
    if (!RunToEnd({"sox", "-V1", wav, "-C", kVorbisQuality, partial}, error) ||
        !Platform::Files::Move(partial, path)) {
      Platform::Files::Delete(partial);
      // RunToEnd leaves `error` empty when sox succeeds, so an empty one here means that the move
      // failed.
      problems.push_back(where + (error.empty() ? "cannot write " + path : error) +
                         " (compressing needs sox with Ogg Vorbis)");
      continue;
    }
    auto& entry = index[name];
    entry["file"] = file;
    entry["seconds"] = Rounded(clip->length);
    entry["source"] = clip->source;
    ++counts.sounds;
  }
  WriteIndex(Platform::Files::Join(dir, "index.json"), index, problems);
}

// The licence of a Debian font package travels with its font.
std::string LicenceOf(const std::string& fontPath) {
  const std::string family = BaseName(Folder(fontPath));
  for (const std::string& package : {"fonts-" + family, "fonts-" + family + "-core"}) {
    const std::string copyright = "/usr/share/doc/" + package + "/copyright";
    if (Platform::Files::FileExists(copyright)) return copyright;
  }
  return {};
}

// The fonts the desktop uses for labels.
void ExportFonts(const WebAssetFolders& folders, WebAssetCounts& counts,
                 std::vector<std::string>& problems) {
  const std::string dir = Platform::Files::Join(folders.outDir, "fonts");
  nlohmann::ordered_json index = nlohmann::ordered_json::object();
  for (const bool bold : {false, true}) {
    const char* role = bold ? "bold" : "regular";
    std::string found;
    // The paths are in order of preference: the first that exists is taken, and later ones are not
    // tried even if it proves unreadable.
    for (const auto& path : Platform::Sdl::DefaultFontPaths(bold))
      if (Platform::Files::FileExists(path)) {
        found = path;
        break;
      }
    const auto bytes = found.empty() ? std::nullopt : Platform::Files::ReadBytes(found);
    if (!bytes) {
      problems.push_back(std::string("no ") + role +
                         " font for labels: install fonts-comfortaa or fonts-dejavu-core");
      continue;
    }
    const std::string file = BaseName(found);
    const std::string path = Platform::Files::Join(dir, file);
    if (!MakeFolderOf(path, problems)) continue;
    if (!Platform::Files::WriteBytes(path, *bytes)) {
      problems.push_back("cannot write " + path);
      continue;
    }
    if (const std::string licence = LicenceOf(found); !licence.empty())
      if (const auto text = Platform::Files::ReadText(licence))
        Platform::Files::WriteText(path.substr(0, path.rfind('.')) + ".copyright.txt", *text);
    index[role] = file;
    ++counts.fonts;
  }
  WriteIndex(Platform::Files::Join(dir, "index.json"), index, problems);
}

// Draws `picture` over `onto` with its top-left corner at (left, top).
void DrawOver(Platform::PixelImage& onto, const Platform::PixelImage& picture, int left, int top) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const int tx = left + x, ty = top + y;
      // Pixels that fall outside `onto` are dropped, so a picture may hang over any edge.
      if (tx < 0 || ty < 0 || tx >= onto.width || ty >= onto.height) continue;
      const std::uint8_t* s = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      std::uint8_t* d = &onto.rgba[(static_cast<std::size_t>(ty) * onto.width + tx) * 4];
      // Mixes by the source alpha, with 127 added so that the division rounds to nearest. Source
      // 200 over 100 at alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>((s[c] * s[3] + d[c] * (255 - s[3]) + 127) / 255);
    }
}

// The home-screen icons: the cart with an apple in it on the game's cream, the pictures kept
// inside the middle four fifths that round and square masks leave alone.
void ExportIcons(const WebAssetFolders& folders, const Platform::Resources& resources,
                 Platform::Sdl::SpriteRasterizer& rasterizer, std::vector<std::string>& problems) {
  std::string error;
  const Platform::Sprite* cart = resources.GetSprite("furniture/cart", &error);
  // The apple is looked up only if the cart was found, so `error` still holds the cart's reason
  // and the one null test below covers both.
  const Platform::Sprite* apple = cart ? resources.GetSprite("groceries/apple", &error) : nullptr;
  if (!apple) {
    problems.push_back("icons: " + error);
    return;
  }
  for (const int side : kIconSides) {
    Platform::PixelImage icon;
    icon.width = icon.height = side;
    icon.rgba.resize(static_cast<std::size_t>(side) * side * 4);
    for (std::size_t i = 0; i < icon.rgba.size(); i += 4)
      std::copy(std::begin(kIconBackground), std::end(kIconBackground),
                icon.rgba.begin() + static_cast<long>(i));
    // At side 192 the cart is 134 wide, and a cart of 100 × 80 units becomes 107 high. The apple
    // is 57 square.
    const int cartWidth = side * 7 / 10;
    const int cartHeight = static_cast<int>(std::lround(cartWidth * cart->size.y / cart->size.x));
    const int appleSide = side * 3 / 10;
    Platform::PixelImage cartPicture, applePicture;
    std::vector<std::uint8_t> png;
    if (!DrawSpriteAt(rasterizer, *cart, cartWidth, cartHeight, cartPicture, error) ||
        !DrawSpriteAt(rasterizer, *apple, appleSide, appleSide, applePicture, error)) {
      problems.push_back("icons: " + error);
      return;
    }
    // The cart sits a twentieth below the middle to leave room for the apple: with the figures
    // above at 42 + 9 = 51, and the apple's top at 51 - 19 = 32.
    const int cartTop = (side - cartHeight) / 2 + side / 20;
    // The apple goes first, so the cart covers its lower part and it seems to lie inside.
    DrawOver(icon, applePicture, side / 2 - appleSide / 2, cartTop - appleSide / 3);
    DrawOver(icon, cartPicture, (side - cartWidth) / 2, cartTop);
    const std::string path =
        Platform::Files::Join(folders.outDir, "icons/icon-" + std::to_string(side) + ".png");
    if (!Platform::EncodePng(icon, png, &error) || !MakeFolderOf(path, problems) ||
        !Platform::Files::WriteBytes(path, png))
      problems.push_back("icons: cannot write " + path + (error.empty() ? "" : ": " + error));
  }
}

}  // namespace

// "furniture/red cart" with ".png" gives "furniture/red_cart.png", "a//b" gives "a/_/b.png" and an
// empty name "_.png". The extension is added as it stands.
std::string WebAssetFileName(const std::string& name, const std::string& extension) {
  std::string out;
  std::string part;
  auto endPart = [&](bool last) {
    // An empty or dotted folder name could climb out of the assets folder.
    if (part.empty()) part = "_";
    out += part + (last ? "" : "/");
    part.clear();
  };
  for (const char c : name) {
    if (c == '/') {
      endPart(false);
    } else {
      // Dots are not plain, so ".." turns into "__". The test goes byte by byte: a UTF-8 letter of
      // two bytes becomes two underscores.
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '-';
      part += plain ? c : '_';
    }
  }
  endPart(true);
  return out + extension;
}

bool ExportWebAssets(const WebAssetFolders& folders, WebAssetCounts& counts,
                     std::vector<std::string>& problems) {
  // The caller's list may already hold lines, so success is judged by growth. Problems found while
  // loading the resources count too.
  const std::size_t before = problems.size();
  Platform::Resources resources;
  resources.LoadFrom(folders.contentDir, problems);
  if (!Platform::Files::CreateDirectory(folders.outDir)) {
    problems.push_back("cannot make the folder " + folders.outDir);
    return false;
  }
  Platform::Sdl::SpriteRasterizer rasterizer({folders.contentDir, "", folders.spriteCacheDir});
  ExportSprites(folders, resources, rasterizer, counts, problems);
  ExportIcons(folders, resources, rasterizer, problems);
  ExportSounds(folders, resources, counts, problems);
  ExportFonts(folders, counts, problems);
  return problems.size() == before;
}

}  // namespace Quillfern::App

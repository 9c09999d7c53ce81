/*
 * Checks pictures, sounds and node templates and returns what it finds as lines of text for a
 * person to read. Each check takes its folders and lists from the caller and shares no state with
 * the others, so they can run in any order. A problem is added to the list and the loop moves on
 * to the next item, so one run reports them all. The listing of voices and music works the same
 * way but returns a report, not problems.
 */
#include "platform/sdl/content_check.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include "platform/files.h"
#include "platform/node.h"
#include "platform/scene_loader.h"
#include "platform/sdl/sprite_raster.h"

namespace Platform::Sdl {

namespace {
// A built file may differ from its clip's length by this much: for a clip of 1.20 s, 1.205 s
// passes and 1.215 s is reported.
constexpr double kLengthTolerance = 0.01;  // seconds

// The length of a built sound file in seconds; false, with why, when it cannot be read.
bool BuiltSeconds(const std::string& file, double& seconds, std::string& why) {
  // On failure `seconds` keeps the caller's value; ListVoicesAndMusic relies on this to add 0 for
  // a file that isn't built.
  SDL_AudioSpec spec;
  Uint8* samples = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &samples, &bytes)) {
    why = SDL_GetError();
    return false;
  }
  // Only the byte count and the format are needed from here on, so the samples can go at once.
  SDL_FreeWAV(samples);
  // A frame is one sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes, so 176400
  // bytes at 44100 Hz last 176400 / 4 / 44100 = 1 s. A zero frame size or rate gives 0 s instead
  // of a division by zero.
  const double frameBytes = static_cast<double>(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
  seconds = frameBytes > 0 && spec.freq > 0 ? bytes / frameBytes / spec.freq : 0.0;
  return true;
}

// Padded, so that the lengths of a listing line up.
std::string Seconds(double s, int width = 6) {
  // The width covers the number alone: 1.5 becomes "  1.50 s" at width 6 and "1.50 s" at width 0,
  // which suits running text.
  char text[32];
  std::snprintf(text, sizeof text, "%*.2f s", width, s);
  return text;
}
}  // namespace

std::vector<std::string> CheckSprites(const std::vector<const Sprite*>& sprites,
                                      const RenderOptions& given) {
  std::vector<std::string> problems;
  const RenderOptions options = WithBuildFolders(given);
  SpriteRasterizer raster(
      RasterPaths{options.contentDir, options.emojiFontPath, options.spriteCacheDir});
  // The picture itself is thrown away; only whether it could be drawn matters. The pointers must
  // not be null.
  for (const Sprite* sprite : sprites) {
    PixelImage image;
    std::string why;
    if (!raster.Rasterize(*sprite, 0, image, &why))
      problems.push_back("sprite \"" + sprite->name + "\": " + why);
  }
  return problems;
}

std::vector<std::string> CheckDrawingSpeed(const std::string& contentDir) {
  namespace fs = std::filesystem;
  const std::string artDir = Files::Join(contentDir, "art");
  std::vector<std::string> files;
  std::error_code ec;
  // The error_code forms don't throw: a missing art folder ends the loop at once and leaves the
  // list empty.
  for (auto it = fs::directory_iterator(artDir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    if (it->path().extension() == ".svg") files.push_back(it->path().filename().string());
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  // As an attribute or inside a style; fill-opacity and its kin are drawn directly and pass.
  static const std::regex slow(R"((?:\s|;|style\s*=\s*["'])\s*(filter|mask|opacity)\s*[=:])");
  std::vector<std::string> problems;
  for (const std::string& name : files) {
    const auto text = Files::ReadText(Files::Join(artDir, name));
    if (!text) continue;
    std::vector<std::string> found;
    for (std::sregex_iterator m(text->begin(), text->end(), slow), end; m != end; ++m)
      if (std::find(found.begin(), found.end(), (*m)[1].str()) == found.end())
        found.push_back((*m)[1].str());
    if (found.empty()) continue;
    std::string uses;
    for (const std::string& f : found) uses += (uses.empty() ? "" : ", ") + f;
    problems.push_back(
        "drawing art/" + name + " uses " + uses +
        ": each filter, mask or opacity makes the first drawing of the picture slow (it is drawn "
        "through a scratch picture as big as the whole canvas); use fill-opacity, stroke-opacity "
        "or stacked shapes instead");
  }
  return problems;
}

std::vector<std::string> CheckSounds(const std::vector<const SoundClip*>& clips,
                                     const std::string& soundDir) {
  std::vector<std::string> problems;
  for (const SoundClip* clip : clips) {
    const std::string file = soundDir + "/" + clip->source;
    const std::string where = "sound \"" + clip->name + "\": ";
    if (!Files::FileExists(file)) {
      problems.push_back(where + "no file " + file +
                         " (the build makes it from content/sounds.json)");
      continue;
    }
    double seconds = 0.0;
    std::string why;
    if (!BuiltSeconds(file, seconds, why)) {
      problems.push_back(where + file + " cannot be read: " + why);
      continue;
    }
    // Reached only when the file exists and could be read, so a clip gives at most one problem.
    if (std::abs(seconds - clip->length) > kLengthTolerance)
      problems.push_back(where + file + " lasts " + std::to_string(seconds) + " s, not " +
                         std::to_string(clip->length) + " s");
  }
  return problems;
}

std::vector<std::string> ListVoicesAndMusic(const std::string& contentDir,
                                            const std::string& soundDir) {
  std::vector<std::string> voices, music;
  double voiceSeconds = 0.0, musicSeconds = 0.0;
  // Parsing allows comments and doesn't throw. A missing file gives a null value and a malformed
  // one a discarded value; neither is an object, so both end in an empty listing without even the
  // totals line. The ordered type keeps the entries in file order.
  const auto text = Files::ReadText(Files::Join(contentDir, "sounds.json"));
  const auto manifest =
      text ? nlohmann::ordered_json::parse(*text, nullptr, false, true) : nlohmann::ordered_json();
  if (!manifest.is_object()) return {};
  for (const auto& [name, entry] : manifest.items()) {
    // The contains tests must come first: on a const JSON object, operator[] with an absent key is
    // undefined behaviour.
    if (!entry.is_object() || !entry.contains("source") || !entry["source"].is_string()) continue;
    // An entry with both "say" and "music" counts as a voice; one with neither is left out.
    const bool voice = entry.contains("say") && entry["say"].is_string();
    if (!voice && !entry.contains("music")) continue;
    double seconds = 0.0;
    std::string why;
    const bool built =
        BuiltSeconds(Files::Join(soundDir, entry["source"].get<std::string>()), seconds, why);
    const std::string length = built ? Seconds(seconds) : "not built";
    if (voice) {
      voices.push_back("voice " + length + "  " + name + "  \"" + entry["say"].get<std::string>() +
                       "\"");
      // An entry that isn't built adds 0 here but still counts in the number of lines, so the
      // total covers built files only.
      voiceSeconds += seconds;
    } else {
      music.push_back("music " + length + "  " + name + "  (loops)");
      musicSeconds += seconds;
    }
  }
  // Voices come first, then music, then the totals, such as "2 voice lines (3.50 s), 1 music loops
  // (60.00 s)".
  std::vector<std::string> lines = voices;
  lines.insert(lines.end(), music.begin(), music.end());
  lines.push_back(std::to_string(voices.size()) + " voice lines (" + Seconds(voiceSeconds, 0) +
                  "), " + std::to_string(music.size()) + " music loops (" +
                  Seconds(musicSeconds, 0) + ")");
  return lines;
}

namespace {

// Visits a node before its children, depth first. The check returns an empty string for a good
// node, otherwise words that read on after the node's path.
void CheckTree(const Node& node, const std::string& where, const NodeCheck& check,
               std::vector<std::string>& problems) {
  if (std::string fault = check(node); !fault.empty())
    problems.push_back(where + ": " + node.Path() + " " + fault);
  for (std::size_t i = 0; i < node.ChildCount(); ++i)
    CheckTree(*node.Child(i), where, check, problems);
}

}  // namespace

// Runs the check on the live template trees that the scene library keeps, loading those not yet
// used. A template that fails to load is passed over here: its reason goes to the log, not into
// the returned list, so an empty result doesn't prove that every template loads.
std::vector<std::string> CheckTemplateNodes(Content& content, const NodeCheck& check) {
  namespace fs = std::filesystem;
  std::vector<std::string> problems;
  const fs::path folder = fs::path(content.Scenes().ContentDir()) / "templates";
  std::vector<std::string> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    // Turns a file into the key GetTemplate expects: templates/aisledata/fruit.json becomes
    // "aisledata/fruit", with forward slashes on every platform.
    paths.push_back(fs::relative(it->path(), folder, ec).replace_extension().generic_string());
  }
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) {
    const NodeTemplate* found = content.Scenes().GetTemplate(path);
    if (found && found->Root())
      CheckTree(*found->Root(), "templates/" + path + ".json", check, problems);
  }
  return problems;
}

}  // namespace Platform::Sdl

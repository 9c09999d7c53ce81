/*
 * Fills tables of texts, sprites and sounds from a content directory and answers lookups in them
 * by name or folder. LoadFrom reads the text files, then two JSON manifests whose entries pass
 * shared checks before a handler adds them through the same Add methods that code can call
 * directly. A bad entry is described in the problem list and left out while the rest go on
 * loading. Failed lookups return null or an empty list and pass their message through Report;
 * templates are looked up in a separate library.
 */
#include "platform/resources.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/json_fields.h"
#include "platform/log.h"
#include "platform/scene_loader.h"

namespace Platform {

using Json = nlohmann::ordered_json;

namespace {

// "ui/icons/star" gives "star"; a path without a slash is returned whole.
std::string OwnName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Entries at the top level are in no folder and need no key.
std::string FolderNameKey(const std::string& path) {
  // Joins the first folder and the own name, leaving out those between: "ui/a/star" and
  // "ui/b/star" both give "ui/star" and so clash.
  const auto slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash) + "/" + OwnName(path);
}

// Sends a lookup failure where the caller wants it.
void Report(std::string text, std::string* problem) {
  // With a `problem` string the caller gets the message and nothing is logged.
  if (problem) {
    *problem = std::move(text);
  } else {
    Log::Error(text);
  }
}

// Positive, and still finite as a float.
bool PositiveNumber(const Json& j) {
  // The type is tested first because get throws on a value that is not a number. 1e300 is a valid
  // double but becomes infinite as a float, so it is refused.
  return j.is_number() && j.get<double>() > 0.0 && std::isfinite(j.get<float>());
}

}  // namespace

std::string JsonPointer(const std::string& base, const std::string& member) {
  std::string escaped;
  // Each character is escaped once in a single pass, so the '~' of an inserted "~1" is not escaped
  // again. With an empty base, "ui/star" gives "/ui~1star".
  for (const char c : member) {
    if (c == '~') {
      escaped += "~0";
    } else if (c == '/') {
      escaped += "~1";
    } else {
      escaped += c;
    }
  }
  return base + "/" + escaped;
}

// Where char is signed, bytes from 0x80 up are negative and would pass the comparison without the
// cast to unsigned.
bool IsContentName(const std::string& name) {
  return !name.empty() && name.find(':') == std::string::npos &&
         std::all_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool ReadContentJson(const std::string& path, const std::string& shownName, Json& out,
                     std::string& problem) {
  if (!Files::FileExists(path)) {
    problem = shownName + ": no such file";
    return false;
  }
  const auto text = Files::ReadText(path);
  if (!text) {
    problem = shownName + ": cannot be read";
    return false;
  }
  // Scenes are built by recursion over their nodes; far deeper than any scene is damage.
  constexpr int kMaxContentDepth = 256;
  // Checked on the raw text, before the parser builds anything from it.
  if (!JsonNestedWithin(*text, kMaxContentDepth)) {
    problem = shownName + ": nested deeper than " + std::to_string(kMaxContentDepth) + " levels";
    return false;
  }
  try {
    // The arguments are no callback, exceptions on and comments allowed; the catch below relies on
    // the exceptions.
    out = Json::parse(*text, nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::exception& e) {  // a parse error, or a number too large for a double
    // The parser's own tag ("[json.exception.parse_error.101] ") means nothing to an author.
    std::string what = e.what();
    if (const auto tag = what.find("] ");
        what.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
      what.erase(0, tag + 2);
    problem = shownName + ": not valid JSON: " + what;
    return false;
  }
  return true;
}

template <class T>
T& Resources::Table<T>::Put(const std::string& path) {
  // A known path gets its existing slot back, so adding it again overwrites the entry in place and
  // keeps its position in folder listings.
  if (const auto found = index.find(path); found != index.end()) return items[found->second];
  // The size before the append is the index of the new item. `paths` and `items` grow together,
  // and Folder relies on equal positions in both.
  index.emplace(path, items.size());
  paths.push_back(path);
  // emplace leaves an existing key alone, so the first path to claim a folder and name keeps it.
  if (const std::string key = FolderNameKey(path); !key.empty()) byFolderName.emplace(key, path);
  return items.emplace_back();
}

template <class T>
const T* Resources::Table<T>::Find(const std::string& path) const {
  const auto found = index.find(path);
  return found == index.end() ? nullptr : &items[found->second];
}

template <class T>
const std::string* Resources::Table<T>::Clash(const std::string& path) const {
  // A top-level path has an empty key, which Put does not store, so it cannot clash. A path that
  // finds itself is a repeat of the same entry, not a clash.
  const auto found = byFolderName.find(FolderNameKey(path));
  return found == byFolderName.end() || found->second == path ? nullptr : &found->second;
}

template <class T>
std::vector<const T*> Resources::Table<T>::Folder(const std::string& folder) const {
  // Trailing slashes are dropped and one is added back below, so "ui" and "ui/" list the same
  // items while "uikit/star" stays out of both.
  std::string prefix = folder;
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  std::vector<const T*> out;
  if (prefix.empty()) {  // the whole manifest
    for (const T& item : items) out.push_back(&item);
    return out;
  }
  prefix += '/';
  // Matches nested folders too, in the order the paths were first added.
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (paths[i].compare(0, prefix.size(), prefix) == 0) out.push_back(&items[i]);
  return out;
}

bool Resources::LoadFrom(const std::string& contentDir, std::vector<std::string>& problems) {
  // The caller's list may already hold problems, so success is judged by whether it grew. A false
  // result still leaves the good entries loaded.
  const std::size_t before = problems.size();
  namespace fs = std::filesystem;

  std::error_code ec;
  const fs::path textDir = fs::path(contentDir) / "resources";
  std::vector<fs::directory_entry> textFiles;
  // A missing directory is not a problem: it just gives no texts.
  if (fs::is_directory(textDir, ec)) {
    for (const auto& entry : fs::directory_iterator(textDir, ec)) textFiles.push_back(entry);
  }
  // Problems come in the same order on every machine.
  std::sort(textFiles.begin(), textFiles.end());
  for (const auto& entry : textFiles) {
    // Subfolders and files with other extensions are passed over without a problem.
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".txt") continue;
    const std::string shown = "resources/" + entry.path().filename().string();
    // The extension is not part of the resource name: "intro.txt" is looked up as "intro".
    const std::string name = entry.path().stem().string();
    const auto text = Files::ReadText(entry.path().string());
    if (!text) {
      problems.push_back(shown + ": cannot be read");
    } else if (!IsContentName(name)) {
      problems.push_back(shown + ": names are ASCII, not empty, without ':'");
    } else {
      AddText(name, *text);
    }
  }

  // Each manifest maps a path to an object; a malformed entry is left out.
  const auto readManifest = [&](const char* file, const auto& clashOf, const auto& addEntry) {
    const std::string path = (fs::path(contentDir) / file).string();
    // Each manifest is optional, so its absence is not reported.
    if (!Files::FileExists(path)) return;
    Json manifest;
    std::string problem;
    if (!ReadContentJson(path, file, manifest, problem)) {
      problems.push_back(problem);
      return;
    }
    if (!manifest.is_object()) {
      problems.push_back(std::string(file) + ": expected an object of names");
      return;
    }
    // Json keeps members in file order, so of two clashing names the one written earlier wins.
    for (const auto& [name, entry] : manifest.items()) {
      const std::string where = std::string(file) + ": " + JsonPointer("", name) + ": ";
      // IsContentName comes first because it refuses the empty name, on which front and back would
      // be undefined.
      if (!IsContentName(name) || name.front() == '/' || name.back() == '/' ||
          name.find("//") != std::string::npos) {
        problems.push_back(where + "names are ASCII folder paths without ':' or empty parts");
        continue;
      }
      // Folder listings are keyed by own name: the first of two keeps it.
      if (const std::string* first = clashOf(name)) {
        problems.push_back(where + "the name \"" + OwnName(name) + "\" is taken in folder \"" +
                           name.substr(0, name.find('/')) + "\" by \"" + *first + "\"");
        continue;
      }
      // On a const object, operator[] needs the key to exist, so contains is asked first. The
      // handlers below rely on "source" being a string.
      if (!entry.is_object() || !entry.contains("source") || !entry["source"].is_string()) {
        problems.push_back(where + "expected an object with a \"source\" string");
        continue;
      }
      // A handler returns an empty string on success, otherwise the reason, having added nothing.
      if (const std::string wrong = addEntry(name, entry); !wrong.empty())
        problems.push_back(where + wrong);
    }
  };
  readManifest(
      "sprites.json", [this](const std::string& name) { return sprites_.Clash(name); },
      [this](const std::string& name, const Json& entry) -> std::string {
        const Json* size = entry.contains("size") ? &entry["size"] : nullptr;
        // The short circuit matters: the elements are read only once the value is known to be an
        // array of two.
        if (!size || !size->is_array() || size->size() != 2 || !PositiveNumber((*size)[0]) ||
            !PositiveNumber((*size)[1]))
          return "expected \"size\" as two positive numbers [w, h]";
        AddSprite(name, {(*size)[0].get<float>(), (*size)[1].get<float>()},
                  entry["source"].get<std::string>());
        return {};
      });
  readManifest(
      "sounds.json", [this](const std::string& name) { return sounds_.Clash(name); },
      [this](const std::string& name, const Json& entry) -> std::string {
        const Json* length = entry.contains("length") ? &entry["length"] : nullptr;
        // Zero is allowed here, unlike for a sprite's size.
        if (!length || !length->is_number() || length->get<double>() < 0.0)
          return "expected \"length\" in seconds, not negative";
        AddSound(name, length->get<float>(), entry["source"].get<std::string>());
        return {};
      });
  return problems.size() == before;
}

void Resources::AddText(const std::string& name, std::string text) {
  // A name added again replaces the earlier text.
  texts_[name] = std::move(text);
}

// Clash is not consulted here, only while reading manifests, so direct calls may add paths that
// share a folder and name. Sprites added this way carry no pixels, only their source.
const Sprite* Resources::AddSprite(const std::string& path, Vec2 size, std::string source) {
  Sprite& sprite = sprites_.Put(path);
  sprite = Sprite{OwnName(path), size, std::move(source), nullptr};
  return &sprite;
}

const Sprite* Resources::AddSprite(const std::string& path,
                                   std::shared_ptr<const PixelImage> pixels) {
  Sprite& sprite = sprites_.Put(path);
  // The size is taken before `pixels` is moved into the sprite. Null pixels are accepted and give
  // a default Vec2.
  const Vec2 size =
      pixels ? Vec2(static_cast<float>(pixels->width), static_cast<float>(pixels->height)) : Vec2();
  sprite = Sprite{OwnName(path), size, "pixels", std::move(pixels)};
  return &sprite;
}

const SoundClip* Resources::AddSound(const std::string& path, float length, std::string source) {
  SoundClip& clip = sounds_.Put(path);
  clip.name = OwnName(path);
  clip.length = length;
  clip.source = std::move(source);
  return &clip;
}

const std::string* Resources::GetText(const std::string& name, std::string* problem) const {
  const auto found = texts_.find(name);
  if (found != texts_.end()) return &found->second;
  // Reached only on a miss, so a successful lookup leaves `problem` untouched.
  Report("no text resource \"" + name + "\"", problem);
  return nullptr;
}

const Sprite* Resources::GetSprite(const std::string& path, std::string* problem) const {
  if (const Sprite* sprite = sprites_.Find(path)) return sprite;
  Report("no sprite \"" + path + "\"", problem);
  return nullptr;
}

std::vector<const Sprite*> Resources::GetSprites(const std::string& folder,
                                                 std::string* problem) const {
  auto found = sprites_.Folder(folder);
  // An empty folder is reported like a missing one, and the caller still gets an empty vector.
  if (found.empty()) Report("no sprites in folder \"" + folder + "\"", problem);
  return found;
}

const SoundClip* Resources::GetSound(const std::string& path, std::string* problem) const {
  if (const SoundClip* clip = sounds_.Find(path)) return clip;
  Report("no sound clip \"" + path + "\"", problem);
  return nullptr;
}

std::vector<const SoundClip*> Resources::GetSounds(const std::string& folder,
                                                   std::string* problem) const {
  auto found = sounds_.Folder(folder);
  if (found.empty()) Report("no sound clips in folder \"" + folder + "\"", problem);
  return found;
}

const NodeTemplate* Resources::GetTemplate(const std::string& path, std::string* problem) const {
  // Without a library there is nothing to ask, so the message says so. Otherwise the library
  // receives `problem` and deals with its own failures.
  if (!templates_) {
    Report("no template \"" + path + "\": no scene library", problem);
    return nullptr;
  }
  return templates_->GetTemplate(path, problem);
}

}  // namespace Platform

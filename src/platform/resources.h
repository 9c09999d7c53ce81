#pragma once
// What the program carries with it: text resources, named sprites and sound clips, and node
// templates. Sprites and clips are named by path in their manifests ("fruits/apple"); the
// part after the last '/' is their own name, by which folder members are keyed.
//
//   content/resources/<name>.txt   a text resource ("BillingMode")
//   content/sprites.json           {"fruits/apple": {"source": "emoji:🍎", "size": [128, 128]}, ...}
//   content/sounds.json            {"sfx/pop": {"source": "pop.ogg", "length": 0.25}, ...}
//
// A lookup of an unknown name gives null (or an empty list) and one error line naming what
// was asked; callers that collect problems themselves pass `problem` to get the line there.
#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sound_clip.h"
#include "platform/sprite.h"

namespace Platform {

class NodeTemplate;
class SceneLibrary;

class Resources {
 public:
  // Reads the text resources and the manifests of a content folder. A missing manifest or
  // resource folder counts as empty; damaged files and entries are described in `problems`.
  bool LoadFrom(const std::string& contentDir, std::vector<std::string>& problems);

  // Adds or replaces an entry (sprites made at run time, tests). Pointers stay valid.
  void AddText(const std::string& name, std::string text);
  const Sprite* AddSprite(const std::string& path, Vec2 size, std::string source);
  // A sprite of a whole decoded picture (a download), sized to it.
  const Sprite* AddSprite(const std::string& path, std::shared_ptr<const PixelImage> pixels);
  const SoundClip* AddSound(const std::string& path, float length, std::string source);

  // Whether a text resource exists; asking this is no error.
  bool HasText(const std::string& name) const { return texts_.count(name) != 0; }
  const std::string* GetText(const std::string& name, std::string* problem = nullptr) const;
  const Sprite* GetSprite(const std::string& path, std::string* problem = nullptr) const;
  // Every sprite below the folder (subfolders too), in manifest order; "" is every sprite.
  std::vector<const Sprite*> GetSprites(const std::string& folder,
                                        std::string* problem = nullptr) const;
  const SoundClip* GetSound(const std::string& path, std::string* problem = nullptr) const;
  std::vector<const SoundClip*> GetSounds(const std::string& folder,
                                          std::string* problem = nullptr) const;

  // Templates come from the scene library.
  void SetTemplateLibrary(SceneLibrary* library) { templates_ = library; }
  const NodeTemplate* GetTemplate(const std::string& path, std::string* problem = nullptr) const;

 private:
  template <class T>
  struct Table {
    std::deque<T> items;  // in the order added; a deque keeps them in place
    std::vector<std::string> paths;
    std::unordered_map<std::string, std::size_t> index;
    T& Put(const std::string& path);
    const T* Find(const std::string& path) const;
    std::vector<const T*> Folder(const std::string& folder) const;
    // The entry that already has `path`'s own name in the same top folder, which a folder
    // listing keyed by name could not tell apart; null when there is none.
    const std::string* Clash(const std::string& path) const;
    std::unordered_map<std::string, std::string> byFolderName;  // "<top folder>/<own name>" to path
  };

  std::unordered_map<std::string, std::string> texts_;
  Table<Sprite> sprites_;
  Table<SoundClip> sounds_;
  SceneLibrary* templates_ = nullptr;
};

// `base` with one more member or index, escaped as JSON pointers do ('~' as ~0, '/' as ~1).
std::string JsonPointer(const std::string& base, const std::string& member);

// Names that content uses as ids (manifest entries, text resources, node names): ASCII, not
// empty, without ':' (which separates a path from a type name in references).
bool IsContentName(const std::string& name);

// Reads a content file of JSON text; comments are allowed. False with a problem line (the
// file named as `shownName`) when the file is missing, unreadable or not JSON.
bool ReadContentJson(const std::string& path, const std::string& shownName,
                     nlohmann::ordered_json& out, std::string& problem);

}  // namespace Platform

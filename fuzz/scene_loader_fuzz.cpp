/*
 * Writes the input into a content folder on disk as both a scene and a template, then loads it
 * through a scene library. A scene that builds has each of its roots cloned, and a template that
 * loads must instantiate under a parent; input that is refused is a valid outcome. The folder and
 * the type registry are made once and shared by all inputs, while the resources and the library
 * are new for each.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/type_catalogue.h"
#include "fuzz_entries.h"
#include "platform/clone.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene_loader.h"
#include "platform/type_registry.h"

namespace Fuzz {

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const char* data, std::size_t size) {
  // The temporary stream below closes at the end of its statement, so the file is complete before
  // the loader opens it.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(data, static_cast<std::streamsize>(size));
}

void WriteFile(const fs::path& path, const std::string& text) {
  WriteFile(path, text.data(), text.size());
}

// A content folder of the program's templates and a few of its own, with one scene "Fuzz"
// whose file, and the template "fuzz/input", are each input. Removed when the process ends.
struct Content {
  fs::path folder = fs::temp_directory_path() / ("halvane-fuzz-" + Platform::NewUniqueId());
  Platform::TypeRegistry registry;

  Content() {
    Quillfern::App::RegisterAllTypes(registry);
    std::error_code ec;
    fs::create_directories(folder / "templates", ec);
    fs::copy(fs::path(QUILLFERN_CONTENT_DIR) / "templates", folder / "templates",
             fs::copy_options::recursive, ec);
    WriteFile(folder / "build.json", R"({"scenes": ["Fuzz"]})");
    // An input can name this template and the holder below; the holder itself uses the item, so
    // templates nested in templates are within reach.
    WriteFile(folder / "templates/fuzz/item.json",
              R"({"name": "Item", "rect": {"sizeDelta": [10, 10]},
                  "components": [{"type": "Image", "sprite": "fuzz/apple"}],
                  "children": [{"name": "Label", "components": [{"type": "Text", "text": "x"}]}]})");
    WriteFile(folder / "templates/fuzz/holder.json",
              R"({"name": "Holder", "children": [{"template": "fuzz/item", "name": "Held"}]})");
  }
  ~Content() {
    // With an error_code, remove_all reports a failed removal without throwing, which a destructor
    // must not do.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

}  // namespace

int SceneLoader(const std::uint8_t* data, std::size_t size) {
  static Content content;
  const auto* text = reinterpret_cast<const char*>(data);
  WriteFile(content.folder / "scenes/Fuzz.json", text, size);
  WriteFile(content.folder / "templates/fuzz/input.json", text, size);

  Platform::Resources resources;
  resources.AddSprite("fuzz/apple", {8.f, 8.f}, "shape:circle");
  resources.AddSprite("fuzz/pear", {8.f, 8.f}, "shape:square");
  Platform::SceneLibrary library(content.folder.string(), content.registry, resources);
  resources.SetTemplateLibrary(&library);
  std::vector<std::string> problems;
  // The build list is the fixed one Content wrote, so the input has no part in whether it reads.
  Require(library.ReadBuildList(problems), "the build list reads");

  std::vector<std::unique_ptr<Platform::Node>> roots;
  if (library.BuildScene("Fuzz", roots, problems)) {
    for (const auto& root : roots) {
      std::string error;
      // The result is not checked: a clone may be refused, but it must not crash.
      Platform::CloneTree(*root, content.registry, &error);
    }
  }
  std::string problem;
  if (const Platform::NodeTemplate* made = library.GetTemplate("fuzz/input", &problem)) {
    Platform::Node parent;
    Require(Platform::Instantiate(*made, &parent) != nullptr, "a loaded template instantiates");
  }
  return 0;
}

}  // namespace Fuzz

/*
 * Brings a run up to its first scene and looks after what it shares with the rest of the program.
 * Prepare comes first: it settles the data folder, reads the input script, registers the types and
 * loads the content, stopping at the first failure with a message in `error`. StartScenes then
 * relies on the scene list Prepare has checked. A NativeServicesScope publishes the caller's
 * screen reader and bridge globally while it lives, and SavePretendScenes writes progress out on
 * request.
 */
#include "app/startup.h"

#include <algorithm>

#include "app/type_catalogue.h"
#include "core/game_persisters.h"
#include "platform/files.h"
#include "platform/scene_loader.h"
#include "platform/type_registry.h"
#include "platform/world.h"
#include "pretend/behaviours/media_behaviours.h"
#include "pretend/game_controller.h"

namespace Quillfern::App {

namespace {

bool UseDataFolder(const Options& options, std::string& error) {
  const std::string folder =
      options.dataDir.empty() ? Platform::Files::DefaultPersistentDataPath() : options.dataDir;
  if (folder.empty()) {
    error =
        "there is no folder to keep the game's progress in: neither XDG_DATA_HOME nor HOME "
        "is set (name one with --data-dir)";
    return false;
  }
  // An empty answer means success, anything else is the reason. The path is set only afterwards,
  // so a failed call leaves the former one in place.
  if (const std::string why = Platform::Files::MakeUsableFolder(folder); !why.empty()) {
    error = "the data folder " + folder + " cannot be used: " + why;
    return false;
  }
  Platform::Files::SetPersistentDataPath(folder);
  return true;
}

}  // namespace

std::string ContentDir(const Options& options) {
  return options.contentDir.empty() ? std::string(QUILLFERN_CONTENT_DIR) : options.contentDir;
}

bool ContentFolderExists(const std::string& dir, std::vector<std::string>& problems) {
  if (Platform::Files::DirectoryExists(dir)) return true;
  problems.push_back("the content folder " + dir + " does not exist");
  return false;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  // The separator needs text before it, so empty lines at the front vanish.
  for (const auto& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

std::string OneLine(std::string text) {
  // Runs before the newline pass, so that a heading joins its first detail instead of getting a
  // semicolon: "bad:\na\nb" becomes "bad: a;b". Each replacement removes a newline, so searching
  // from the start again still ends.
  for (std::size_t at = text.find(":\n"); at != std::string::npos; at = text.find(":\n"))
    text.replace(at, 2, ": ");
  for (char& c : text)
    if (c == '\n') c = ';';
  return text;
}

std::optional<InputScript> LoadScript(const std::string& path, std::string& error) {
  const auto text = Platform::Files::ReadText(path);
  if (!text) {
    error = "the script " + path + " cannot be read";
    return std::nullopt;
  }
  return ParseInputScript(*text, path, error);
}

// These are defined here because the header only forward-declares Content, and destroying a
// unique_ptr needs the complete type.
Prepared::Prepared() = default;
Prepared::~Prepared() = default;
Prepared::Prepared(Prepared&&) noexcept = default;

// After a failure `prepared` may be half filled, for example with a player but no content.
bool Prepare(const Options& options, Prepared& prepared, std::string& error) {
  if (!UseDataFolder(options, error)) {
    prepared.dataFolderUnusable = true;
    return false;
  }
  if (!options.script.empty()) {
    auto script = LoadScript(options.script, error);
    if (!script) return false;
    prepared.player.emplace(std::move(*script));
  }
  const std::string dir = ContentDir(options);
  RegisterAllTypes(Platform::TypeRegistry::Global());
  prepared.content = std::make_unique<Platform::Content>(dir, Platform::TypeRegistry::Global());
  std::vector<std::string> problems;
  // The short circuit keeps Load away from a missing folder, so that one problem is the whole
  // message.
  if (!ContentFolderExists(dir, problems) || !prepared.content->Load(problems)) {
    error = OneLine(JoinLines(problems));
    return false;
  }
  const auto& buildList = prepared.content->Scenes().BuildList();
  // StartScenes takes the front of this list without checking, so an empty list has to stop here.
  if (buildList.empty()) {
    error = dir + "/build.json lists no scenes";
    return false;
  }
  if (!options.scene.empty() &&
      std::find(buildList.begin(), buildList.end(), options.scene) == buildList.end()) {
    error = "there is no scene " + options.scene + " in " + dir + "/build.json";
    return false;
  }
  return true;
}

bool StartScenes(const Options& options, Platform::World& world, Platform::Content& content,
                 std::string& error) {
  world.SetSceneSource(&content.Scenes());
  const std::string& first = content.Scenes().BuildList().front();
  if (!world.LoadSceneNow(first, &error)) {
    error = OneLine(error);
    return false;
  }
  if (!options.scene.empty() && options.scene != first) world.LoadScene(options.scene);
  return true;
}

void SavePretendScenes(Platform::World& world) {
  // Save comes before Flush, so that the wait covers what the controllers have just handed over.
  for (auto* controller : world.FindAll<Halvane::Pretend::PtdGameController>(false))
    controller->Save();
  for (auto* persisters : world.FindAll<Halvane::Serialization::GamePersisters>(true))
    persisters->Serializer().Flush();
}

NativeServicesScope::NativeServicesScope(Halvane::Native::IScreenReader& screen,
                                         Halvane::Native::INativeBridge& bridge) {
  auto& services = Halvane::Native::NativeServices::Global();
  // Only addresses are kept, so both objects must outlive this scope.
  services.screen = &screen;
  services.bridge = &bridge;
  // Capture behaviours in scenes take their pictures through the device camera.
  Halvane::Pretend::PtdScreenCapture::SetCaptureStarter([](const std::string& fileName) {
    return Halvane::Native::CAndroidCamera(fileName).CaptureScreen();
  });
}

NativeServicesScope::~NativeServicesScope() {
  Halvane::Pretend::PtdScreenCapture::SetCaptureStarter({});
  Halvane::Native::NativeServices::Global() = {};
}

}  // namespace Quillfern::App

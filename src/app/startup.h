#pragma once
// What every run of the program does before its first frame, whatever shows it (the desktop,
// headless, the browser): the data folder, the script, the content, the first scene.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/input_script.h"
#include "periphery/camera.h"

namespace Platform {
class Content;
class World;
}  // namespace Platform

namespace Quillfern::App {

// The content folder the options name, else this build's.
std::string ContentDir(const Options& options);
bool ContentFolderExists(const std::string& dir, std::vector<std::string>& problems);
std::optional<InputScript> LoadScript(const std::string& path, std::string& error);
// Problems come as lines; the program reports one sentence.
std::string OneLine(std::string text);
std::string JoinLines(const std::vector<std::string>& lines);

// The data folder, the script and the loaded content, ready for a world.
struct Prepared {
  Prepared();
  ~Prepared();
  Prepared(Prepared&&) noexcept;
  std::optional<ScriptPlayer> player;
  std::unique_ptr<Platform::Content> content;
  // Set when preparing failed because the data folder cannot be had: the one failure a
  // person starting the game can mend, so the window says it too.
  bool dataFolderUnusable = false;
};
bool Prepare(const Options& options, Prepared& prepared, std::string& error);

// Loads the first scene now and the asked one, if another, at the end of the first frame.
bool StartScenes(const Options& options, Platform::World& world, Platform::Content& content,
                 std::string& error);

// A pretend scene keeps what the child did when the program stops or the child leaves it,
// as leaving the scene would. Saves are written in the background; the program may be gone
// before the next frame, so this waits until they are written.
void SavePretendScenes(Platform::World& world);

// Sets the program's native services for one run and clears them when it ends.
class NativeServicesScope {
 public:
  NativeServicesScope(Halvane::Native::IScreenReader& screen,
                      Halvane::Native::INativeBridge& bridge);
  ~NativeServicesScope();
  NativeServicesScope(const NativeServicesScope&) = delete;
  NativeServicesScope& operator=(const NativeServicesScope&) = delete;
};

}  // namespace Quillfern::App

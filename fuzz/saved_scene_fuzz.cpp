// The input as a saved file of the shipped game; then the game starts on it and a monkey
// plays one of its scenes for a few seconds.
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/program.h"
#include "fuzz_entries.h"
#include "platform/files.h"

namespace Fuzz {

namespace {

const std::vector<std::string>& ShippedScenes() {
  static const std::vector<std::string> scenes = [] {
    std::vector<std::string> names;
    const auto text = Platform::Files::ReadText(std::string(QUILLFERN_CONTENT_DIR) + "/build.json");
    const auto json = nlohmann::json::parse(text.value_or("{}"), nullptr, false, true);
    if (json.is_object() && json.contains("scenes") && json["scenes"].is_array())
      for (const auto& name : json["scenes"])
        if (name.is_string()) names.push_back(name.get<std::string>());
    Require(!names.empty(), "the shipped build list names scenes");
    return names;
  }();
  return scenes;
}

// One folder for the process, emptied before each input.
const std::string& DataFolder() {
  static const std::string folder =
      (std::filesystem::temp_directory_path() / ("halvane-fuzz-" + std::to_string(::getpid())))
          .string();
  return folder;
}

}  // namespace

int SavedScene(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the file, the second the scene; the rest is the file's text.
  if (size < 2) return 0;
  static const char* const kFiles[] = {"ptddata.txt", "ratedata.txt", "privacypolicy.txt",
                                       "crosspromo.txt"};
  const auto& scenes = ShippedScenes();
  const std::string folder = DataFolder();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  Require(Platform::Files::WriteBytes(Platform::Files::Join(folder, kFiles[data[0] % 4]),
                                      {data + 2, size - 2}),
          "the saved file is written");

  Quillfern::App::Options options;
  options.headless = true;
  options.contentDir = QUILLFERN_CONTENT_DIR;
  options.dataDir = folder;
  options.scene = scenes[data[1] % scenes.size()];
  options.frames = 300;
  options.monkey = data[0] ^ data[1];
  options.monkeyFast = true;
  options.monkeyStallSeconds = 60.0;  // a slow frame is not what this looks for
  Quillfern::App::RunReport report;
  std::string error;
  Require(Quillfern::App::RunHeadless(options, {}, report, error),
          "a saved file of any content lets the game start and play");
  std::filesystem::remove_all(folder, ec);
  return 0;
}

}  // namespace Fuzz

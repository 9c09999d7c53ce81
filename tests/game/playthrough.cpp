/*
 * Drives the shipped game from its first scene and keeps a record of the visit. StartAtFirstScene
 * must come first: it starts the world, notes the opening scene and installs the render hook, and
 * from then on each drawn frame reaches AfterDraw, which extends the scene list and takes the
 * pictures. Waits and taps only advance frames, so the recording happens inside them. The data
 * folder and the shipped aisle files are read straight from disk.
 */
#include "game/playthrough.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/save_writer.h"
#include "platform/world.h"

namespace GameTest {

namespace fs = std::filesystem;

std::map<std::string, std::map<std::string, ShippedGrocery>> ShippedGroceries() {
  std::map<std::string, std::map<std::string, ShippedGrocery>> out;
  for (const std::string& aisle : ShippedAisleIds()) {
    const auto text = Platform::Files::ReadText(
        (fs::path(QUILLFERN_CONTENT_DIR) / "templates" / "aisledata" / (aisle + ".json")).string());
    EXPECT_TRUE(text.has_value()) << aisle;
    if (!text) continue;
    // Parsed without exceptions and with comments allowed, so a malformed file fails the test by
    // aisle name and the other aisles are still read.
    const auto json = nlohmann::json::parse(*text, nullptr, false, true);
    EXPECT_FALSE(json.is_discarded()) << aisle;
    if (json.is_discarded()) continue;
    for (const auto& component : json.at("components"))
      if (component.value("type", "") == "QGRAisleData")
        for (const auto& item : component.at("GroceryItems"))
          out[aisle][item.at("Id").get<std::string>()] = {item.at("Sprite").get<std::string>(),
                                                          item.at("Price").get<int>()};
  }
  return out;
}

Playthrough::Playthrough(const std::string& name) : GameScenes({}) {
  WriteShippedContent(world);
  shots_ = fs::path(QUILLFERN_BUILD_DIR) / "playthroughs" / name;
  std::error_code ignored;
  fs::remove_all(shots_, ignored);  // the pictures of an earlier run
  fs::create_directories(shots_);
  writer_ = std::make_unique<Platform::Sdl::ScreenshotWriter>(Platform::Sdl::RenderOptions{});
}

Playthrough::~Playthrough() {
  // The hook captures this, and the scene list and writer it uses are destroyed before the base
  // class, so it is removed first. Without a successful start there is no hook to remove.
  if (recording_) world.World().SetRenderHook({});
}

bool Playthrough::StartAtFirstScene() {
  if (!world.Start()) return false;
  recording_ = true;
  world.World().SetScreenSize(screen);
  // Must precede the hook, since AfterDraw calls scenes_.back(), which is undefined on an empty
  // list.
  scenes_.push_back(world.World().ActiveSceneName());
  world.World().SetRenderHook([this](Platform::World& w) { AfterDraw(w); });
  // The panel has come in by then, over the welcome picture.
  Seconds(1.6f);
  Platform::Node* accept = Find("Engine/PrivacyPolicy/Content/Panel/Accept");
  EXPECT_TRUE(accept && accept->ActiveInHierarchy()) << "no consent panel on the first start";
  if (accept) Tap(accept->Rect().WorldPosition());
  return WaitForScene("Menu");
}

bool Playthrough::WaitForScene(const std::string& scene, float seconds) {
  // Counts frames at 60 a second, not clock time: the default 5 s is 300 frames.
  for (int frame = 0; frame < static_cast<int>(seconds * 60.f); ++frame) {
    if (Scene() == scene) {
      Seconds(0.5f);  // a look at it before the first touch
      return true;
    }
    world.Frames(1);
  }
  ADD_FAILURE() << "still in " << Scene() << " after " << seconds << " s, waiting for " << scene;
  return false;
}

void Playthrough::TapNode(const std::string& path) {
  Tap(At(path));
  Seconds(0.5f);
}

// Drawn once the scene has run for less than half a second: its first moves, before the
// quickest visit (a tap) has left it.
void Playthrough::AfterDraw(Platform::World& w) {
  // Scenes are told apart by name alone, so a scene reloaded directly into itself adds no entry.
  if (w.ActiveSceneName() != scenes_.back()) {
    scenes_.push_back(w.ActiveSceneName());
    framesInScene_ = 0;
  }
  // Equals 25 once per scene entry, about 0.42 s in, so each entry gets one picture; a third scene
  // Map gives 03-Map.png.
  if (++framesInScene_ != 25) return;
  char name[96];
  std::snprintf(name, sizeof name, "%02zu-%s.png", scenes_.size(), scenes_.back().c_str());
  std::string error;
  EXPECT_TRUE(writer_->Write(w, (shots_ / name).string(), error)) << error;
}

std::vector<std::string> Playthrough::DataFiles(const std::vector<std::string>& awaited) const {
  for (const auto& name : awaited)
    Platform::SaveWriter::WaitForAny((fs::path(world.DataFolder()) / name).string());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(world.DataFolder()))
    names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
  // Directory order is unspecified. The slash is already part of the name here, so crosspromo.txt
  // sorts before crosspromo/.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Playthrough::DataText(const std::string& name) const {
  return Platform::Files::ReadText((fs::path(world.DataFolder()) / name).string())
      .value_or("<no " + name + ">");
}

}  // namespace GameTest

#pragma once
// Whole visits of the shipped game, played headless from its first scene as a child plays
// them: the scenes loaded are recorded in order, each one is pictured once it has settled
// (under <build>/playthroughs/<name>/NN-<scene>.png), and the data folder is read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/checkout_scene.h"
#include "game/shipped_aisles.h"
#include "platform/files.h"
#include "platform/sdl/desktop.h"

namespace GameTest {

// A grocery the shipped aisle-data files list, read from the files themselves.
struct ShippedGrocery {
  std::string sprite;
  int price = 0;  // cents
};
// By aisle id, then grocery id.
std::map<std::string, std::map<std::string, ShippedGrocery>> ShippedGroceries();

class Playthrough : public CheckoutTest::GameScenes {
 public:
  explicit Playthrough(const std::string& name);
  ~Playthrough();

  // The program's first scene, the grown-up's consent on this first start, and the welcome
  // picture's hand-over to the menu. False (with a failure) when the menu never comes.
  bool StartAtFirstScene();
  // Runs frames until `scene` is the active one (for at most `seconds`), then half a second
  // more, as a child looks at a scene before touching it.
  bool WaitForScene(const std::string& scene, float seconds = 5.f);
  // A tap on a node's centre, then half a second to see what it did.
  void TapNode(const std::string& path);

  // Every scene that was active, in order, repeats included.
  const std::vector<std::string>& ScenesLoaded() const { return scenes_; }
  // The names of the files in the data folder (folders end in '/'), sorted, once the
  // background writes of the files named in `awaited` are done.
  std::vector<std::string> DataFiles(const std::vector<std::string>& awaited) const;
  std::string DataText(const std::string& name) const;

 private:
  void AfterDraw(Platform::World& w);

  std::filesystem::path shots_;
  std::unique_ptr<Platform::Sdl::ScreenshotWriter> writer_;
  std::vector<std::string> scenes_;
  int framesInScene_ = 0;
  bool recording_ = false;
};

}  // namespace GameTest

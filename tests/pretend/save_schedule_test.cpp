// A pretend scene saves itself half a second after what it would save stops changing, without
// being left: a closed tab or a killed program loses at most that half second.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "pretend/game_controller.h"
#include "pretend/pretend_scene.h"
#include "pretend/ptd_object.h"
#include "pretend/ptd_persister.h"

using namespace Halvane::Pretend;
using PretendTest::PretendScenes;

namespace {

const char* kShop = R"(
  {"name": "Shelf", "rect": {"anchoredPosition": [300, 0]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Rec", "m_label": "shelf"}]},
  {"name": "Crate", "rect": {"anchoredPosition": [-300, 0]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Rec", "m_label": "crate"}]}
)";

class SaveScheduleTest : public ::testing::Test {
 protected:
  SaveScheduleTest() : scenes({"Shop"}) { scenes.WriteScene("Shop", "shop", kShop); }

  std::string File() const {
    return Platform::Files::ReadText(scenes.world.DataFolder() + "/" + PtdPersister::FileName)
        .value_or("");
  }
  bool SavedAt(int x) const {
    return File().find(R"({"id":"Shelf","kv":[{"k":"x","v":")" + std::to_string(x) + "\"") !=
           std::string::npos;
  }
  void MoveShelf(float x) { scenes.Object("Shelf")->RootTransform->SetAnchoredPosition({x, 0.f}); }
  void Seconds(float s) { scenes.world.Frames(static_cast<int>(s * 60.f + 0.5f)); }

  PretendScenes scenes;
};

}  // namespace

TEST_F(SaveScheduleTest, ASettledChangeIsSavedHalfASecondLaterAndNotBefore) {
  ASSERT_TRUE(scenes.Open("Shop"));
  Seconds(1.f);
  MoveShelf(450.f);
  Seconds(0.4f);
  EXPECT_FALSE(SavedAt(450)) << File();
  Seconds(0.3f);
  EXPECT_TRUE(SavedAt(450)) << File();
  // The next change waits for its own half second, and is saved in its turn.
  MoveShelf(500.f);
  Seconds(0.3f);
  EXPECT_TRUE(SavedAt(450));
  Seconds(0.4f);
  EXPECT_TRUE(SavedAt(500)) << File();
}

TEST_F(SaveScheduleTest, SomethingStillMovingIsSavedOnlyWhereItComesToRest) {
  ASSERT_TRUE(scenes.Open("Shop"));
  const std::string before = File();
  // Two seconds in flight, a little further every frame.
  for (int frame = 0; frame < 120; ++frame) {
    MoveShelf(300.f + static_cast<float>(frame));
    scenes.world.Frames(1);
  }
  EXPECT_EQ(File(), before);
  Seconds(0.7f);
  EXPECT_TRUE(SavedAt(419)) << File();
}

TEST_F(SaveScheduleTest, NothingIsWrittenWhenNothingChangedOrAChangeWasUndone) {
  ASSERT_TRUE(scenes.Open("Shop"));
  Seconds(0.3f);
  const std::string before = File();
  Seconds(1.f);
  EXPECT_EQ(File(), before);
  MoveShelf(420.f);
  Seconds(0.2f);
  MoveShelf(300.f);
  Seconds(1.f);
  EXPECT_EQ(File(), before);
}

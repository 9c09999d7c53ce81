/*
 * Plays a clearing game in which spoiled products are dragged from a wide shelf into a bin,
 * section by section. RottenScene writes the scene JSON, and the fixture opens it, lists the
 * products showing in a section and drags them to the bin. The mode decides which products show,
 * so tests take them from Shown and not by name. Clearing a section brings up the next one and
 * glides the shelf, and after the last the scene named in m_toSceneOnDone loads.
 */
#include "game/rotten_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_scene.h"
#include "pretend/ptd_object.h"
#include "tween/chainer.h"

using namespace Quillfern::Supermarket;
using GameTest::GameScenes;
using Platform::Vec2;

namespace {

std::string Product(const std::string& name, int x) {
  return R"({"name": ")" + name + R"(", "rect": {"anchoredPosition": [)" + std::to_string(x) +
         R"(, 100], "sizeDelta": [60, 60]}, "components": [{"type": "Image", "sprite": "goods/milk"}, {"type": "QGRRottenItem"}]})";
}

// A shelf 2400 wide in two sections: three products of which two are spoiled, then one of
// one (`secondMax` of them); the bin at the lower right; "Done" follows.
std::string RottenScene(int secondMax = 1) {
  // A section shows m_maxItem of its products: two of three in Seg0, so one stays hidden. With
  // `secondMax` 0 the second section has nothing to clear.
  return R"({"name": "Rotten", "components": [{"type": "PtdObject"}, {"type": "QGRRottenMode",
      "m_bgGroup": "Canvas/Main/Rotten/Shelf", "m_trashArea": "Canvas/Main/Rotten/Bin", "m_handPointer": "Canvas/Main/Rotten/Hand",
      "m_segments": ["Canvas/Main/Rotten/Shelf/Seg0", "Canvas/Main/Rotten/Shelf/Seg1"], "m_toSceneOnDone": "Done"},
      {"type": "TweenScale", "m_tweenData": {"m_id": "next"}, "m_type": 2,
       "m_scaleData": [{"m_scale": [1.1, 1.1], "m_tween": {"m_timeData": {"m_duration": {"m_min": 1, "m_max": 1}}}}]}],
    "children": [
      {"name": "Shelf", "rect": {"sizeDelta": [2400, 600]}, "children": [
        {"name": "Seg0", "components": [{"type": "QGRRottenSegment", "m_maxItem": 2}], "children": [)" +
         Product("A", -900) + ", " + Product("B", -700) + ", " + Product("C", -500) + R"(]},
        {"name": "Seg1", "components": [{"type": "QGRRottenSegment", "m_maxItem": )" +
         std::to_string(secondMax) + R"(}], "children": [)" + Product("D", 300) + R"(]}]},
      {"name": "Bin", "rect": {"anchoredPosition": [700, -350], "sizeDelta": [200, 200]}, "components": [{"type": "Image"}]},
      {"name": "Hand", "rect": {"sizeDelta": [50, 50]}, "components": [{"type": "Image", "raycastTarget": false}, {"type": "QGRHandPointer"}]}]})";
}

class RottenTest : public ::testing::Test {
 protected:
  RottenTest() : scenes({"Rotten", "Done"}) { scenes.WritePlainScene("Done"); }
  void Open(int secondMax = 1) {
    scenes.WriteScene("Rotten", RottenScene(secondMax));
    ASSERT_TRUE(scenes.Open("Rotten"));
  }
  // A trashed product is moved under the bin and is missing from a later call, so a test that
  // trashes several keeps the first result. ActiveSelf ignores the parents, so a hidden section
  // does not by itself empty the list.
  std::vector<QGRRottenItem*> Shown(const std::string& seg) const {
    std::vector<QGRRottenItem*> out;
    for (auto* item : scenes.Find("Canvas/Main/Rotten/Shelf/" + seg)
                          ->GetComponentsInChildren<QGRRottenItem>(true))
      if (item->GetNode()->ActiveSelf()) out.push_back(item);
    return out;
  }
  Platform::Node* Hand() const { return scenes.Find("Canvas/Main/Rotten/Hand"); }
  Vec2 Bin() const { return scenes.At("Canvas/Main/Rotten/Bin"); }
  void Trash(QGRRottenItem* item) { scenes.Drag(item->Layout()->WorldPosition(), Bin()); }

  GameScenes scenes;
};

TEST_F(RottenTest, StartShowsTheDrawnProductsPulsingAndHintsTowardsTheBin) {
  Open();
  ASSERT_EQ(Shown("Seg0").size(), 2u);
  EXPECT_FALSE(scenes.Find("Canvas/Main/Rotten/Shelf/Seg1")->ActiveSelf());
  EXPECT_FLOAT_EQ(scenes.Find("Canvas/Main/Rotten/Shelf")->Rect().AnchoredPosition().x,
                  240.f - 75.f);
  scenes.Wait(0.25f);
  for (auto* item : Shown("Seg0")) EXPECT_GT(item->Layout()->LocalScale().x, 1.f);
  ASSERT_TRUE(Hand()->ActiveSelf());
  scenes.Wait(1.f);
  // After 1.25 s the hand has made its move and is resting on the bin.
  EXPECT_NEAR(Hand()->Rect().WorldPosition().x, Bin().x, 0.5f);
  ASSERT_EQ(scenes.Plays("expired_food").size(), 1u);
  EXPECT_NEAR(scenes.Plays("expired_food")[0], 0.5, 0.05);
}

TEST_F(RottenTest, ADropBesideTheBinGoesBackStillAndATrashedOneShrinksInTheBin) {
  Open();
  QGRRottenItem* item = Shown("Seg0")[0];
  const Vec2 home = item->Layout()->AnchoredPosition();
  // 600 to the left and 300 up is well clear of the bin, which is 200 by 200.
  scenes.Drag(item->Layout()->WorldPosition(), Bin() + Vec2{-600.f, 300.f});
  EXPECT_FALSE(Hand()->ActiveSelf());
  scenes.Wait(0.5f);
  EXPECT_EQ(item->Layout()->AnchoredPosition(), home);
  // One sample could catch a pulse at any size; the same scale 0.3 s later shows that it has
  // stopped.
  const float scale = item->Layout()->LocalScale().x;
  scenes.Wait(0.3f);
  EXPECT_FLOAT_EQ(item->Layout()->LocalScale().x, scale);  // no pulse any more
  EXPECT_TRUE(item->IsDraggable());
  EXPECT_TRUE(scenes.Plays("item_drop").empty());

  Trash(item);
  EXPECT_EQ(item->GetNode()->Parent(), scenes.Find("Canvas/Main/Rotten/Bin"));
  EXPECT_FALSE(item->IsDraggable());
  EXPECT_EQ(scenes.Plays("item_drop").size(), 1u);
  EXPECT_TRUE(Hand()->ActiveSelf());  // on to the other product
  scenes.Wait(0.4f);
  // Relative to the bin, its new parent: the product ends 50 above the anchor, shrunk to nothing.
  EXPECT_EQ(item->Layout()->AnchoredPosition(), (Vec2{0.f, 50.f}));
  EXPECT_FLOAT_EQ(item->Layout()->LocalScale().x, 0.f);
  const Vec2 inBin = item->Layout()->WorldPosition();
  // A trashed product must stay put even when a drag starts exactly on it.
  scenes.Drag(inBin, inBin + Vec2{-500.f, 0.f});
  EXPECT_EQ(item->Layout()->WorldPosition(), inBin);
}

TEST_F(RottenTest, AClearedSectionGlidesTheShelfBeforeTheNextHintAndTheLastLoadsTheScene) {
  Open();
  auto shown = Shown("Seg0");
  Trash(shown[0]);
  Trash(shown[1]);
  // The hint waits for the glide of about 1 s: still hidden at 0.9 s, shown at 1.1 s. Until then
  // the shelf is still moving under the products.
  EXPECT_FALSE(Hand()->ActiveSelf());
  EXPECT_TRUE(scenes.Find("Canvas/Main/Rotten/Shelf/Seg1")->ActiveSelf());
  EXPECT_EQ(scenes.Plays("end_customer2").size(), 1u);
  EXPECT_TRUE(scenes.Script<Halvane::Pretend::PtdObject>("Canvas/Main/Rotten")
                  ->Tweener->IsTweenPlaying("next"));
  scenes.Wait(0.9f);
  EXPECT_FALSE(Hand()->ActiveSelf());
  scenes.Wait(0.2f);
  EXPECT_EQ(scenes.Find("Canvas/Main/Rotten/Shelf")->Rect().AnchoredPosition(),
            (Vec2{-240.f, 0.f}));
  EXPECT_TRUE(Hand()->ActiveSelf());
  // at() throws if no product is showing, where [] would read past the end.
  Trash(Shown("Seg1").at(0));
  // The last one: the chime, a praise, and a moment to enjoy it before the next scene.
  EXPECT_EQ(scenes.Plays("end_customer2").size(), 2u);
  EXPECT_EQ(scenes.Plays("great_job").size() + scenes.Plays("super_job").size(), 1u);
  EXPECT_FALSE(Hand()->ActiveSelf());
  scenes.Wait(2.f);
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Rotten");
  scenes.Wait(0.6f);
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Done");
}

TEST_F(RottenTest, ASectionWithNothingToClearIsSkipped) {
  Platform::LogCapture log;
  // The second section shows none of its products, so no drop could ever complete it; the mode has
  // to pass over it by itself.
  Open(0);
  auto shown = Shown("Seg0");
  Trash(shown[0]);
  Trash(shown[1]);
  // Leaves the mode two frames to reach the empty section before the log is read.
  scenes.world.Frames(2);
  EXPECT_TRUE(GameTest::LoggedError(log, "nothing to clear"));
  scenes.Wait(2.6f);
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Done");
}

}  // namespace

// Falling, landing, bouncing, depth order and travel along a path, in scenes built from JSON.
#include "pretend/behaviours/motion_behaviours.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "pretend/behaviours/logic_scene.h"
#include "pretend/world_controllers.h"

using namespace Halvane::Pretend;
using LogicTest::LogicScenes;
using Platform::Vec2;

namespace {

constexpr float kDt = 1.f / 60.f;

// A crate above a floor; a shelf with a layer area 40 high; a belt with a path of two points.
const char* kYard = R"(
  {"name": "Crate", "rect": {"anchoredPosition": [-600, 300], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject"}, {"type": "PtdGravityable"}]},
  {"name": "Floor", "rect": {"anchoredPosition": [-600, -300], "sizeDelta": [400, 20]},
   "components": [{"type": "PtdObject"}, {"type": "PtdGroundable", "m_groundArea": "Canvas/Main/Floor"}]},
  {"name": "Shelf", "rect": {"anchoredPosition": [300, 200], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject"}, {"type": "PtdLayerable", "m_layerableArea": "Canvas/Main/Shelf/Foot"}],
   "children": [{"name": "Foot", "rect": {"sizeDelta": [100, 40]}}]},
  {"name": "P0", "rect": {"anchoredPosition": [-400, 0]}},
  {"name": "P1", "rect": {"anchoredPosition": [400, 0]}},
  {"name": "Belt", "rect": {"sizeDelta": [1920, 1080]},
   "components": [{"type": "PtdObject"}, {"type": "PtdMovable", "m_pointReferences": ["Canvas/Main/P0", "Canvas/Main/P1"],
                  "m_speed": 0.5}],
   "children": [{"name": "Box", "rect": {"anchoredPosition": [-400, 0]}}]},
  {"name": "Stub", "rect": {"sizeDelta": [1920, 1080]},
   "components": [{"type": "PtdObject"}, {"type": "PtdMovable", "m_pointReferences": ["Canvas/Main/P1"]}],
   "children": [{"name": "Tin", "rect": {"anchoredPosition": [50, 60]}}]}
)";

class MotionTest : public ::testing::Test {
 protected:
  MotionTest() : scenes({"Yard"}) {
    scenes.WriteScene("Yard", "yard", kYard);
    EXPECT_TRUE(scenes.Open("Yard"));
  }
  Platform::LayoutRect& Rect(const std::string& path) {
    return scenes.Find("Canvas/Main/" + path)->Rect();
  }
  PtdGravityable& Crate() {
    return *scenes.Object("Crate")->ComponentSystem->GetComponent<PtdGravityable>();
  }
  // Lands the crate at `y` with `speed`, then runs the landing until it settles (at most 300
  // ticks).
  int Land(float y, float speed) {
    Rect("Crate").SetAnchoredPosition({Rect("Crate").AnchoredPosition().x, y});
    Crate().m_speed = speed;
    Crate().SetBeganLanded(true);
    int ticks = 1;
    while (!Crate().HasGrounded(kDt) && ticks < 300) ++ticks;
    return ticks;
  }

  LogicScenes scenes;
};

}  // namespace

TEST_F(MotionTest, TheFallGainsSixtyPerTickWhateverTheFrameTime) {
  const float dts[] = {kDt, 0.1f, 0.005f};
  const float speeds[] = {180.f, 240.f, 300.f};
  for (int i = 0; i < 3; ++i) {
    const float before = Rect("Crate").AnchoredPosition().y;
    Crate().OnFalling(dts[i]);
    EXPECT_FLOAT_EQ(Crate().m_speed, speeds[i]);
    EXPECT_FLOAT_EQ(Rect("Crate").AnchoredPosition().y, before - speeds[i] * dts[i]);
  }
  // Ending the fall starts the next one from the initial speed.
  Crate().SetShouldFall(false);
  EXPECT_FLOAT_EQ(Crate().m_speed, 120.f);
}

TEST_F(MotionTest, AHardLandingBouncesAThirdAsFastAndComesBackToRestWhereItLanded) {
  Rect("Crate").SetAnchoredPosition({-600.f, 0.f});
  Crate().m_speed = 1200.f;
  Crate().SetBeganLanded(true);
  EXPECT_FLOAT_EQ(Crate().m_speed, -400.f);
  EXPECT_FALSE(Crate().HasGrounded(kDt));
  EXPECT_GT(Rect("Crate").AnchoredPosition().y, 0.f);  // on its way up
  int ticks = 1;
  while (!Crate().HasGrounded(kDt) && ticks < 300) ++ticks;
  EXPECT_LT(ticks, 300);
  EXPECT_FLOAT_EQ(Rect("Crate").AnchoredPosition().y, 0.f);
  // A soft landing rests at once.
  EXPECT_EQ(Land(0.f, 600.f), 1);
  EXPECT_FLOAT_EQ(Rect("Crate").AnchoredPosition().y, 0.f);
}

TEST_F(MotionTest, ACrateAtTheBottomEdgeIsPushedUpUntilItsBottomIsTenAbove) {
  // Bottom at -540: the screen's bottom edge.
  EXPECT_LT(Land(-490.f, 200.f), 300);
  EXPECT_FLOAT_EQ(Rect("Crate").AnchoredPosition().y, -480.f);
  // Just inside the margin nothing pushes.
  EXPECT_EQ(Land(-470.f, 200.f), 1);
  EXPECT_FLOAT_EQ(Rect("Crate").AnchoredPosition().y, -470.f);
}

TEST_F(MotionTest, ACrateBeyondTheRightEdgeSlidesBackAtThreeHundredFiftyASecond) {
  Rect("Crate").SetAnchoredPosition({960.f, 0.f});
  Crate().m_speed = 120.f;
  Crate().SetBeganLanded(true);
  int outside = 0;
  while (!Crate().HasGrounded(kDt) && outside < 100) ++outside;
  // Inside once 100 + |x| <= 1010: 50 units at 350/60 per tick.
  EXPECT_EQ(outside, 9);
  EXPECT_NEAR(Rect("Crate").AnchoredPosition().x, 960.f - 9 * 350.f * kDt, 1e-3f);
}

TEST_F(MotionTest, ADroppedCrateFallsBouncesOnTheFloorAndSettlesFree) {
  PtdObject* crate = scenes.Object("Crate");
  scenes.Controller()->ProcessComponentInteraction(crate);
  EXPECT_TRUE(Crate().ShouldFall());
  // It lands fast enough to bounce: at some frame it goes up again.
  bool rose = false;
  for (int i = 0; i < 200 && Crate().ShouldFall(); ++i) {
    const float before = Rect("Crate").AnchoredPosition().y;
    scenes.world.Frames(1);
    rose = rose || Rect("Crate").AnchoredPosition().y > before;
  }
  EXPECT_TRUE(rose);
  EXPECT_FALSE(Crate().ShouldFall());
  EXPECT_FALSE(crate->IsInAction);
  // It rests touching the floor (top of the floor at -290).
  const float bottom = Rect("Crate").AnchoredPosition().y - 50.f;
  EXPECT_LE(bottom, -290.f);
  EXPECT_GE(bottom, -310.f - 50.f);
}

TEST_F(MotionTest, TheLayerKeyIsTheBottomOfTheLayerAreaAndSortingPutsTheObjectInFront) {
  PtdLayerable* layer = scenes.Object("Shelf")->ComponentSystem->GetComponent<PtdLayerable>();
  EXPECT_FLOAT_EQ(layer->Pivot(), 200.f - 20.f);
  Platform::Node* shelf = scenes.Find("Canvas/Main/Shelf");
  layer->SortLayer();
  EXPECT_EQ(shelf->SiblingIndex(), shelf->Parent()->ChildCount() - 1);
}

TEST_F(MotionTest, ChildrenTravelThePathAndANewChildRebuildsEveryUnitFromWhereEachIs) {
  // The units were built in the first frame; one second at half a segment a second.
  scenes.world.Frames(60);
  EXPECT_NEAR(Rect("Belt/Box").AnchoredPosition().x, 0.f, 15.f);

  Platform::Node* belt = scenes.Find("Canvas/Main/Belt");
  belt->CreateChild("Can")->Rect().SetAnchoredPosition({300.f, 0.f});
  const float boxAt = Rect("Belt/Box").AnchoredPosition().x;
  scenes.world.Frames(1);  // rebuilt: nothing moves
  EXPECT_FLOAT_EQ(Rect("Belt/Box").AnchoredPosition().x, boxAt);
  EXPECT_FLOAT_EQ(Rect("Belt/Can").AnchoredPosition().x, 300.f);
  scenes.world.Frames(6);
  // Each goes on from its own place: 0.1 s at 400 units a second.
  EXPECT_NEAR(Rect("Belt/Can").AnchoredPosition().x, 340.f, 8.f);
  EXPECT_NEAR(Rect("Belt/Box").AnchoredPosition().x, boxAt + 40.f, 8.f);
  // Without a loop both stop at the end.
  scenes.world.Frames(180);
  EXPECT_NEAR(Rect("Belt/Can").AnchoredPosition().x, 400.f, 0.01f);
  EXPECT_NEAR(Rect("Belt/Box").AnchoredPosition().x, 400.f, 0.01f);
}

TEST_F(MotionTest, APathOfOnePointLeavesItsChildWhereItIs) {
  scenes.world.Frames(30);
  EXPECT_EQ(Rect("Stub/Tin").AnchoredPosition(), (Vec2{50.f, 60.f}));
}

TEST(MotionLogTest, AMovableWithOnePointSaysSoOnceNamingItsNode) {
  LogicScenes scenes({"Yard"});
  scenes.WriteScene("Yard", "yard", kYard);
  Platform::LogCapture capture;
  ASSERT_TRUE(scenes.Open("Yard"));
  scenes.world.Frames(5);
  EXPECT_EQ(LogicTest::LinesWith(capture, "movable on Canvas/Main/Stub"), 1);
  EXPECT_EQ(LogicTest::LinesWith(capture, "movable on"), 1);
}

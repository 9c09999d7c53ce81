/*
 * Plays a restocking game in which products are dragged from tray slots onto their spots on a wide
 * shelf, one section at a time. RestockScene assembles the scene JSON from Spot and Slot, and the
 * fixture opens it, finds a product's slot by id and drags it to a spot. A right drop hides the
 * slot and shows the spot. When a section is full the shelf glides on and the next section's
 * products can be dragged, and after the last one the scene named in m_toSceneOnDone loads. Tests
 * find slots by product id, because they do not count on a fixed order in the tray.
 */
#include "game/restock_mode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/game_scene.h"
#include "platform/log.h"
#include "platform/ui_components.h"
#include "pretend/ptd_object.h"
#include "tween/chainer.h"

using namespace Quillfern::Supermarket;
using GameTest::GameScenes;
using Platform::Vec2;

namespace {

// The id has to stay "next", the name under which the tests ask whether the tween is playing.
// Minimum and maximum duration are both 1, so its length does not vary.
const char* kTween = R"({"type": "TweenScale", "m_tweenData": {"m_id": "next"}, "m_type": 2,
    "m_scaleData": [{"m_scale": [1.1, 1.1], "m_tween": {"m_timeData": {"m_duration": {"m_min": 1, "m_max": 1}}}}]})";

// `name` is the node and `id` the product. They are separate because two spots may ask for the
// same product, as MilkA and MilkB do further down.
std::string Spot(const std::string& name, const std::string& id, const std::string& sprite, int x) {
  return R"({"name": ")" + name + R"(", "rect": {"anchoredPosition": [)" + std::to_string(x) +
         R"(, 100], "sizeDelta": [40, 40]}, "components": [{"type": "Image", "sprite": "goods/)" +
         sprite + R"("}, {"type": "QGRRestockItem", "m_id": ")" + id + R"("}]})";
}

// Slots stand 150 apart from x = -300, so slots 0 to 3 are at -300, -150, 0 and 150. The path to
// the picture is written out in full, so a slot works only below a node named Tray in a root named
// Restock.
std::string Slot(int i) {
  const std::string n = "Slot" + std::to_string(i);
  return R"({"name": ")" + n + R"(", "rect": {"anchoredPosition": [)" +
         std::to_string(-300 + 150 * i) +
         R"(, 0], "sizeDelta": [80, 80]}, "components": [{"type": "QGRInventoryItem", "m_content": "Canvas/Main/Restock/Tray/)" +
         n + R"(/Pic"}], "children": [{"name": "Pic", "components": [{"type": "Image"}]}]})";
}

// A shelf 2400 wide (overhang 240 a side) in two sections of two products each, a tray of
// `slots` slots, the hand and the owner's tween "next"; "Done" follows.
std::string RestockScene(
    int slots, const std::string& segments =
                   R"(["Canvas/Main/Restock/Shelf/Seg0", "Canvas/Main/Restock/Shelf/Seg1"])") {
  std::string tray;
  // The separator goes before each slot but the first, because JSON allows no trailing comma.
  for (int i = 0; i < slots; ++i) tray += (i ? ", " : "") + Slot(i);
  // `segments` is pasted in as a raw JSON array. Passing "[]" leaves the mode without sections
  // although Seg0 and Seg1 are still in the tree.
  return R"({"name": "Restock", "components": [{"type": "PtdObject"}, {"type": "QGRRestockMode",
      "m_bgGroup": "Canvas/Main/Restock/Shelf", "m_pointer": "Canvas/Main/Restock/Hand",
      "m_segments": )" +
         segments + R"(, "m_toSceneOnDone": "Done"}, )" + kTween + R"(],
    "children": [
      {"name": "Shelf", "rect": {"sizeDelta": [2400, 600]}, "children": [
        {"name": "Seg0", "components": [{"type": "QGRRestockSegment", "m_maxItem": 2}], "children": [)" +
         Spot("Milk", "milk", "milk", -900) + ", " + Spot("Bread", "bread", "bread", -400) + R"(]},
        {"name": "Seg1", "components": [{"type": "QGRRestockSegment", "m_maxItem": 2}], "children": [)" +
         Spot("Egg", "egg", "egg", 100) + ", " + Spot("Jam", "jam", "jam", 600) + R"(]}]},
      {"name": "Tray", "rect": {"anchoredPosition": [0, -350]}, "children": [)" +
         tray + R"(]},
      {"name": "Hand", "rect": {"sizeDelta": [50, 50]}, "components": [{"type": "Image", "raycastTarget": false}, {"type": "QGRHandPointer"}]}]})";
}

class RestockTest : public ::testing::Test {
 protected:
  // "Done" never varies, so it is written here once; each test writes its own "Restock" before
  // opening it.
  RestockTest() : scenes({"Restock", "Done"}) { scenes.WritePlainScene("Done"); }

  // Returns void because ASSERT_TRUE can only be used in such a function. On failure it leaves
  // this helper, not the calling test.
  void Open(int slots) {
    scenes.WriteScene("Restock", RestockScene(slots));
    ASSERT_TRUE(scenes.Open("Restock"));
  }
  // The tray slot holding product `id`.
  QGRInventoryItem* SlotOf(const std::string& id) const {
    // Hidden slots are searched too, so a slot can still be found by its product after it was
    // emptied. With two slots of one product only the first is returned; a caller that needs both
    // has to loop itself.
    for (auto* slot : scenes.world.World().FindAll<QGRInventoryItem>(true))
      if (slot->Id() == id) return slot;
    return nullptr;
  }
  std::string Path(const QGRInventoryItem* slot) const { return slot->GetNode()->Path(); }
  // Drags the product from its slot onto the spot at `spotPath`.
  void Place(const std::string& id, const std::string& spotPath) {
    QGRInventoryItem* slot = SlotOf(id);
    ASSERT_NE(slot, nullptr) << id;
    // Both ends are looked up at the moment of the drag, since the shelf, and its spots with it,
    // moves between sections.
    scenes.Drag(slot->Layout().WorldPosition(), scenes.At(spotPath));
  }
  Platform::Node* Hand() const { return scenes.Find("Canvas/Main/Restock/Hand"); }
  static constexpr const char* kShelf = "Canvas/Main/Restock/Shelf";
  // Hides the free function of the same name inside the tests, which is why a test that builds
  // scene JSON writes ::Spot.
  std::string Spot(const std::string& seg, const std::string& name) const {
    return std::string(kShelf) + "/" + seg + "/" + name;
  }

  GameScenes scenes;
};

TEST_F(RestockTest, StartLightsTheFirstSectionAndPlacesTheShelf) {
  Open(4);
  for (const char* id : {"milk", "bread"}) {
    ASSERT_NE(SlotOf(id), nullptr) << id;
    EXPECT_TRUE(SlotOf(id)->IsDraggable()) << id;
    EXPECT_EQ(SlotOf(id)->m_content->GetColor(), (Platform::Color{1, 1, 1, 1})) << id;
  }
  // Products of a later section are already in the tray, but tinted black, so only their outline
  // shows, and they are locked.
  for (const char* id : {"egg", "jam"}) {
    ASSERT_NE(SlotOf(id), nullptr) << id;
    EXPECT_FALSE(SlotOf(id)->IsDraggable()) << id;
    EXPECT_EQ(SlotOf(id)->m_content->GetColor(), (Platform::Color{0, 0, 0, 1})) << id;
  }
  // Pictures at natural size, at most 100 across.
  EXPECT_EQ(SlotOf("bread")->m_content->Rect().RectSize(), (Vec2{100.f, 50.f}));
  // 64 is below the cap of 100, so the picture is not blown up to reach it.
  EXPECT_EQ(SlotOf("milk")->m_content->Rect().RectSize(), (Vec2{64.f, 64.f}));
  for (const char* spot : {"Seg0/Milk", "Seg0/Bread", "Seg1/Egg", "Seg1/Jam"})
    EXPECT_FALSE(scenes.Find(std::string(kShelf) + "/" + spot)->ActiveSelf()) << spot;
  // No hint at the start; the hand comes out only after the first right drop.
  EXPECT_FALSE(Hand()->ActiveSelf());
  // Moved right by its overhang of 240, the shelf would have its left end exactly at the screen
  // edge: -1200 + 240 = -960. The further 75 to the left puts that much of it out of view.
  EXPECT_FLOAT_EQ(scenes.Find(kShelf)->Rect().AnchoredPosition().x, 240.f - 75.f);
  scenes.Wait(1.f);
  ASSERT_EQ(scenes.Plays("items_restock").size(), 1u);
  // Plays gives the start times of a clip here, not a count, so the first entry can be checked
  // against the half second of delay.
  EXPECT_NEAR(scenes.Plays("items_restock")[0], 0.5, 0.05);
}

TEST_F(RestockTest, WrongDropsGlideBackAndLaterSectionsCannotBeDragged) {
  Open(4);
  QGRInventoryItem* milk = SlotOf("milk");
  const Vec2 home = milk->Layout().AnchoredPosition();
  scenes.Drag(milk->Layout().WorldPosition(),
              scenes.At(Spot("Seg0", "Bread")));  // another product's spot
  // Gives the glide time to end; the position is then compared exactly, so the slot must land on
  // its old place and not just near it.
  scenes.Wait(0.5f);
  EXPECT_EQ(milk->Layout().AnchoredPosition(), home);
  EXPECT_TRUE(milk->GetNode()->ActiveSelf());
  EXPECT_TRUE(milk->IsDraggable());
  // The right product, 400 above its own spot, which is only 40 high.
  scenes.Drag(milk->Layout().WorldPosition(),
              scenes.At(Spot("Seg0", "Milk")) + Vec2{0.f, 400.f});  // beside its spot
  scenes.Wait(0.5f);
  EXPECT_EQ(milk->Layout().AnchoredPosition(), home);

  QGRInventoryItem* egg = SlotOf("egg");
  const Vec2 eggHome = egg->Layout().AnchoredPosition();
  // The aim is right, but the egg belongs to the second section. Its slot must not have moved at
  // all, so there is no wait for a glide before the check.
  scenes.Drag(egg->Layout().WorldPosition(), scenes.At(Spot("Seg1", "Egg")));
  EXPECT_EQ(egg->Layout().AnchoredPosition(), eggHome);
  EXPECT_FALSE(scenes.Find(Spot("Seg1", "Egg"))->ActiveSelf());
  EXPECT_TRUE(scenes.Plays("restock").empty());
}

TEST_F(RestockTest, ARunThroughBothSectionsWithTheHandAndTheShelfGlide) {
  Open(4);
  // The product the hand will start from: the second slot of the tray.
  const std::string second = scenes.world.World().FindAll<QGRInventoryItem>(true)[1]->Id();
  // Relies on the first two slots holding milk and bread, in either order.
  const std::string first = second == "milk" ? "bread" : "milk";
  const std::string firstSpot = Spot("Seg0", first == "milk" ? "Milk" : "Bread");
  const std::string secondSpot = Spot("Seg0", second == "milk" ? "Milk" : "Bread");

  Place(first, firstSpot);
  EXPECT_FALSE(SlotOf(first)->GetNode()->ActiveSelf());
  EXPECT_TRUE(scenes.Find(firstSpot)->ActiveSelf());
  EXPECT_EQ(scenes.Plays("restock").size(), 1u);
  // The filled spot twitches once, and the hand hints from the second slot to the spot still
  // empty: a move of 1 s, a rest of 1 s, and again.
  ASSERT_TRUE(Hand()->ActiveSelf());
  const Vec2 from = SlotOf(second)->Layout().WorldPosition();
  const Vec2 to = scenes.At(secondSpot);
  scenes.world.Frames(3);
  EXPECT_GT(scenes.Find(firstSpot)->Rect().LocalScale().x, 1.f);
  scenes.Wait(1.f);
  EXPECT_FLOAT_EQ(scenes.Find(firstSpot)->Rect().LocalScale().x, 1.f);
  EXPECT_NEAR(Hand()->Rect().WorldPosition().x, to.x, 0.5f);
  EXPECT_NEAR(Hand()->Rect().WorldPosition().y, to.y, 0.5f);
  // About 1.8 s into the cycle the hand is still resting on the spot, which it reached after 1 s.
  scenes.Wait(0.8f);
  EXPECT_NEAR(Hand()->Rect().WorldPosition().x, to.x, 0.5f);
  scenes.Wait(0.25f);
  const Vec2 restarted = Hand()->Rect().WorldPosition();
  // Just past 2 s the second move has begun, so the hand must be back within the first 15% of the
  // way from the slot.
  EXPECT_LT(std::abs(restarted.x - from.x), std::abs(to.x - from.x) * 0.15f) << restarted.x;

  Place(second, secondSpot);
  EXPECT_FALSE(Hand()->ActiveSelf());
  EXPECT_EQ(scenes.Plays("end_customer2").size(), 1u);
  // The next products unlock with the drop that fills the section, before the shelf has arrived.
  for (const char* id : {"egg", "jam"}) EXPECT_TRUE(SlotOf(id)->IsDraggable()) << id;
  auto* owner = scenes.Script<Halvane::Pretend::PtdObject>("Canvas/Main/Restock");
  EXPECT_TRUE(owner->Tweener->IsTweenPlaying("next"));
  scenes.Wait(1.1f);
  // At -240 the right end lies on the screen edge, 1200 - 240 = 960. Unlike at the start, no extra
  // 75 is taken off.
  EXPECT_EQ(scenes.Find(kShelf)->Rect().AnchoredPosition(), (Vec2{-240.f, 0.f}));

  // The second section gets no hint.
  Place("egg", Spot("Seg1", "Egg"));
  EXPECT_FALSE(Hand()->ActiveSelf());
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Restock");
  Place("jam", Spot("Seg1", "Jam"));
  // The last one: the chime, a praise, and a moment to enjoy it before the next scene.
  EXPECT_EQ(scenes.Plays("end_customer2").size(), 2u);
  // Either praise may be picked, so the two counts are added; exactly one clip must have played.
  EXPECT_EQ(scenes.Plays("great_job").size() + scenes.Plays("super_job").size(), 1u);
  scenes.Wait(2.f);
  // Checks at 2.0 s and 2.6 s bracket the pause before the next scene.
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Restock");
  scenes.Wait(0.6f);
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Done");
}

TEST_F(RestockTest, TwoSpotsOfOneProductLightTwoSlotsAndTheHintFollowsWhatIsLeft) {
  // One section: two milk spots and bread; three slots. Filled out of order, from the right.
  std::string tray = Slot(0) + ", " + Slot(1) + ", " + Slot(2);
  // Written out here because RestockScene has two fixed sections without a repeated product.
  scenes.WriteScene("Restock", R"({"name": "Restock", "components": [{"type": "PtdObject"},
      {"type": "QGRRestockMode", "m_bgGroup": "Canvas/Main/Restock/Shelf",
       "m_pointer": "Canvas/Main/Restock/Hand", "m_segments": ["Canvas/Main/Restock/Shelf/Seg0"],
       "m_toSceneOnDone": "Done"}, )" +
                                   std::string(kTween) + R"(],
    "children": [
      {"name": "Shelf", "rect": {"sizeDelta": [2400, 600]}, "children": [
        {"name": "Seg0", "components": [{"type": "QGRRestockSegment", "m_maxItem": 3}], "children": [)" +
                                   ::Spot("MilkA", "milk", "milk", -900) + ", " +
                                   ::Spot("MilkB", "milk", "milk", -400) + ", " +
                                   ::Spot("Bread", "bread", "bread", 100) + R"(]}]},
      {"name": "Tray", "rect": {"anchoredPosition": [0, -350]}, "children": [)" +
                                   tray + R"(]},
      {"name": "Hand", "rect": {"sizeDelta": [50, 50]}, "components": [{"type": "Image", "raycastTarget": false}, {"type": "QGRHandPointer"}]}]})");
  ASSERT_TRUE(scenes.Open("Restock"));
  // Collected by hand, as SlotOf would return the same first milk slot each time.
  std::vector<QGRInventoryItem*> milks;
  for (auto* slot : scenes.world.World().FindAll<QGRInventoryItem>(true))
    if (slot->Id() == "milk") milks.push_back(slot);
  ASSERT_EQ(milks.size(), 2u);
  for (auto* milk : milks) EXPECT_TRUE(milk->IsDraggable()) << Path(milk);
  ASSERT_TRUE(SlotOf("bread")->IsDraggable());

  // The second milk spot first. The hint starts from a product still in the tray, never from
  // the slot just emptied.
  scenes.Drag(milks[0]->Layout().WorldPosition(), scenes.At(Spot("Seg0", "MilkB")));
  EXPECT_FALSE(milks[0]->GetNode()->ActiveSelf());
  ASSERT_TRUE(Hand()->ActiveSelf());
  const Vec2 start = Hand()->Rect().WorldPosition();
  int near = 0;
  // Passing false leaves out hidden slots, so the one just emptied cannot be counted. Slots are
  // 150 apart and the tolerance is 20, so a count of 1 means that the hand stands on one
  // particular slot that can still be dragged.
  for (auto* slot : scenes.world.World().FindAll<QGRInventoryItem>(false)) {
    const Vec2 at = slot->Layout().WorldPosition();
    if (slot->IsDraggable() && std::abs(at.x - start.x) < 20.f && std::abs(at.y - start.y) < 20.f)
      ++near;
  }
  EXPECT_EQ(near, 1) << start.x << "," << start.y;
  // Milk from either slot fits either milk spot; here the two are filled crosswise.
  scenes.Drag(milks[1]->Layout().WorldPosition(), scenes.At(Spot("Seg0", "MilkA")));
  Place("bread", Spot("Seg0", "Bread"));
  EXPECT_EQ(scenes.Plays("restock").size(), 3u);
  scenes.Wait(2.6f);
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Done");
}

TEST_F(RestockTest, ATrayTooSmallLeavesTheUnofferedProductOutAndTheSceneStillEnds) {
  // Has to exist before Open, because the error is logged while the scene starts.
  Platform::LogCapture log;
  Open(3);
  EXPECT_TRUE(GameTest::LoggedError(log, "no free tray slot"));
  // Four products meet three slots. Milk and bread are both offered, so the one left out is egg or
  // jam, and the test accepts either.
  std::string missing;
  for (const char* id : {"egg", "jam"})
    if (!SlotOf(id)) missing = id;
  ASSERT_FALSE(missing.empty());
  const std::string offered = missing == "egg" ? "jam" : "egg";
  Place("milk", Spot("Seg0", "Milk"));
  Place("bread", Spot("Seg0", "Bread"));
  // Lets the shelf finish its glide before the next spot is aimed at.
  scenes.Wait(1.1f);
  // This one drop must complete the second section. If the spot of the missing product still
  // counted, the scene could never end.
  Place(offered, Spot("Seg1", offered == "egg" ? "Egg" : "Jam"));
  scenes.Wait(2.6f);
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Done");
}

TEST_F(RestockTest, SpareSlotsStayHiddenAndNoSectionsIsReported) {
  Platform::LogCapture log;
  scenes.WriteScene("Restock", RestockScene(5, "[]"));
  ASSERT_TRUE(scenes.Open("Restock"));
  EXPECT_TRUE(GameTest::LoggedError(log, "no restock section"));
  for (auto* slot : scenes.world.World().FindAll<QGRInventoryItem>(true))
    EXPECT_FALSE(slot->GetNode()->ActiveSelf());
  // With no sections there is nothing to finish, and that must not be taken for a finished game
  // that moves on to "Done".
  scenes.Wait(0.5f);
  EXPECT_EQ(scenes.world.World().ActiveSceneName(), "Restock");
}

}  // namespace

namespace {

TEST(ShelfPlacement, TheShelfShowsItsLeftEndAndIsSquashedOnVeryWideScreens) {
  struct Case {
    Vec2 screen;
    float scaleY;
  };
  // Width to height is about 1.78, 2.0 and 2.4. The first two keep the full height; the last is
  // squashed to 0.9, and only vertically.
  for (const Case& c :
       {Case{{1920.f, 1080.f}, 1.f}, Case{{2000.f, 1000.f}, 1.f}, Case{{2400.f, 1000.f}, 0.9f}}) {
    SCOPED_TRACE(c.screen.x);
    GameScenes scenes({"Restock", "Done"});
    // Must be set before Open, since the shelf is placed when the scene starts.
    scenes.screen = c.screen;
    scenes.WriteScene("Restock", RestockScene(4));
    ASSERT_TRUE(scenes.Open("Restock"));
    Platform::Node* shelf = scenes.Find("Canvas/Main/Restock/Shelf");
    const float rootWidth = scenes.Find("Canvas")->Rect().Width();
    // Uses the canvas width of the loaded scene, because the overhang depends on it. A width of
    // 1920 gives (2400 - 1920) / 2 - 75 = 165.
    EXPECT_FLOAT_EQ(shelf->Rect().AnchoredPosition().x, (2400.f - rootWidth) * 0.5f - 75.f);
    EXPECT_FLOAT_EQ(shelf->Rect().LocalScale().y, c.scaleY);
    EXPECT_FLOAT_EQ(shelf->Rect().LocalScale().x, 1.f);
  }
}

}  // namespace

/*
 * Drives drags with simulated fingers and checks where the object ends, which events and sounds
 * come out, and who its parent is. A drag lifts the object to the root, and letting go either
 * counts as a hit on the target or sends it back over a fixed time. Several tests cut into a move
 * that is under way, by the same finger or a second one, and then wait longer than that move would
 * have taken to prove that it stopped. Two smaller subjects are the minimum touch area and the
 * counting of sweeps over a target.
 */
#include "pretend/behaviours/drag_behaviours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui_components.h"
#include "pretend/behaviours/handling_scene.h"

using namespace Halvane::Pretend;
using HandlingTest::HandlingScenes;
using Platform::Vec2;
using PretendTest::Log;

namespace {

// An apple to drop into a cart, and an ear that logs every event.
std::string AppleNode(const std::string& dragFields, const std::string& pos = "[-600, 0]") {
  // The extra fields land inside the last component, just before its closing brace. They must
  // therefore start with a comma, or close the component and open another one without closing it,
  // as the tap test does.
  return R"(
  {"name": "Apple", "rect": {"anchoredPosition": )" +
         pos + R"(, "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject"}, {"type": "Image"},
     {"type": "PtdDragDrop", "m_dropTarget": "Canvas/Main/Cart", "m_snapBackDuration": 0.5,
      "m_hasBeginEv": true, "m_beginEv": {"m_senderId": "apple", "m_eventId": "lift"},
      "m_hasEndEv": true, "m_endEv": {"m_senderId": "apple", "m_eventId": "let_go"},
      "m_hasSuccessDropEv": true, "m_successDropEv": {"m_senderId": "apple", "m_eventId": "in_cart"},
      "m_beginDragSfx": {"m_sfxName": "pick"}, "m_endDragSfx": {"m_sfxName": "drop"})" +
         dragFields + "}]}";
}

const char* kCartAndEar = R"(
  {"name": "Cart", "rect": {"anchoredPosition": [400, 0], "sizeDelta": [300, 300]},
   "components": [{"type": "PtdObject"}]},
  {"name": "Ear", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "ear"}]})";

std::string AppleScene(const std::string& dragFields) {
  return AppleNode(dragFields) + "," + kCartAndEar;
}

class DragTest : public ::testing::Test {
 protected:
  DragTest() : scenes({"Aisle"}) {}
  PtdDragDrop* Drop() {
    return scenes.Object("Apple")->ComponentSystem->GetComponent<PtdDragDrop>();
  }
  HandlingScenes scenes;
};

}  // namespace

TEST_F(DragTest, ADropOnTheTargetSendsItsEventsAndStays) {
  scenes.WriteScene("Aisle", "aisle", AppleScene(""));
  ASSERT_TRUE(scenes.Open("Aisle"));
  Log().clear();
  // The cart covers x from 250 to 550, so 400 is its centre and the drop is a sure hit.
  scenes.Drag({-600.f, 0.f}, {400.f, 0.f});
  EXPECT_EQ(scenes.Pos("Apple"), (Vec2{400.f, 0.f}));
  // The end event comes for any drop and goes out before the success event, which only a hit adds.
  EXPECT_EQ(Log(), (std::vector<std::string>{"ear hears lift global", "ear hears let_go global",
                                             "ear hears in_cart global"}));
  EXPECT_EQ(scenes.Clips(), (std::vector<std::string>{"pick", "drop"}));
  // Lifted out to the object root, drawn on top, and free again.
  PtdObject* apple = scenes.Object("Apple");
  EXPECT_EQ(apple->GetNode()->Parent(), scenes.Find("Canvas/Main"));
  // Later siblings are drawn over earlier ones, so the last index puts the apple in front.
  EXPECT_EQ(apple->GetNode()->SiblingIndex(), scenes.Find("Canvas/Main")->ChildCount() - 1);
  EXPECT_FALSE(apple->IsInAction);
  // Forty frames are 0.667 s, longer than the 0.5 s return, so a wrongly started one would have
  // moved the apple.
  scenes.world.Frames(40);
  EXPECT_EQ(scenes.Pos("Apple"), (Vec2{400.f, 0.f}));
}

TEST_F(DragTest, AMissReturnsUnderTheOriginalParentAndAFingerTakesItOnTheWay) {
  // The apple starts inside the basket, which it belongs to.
  scenes.WriteScene("Aisle", "aisle",
                    R"(
  {"name": "Basket", "rect": {"anchoredPosition": [-500, 0], "sizeDelta": [400, 400]},
   "components": [{"type": "PtdObject"}], "children": [)" +
                        AppleNode("", "[0, 0]") + "]}," + kCartAndEar);
  ASSERT_TRUE(scenes.Open("Aisle"));
  PtdObject* apple = scenes.Object("Apple");
  PtdObject* basket = scenes.Object("Basket");
  ASSERT_EQ(apple->Parent, basket);
  const Vec2 start = scenes.Pos("Apple");
  // Pos is relative to the parent here, so the basket's own x of -500 has to be added to get a
  // point for the finger.
  const Vec2 onScreen = start + Vec2{-500.f, 0.f};

  scenes.Drag(onScreen, onScreen + Vec2{0.f, 300.f});
  // The basket is parent again as soon as the finger lets go, before the way back is covered. That
  // is why the dropped position below can be given in the basket's coordinates.
  EXPECT_EQ(apple->Parent, basket);
  EXPECT_EQ(apple->GetNode()->Parent(), basket->GetNode());
  EXPECT_TRUE(apple->IsInAction);
  const Vec2 dropped = scenes.Pos("Apple");
  EXPECT_EQ(dropped, (start + Vec2{0.f, 300.f}));

  // Thirty frames are exactly the 0.5 s of the return.
  scenes.world.Frames(30);
  EXPECT_EQ(scenes.Pos("Apple"), start);
  EXPECT_FALSE(apple->IsInAction);

  // Dropped short again, and taken on its way home: the return stops, the apple follows the
  // finger from where it is, and a drop on the cart counts.
  scenes.Drag(onScreen, onScreen + Vec2{0.f, 300.f});
  // Six frames are 0.1 s of the 0.5 s return. The two asserts after it make sure that the apple is
  // really between its ends, or the next drag would not interrupt anything.
  scenes.world.Frames(6);
  const Vec2 onTheWay = scenes.Pos("Apple") + Vec2{-500.f, 0.f};
  ASSERT_GT(onTheWay.y, onScreen.y + 1.f);
  ASSERT_LT(onTheWay.y, onScreen.y + 299.f);
  Log().clear();
  scenes.Drag(onTheWay, {400.f, 0.f});
  EXPECT_EQ(Log(), (std::vector<std::string>{"ear hears lift global", "ear hears let_go global",
                                             "ear hears in_cart global"}));
  EXPECT_EQ(apple->GetNode()->Parent(), scenes.Find("Canvas/Main"));
  EXPECT_FALSE(apple->IsInAction);
  const Vec2 dropped2 = scenes.Pos("Apple");
  EXPECT_LT(Platform::Distance(dropped2, {400.f, 0.f}), 50.f);  // where the finger let go
  // Waits out more than a whole return, to show that the interrupted one does not pick up again
  // after the hit.
  scenes.world.Frames(40);
  EXPECT_EQ(scenes.Pos("Apple"), dropped2);
}

TEST_F(DragTest, AFingerStopsAPositionTweenOfTheObject) {
  scenes.WriteScene("Aisle", "aisle", R"(
  {"name": "Trolley", "rect": {"anchoredPosition": [-600, 0], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject"}, {"type": "Image"}, {"type": "PtdDraggable"},
     {"type": "TweenMove", "m_tweenData": {"m_id": "roll"}, "m_type": 2, "m_moveData": [{"m_pos": [600, 0],
       "m_tween": {"m_timeData": {"m_duration": {"m_min": 2, "m_max": 2}}}}]}]})");
  ASSERT_TRUE(scenes.Open("Aisle"));
  PtdObject* trolley = scenes.Object("Trolley");
  // The tween belongs to the object and not to the drag, so stopping it is a separate duty of the
  // draggable from stopping its own return.
  trolley->Tweener->PlayExistingTween("roll", nullptr);
  scenes.world.Frames(30);
  const Vec2 rolling = scenes.Pos("Trolley");
  // Proves that the trolley has left -600; otherwise there would be no running tween to stop.
  ASSERT_GT(rolling.x, -590.f);
  scenes.Drag(rolling, rolling + Vec2{0.f, 300.f});
  EXPECT_FALSE(trolley->Tweener->IsTweenPlaying("roll"));
  const Vec2 dropped = scenes.Pos("Trolley");
  EXPECT_LT(Platform::Distance(dropped, rolling + Vec2{0.f, 300.f}), 30.f);
  // Two and a half seconds outlast the whole 2 s tween, so any part of it still alive would show
  // in the position.
  scenes.world.Frames(150);
  EXPECT_EQ(scenes.Pos("Trolley"), dropped);
}

TEST_F(DragTest, ASecondFingerOnAHeldObjectChangesNothing) {
  // The apple can also be tapped; finger 1 taps it, or drags it, while finger 0 holds it.
  scenes.WriteScene("Aisle", "aisle",
                    AppleScene(R"(}, {"type": "PtdTappable", "m_tapData": [{"m_senderId": "apple",
                                 "m_eventId": "poke"}])"));
  for (const bool drags : {false, true}) {
    SCOPED_TRACE(drags ? "drag" : "tap");
    // Opening the scene anew puts the apple back at -600 for the second round.
    ASSERT_TRUE(scenes.Open("Aisle"));
    Platform::Input& in = scenes.world.World().GetInput();
    const Vec2 held = HandlingScenes::Screen({-400.f, 0.f});
    in.QueuePointerDown(0, HandlingScenes::Screen({-600.f, 0.f}));
    scenes.world.Frames(1);
    in.QueuePointerMove(0, held);
    scenes.world.Frames(1);
    // The first finger's "lift" is dropped here, so whatever appears next would come from the
    // second finger.
    Log().clear();
    // Ten units off the centre is still inside the 100 × 100 apple, so the second finger does
    // touch it.
    in.QueuePointerDown(1, held + Vec2{10.f, 10.f});
    scenes.world.Frames(1);
    if (drags) {
      in.QueuePointerMove(1, held + Vec2{-300.f, 300.f});
      scenes.world.Frames(1);
    }
    in.QueuePointerUp(1, drags ? held + Vec2{-300.f, 300.f} : held + Vec2{10.f, 10.f});
    scenes.world.Frames(5);
    EXPECT_TRUE(Log().empty());  // no tap, no second lift, no let go
    EXPECT_EQ(scenes.Pos("Apple"), (Vec2{-400.f, 0.f}));
    // The second finger's release must not end the hold, which belongs to finger 0.
    EXPECT_TRUE(scenes.Object("Apple")->IsHeld);
    // Finger 0 still carries it into the cart.
    in.QueuePointerMove(0, HandlingScenes::Screen({400.f, 0.f}));
    scenes.world.Frames(1);
    in.QueuePointerUp(0, HandlingScenes::Screen({400.f, 0.f}));
    scenes.world.Frames(1);
    // There is one "let_go" and no new "lift": this is still the drag that finger 0 began.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"ear hears let_go global", "ear hears in_cart global"}));
    EXPECT_EQ(scenes.Pos("Apple"), (Vec2{400.f, 0.f}));
  }
}

TEST_F(DragTest, AHitThatSnapsBackKeepsTheObjectOutOfItsParent) {
  scenes.WriteScene("Aisle", "aisle", AppleScene(R"(, "m_snapBackOnSuccess": true)"));
  ASSERT_TRUE(scenes.Open("Aisle"));
  Log().clear();
  scenes.Drag({-600.f, 0.f}, {400.f, 0.f});
  // The hit is reported when the finger lets go, before the way back, and only once.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "ear hears in_cart global"), 1);
  // Thirty-one frames are 0.517 s, just past the 0.5 s return.
  scenes.world.Frames(31);
  // No parent at set-up: back to the recorded position under the object root.
  EXPECT_EQ(scenes.Pos("Apple"), (Vec2{-600.f, 0.f}));
  EXPECT_FALSE(scenes.Object("Apple")->IsInAction);
}

TEST_F(DragTest, AnInactiveDraggableIgnoresTheSwipe) {
  scenes.WriteScene("Aisle", "aisle", AppleScene(R"(, "m_isInactive": true)"));
  ASSERT_TRUE(scenes.Open("Aisle"));
  Log().clear();
  scenes.Drag({-600.f, 0.f}, {400.f, 0.f});
  EXPECT_EQ(scenes.Pos("Apple"), (Vec2{-600.f, 0.f}));
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(scenes.Clips().empty());
  // An ignored swipe must not leave the object marked as busy, just as it gives no event and no
  // sound.
  EXPECT_FALSE(scenes.Object("Apple")->IsInAction);
}

TEST(ResizeableImageTest, TheTouchAreaIsAtLeastTheThreshold) {
  struct Case {
    Vec2 reference;
    Vec2 expected;
  };
  // Width and height are raised to 50 separately: 30 × 80 becomes 50 × 80, with no regard to
  // proportions. The other two cases cover neither side and both sides being too small.
  for (const Case& c : {Case{{30.f, 80.f}, {50.f, 80.f}}, Case{{120.f, 90.f}, {120.f, 90.f}},
                        Case{{10.f, 10.f}, {50.f, 50.f}}}) {
    Platform::Node root("Root");
    auto* reference = root.CreateChild("Visible")->AddComponent<Platform::Image>();
    auto* target = root.CreateChild("Touch")->AddComponent<Platform::Image>();
    reference->Rect().SetSizeDelta(c.reference);
    ResizeableImage area;
    area.m_reference = reference;
    area.m_target = target;
    area.Resize();
    EXPECT_EQ(target->Rect().RectSize(), c.expected);
  }
  ResizeableImage empty;
  empty.Resize();  // nothing to size
}

TEST_F(DragTest, SweepsOverTheTargetAreCountedUpToTheMaximum) {
  scenes.WriteScene("Aisle", "aisle", R"(
  {"name": "Stain", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [200, 200]},
   "components": [{"type": "PtdObject"},
     {"type": "TweenScale", "m_tweenData": {"m_id": "wipe"}, "m_type": 2, "m_scaleData": [{"m_scale": [1.2, 1.2],
       "m_tween": {"m_timeData": {"m_duration": {"m_min": 0.1, "m_max": 0.1}}}}]}]},
  {"name": "Sponge", "rect": {"anchoredPosition": [-600, 0], "sizeDelta": [100, 100]},
   "components": [{"type": "PtdObject"}, {"type": "Image"},
     {"type": "PtdDragStay", "m_target": "Canvas/Main/Stain", "m_onCollidingTweenId": "wipe", "m_maxCount": 3,
      "m_hasCounterEv": true, "m_onIncrementedEv": {"m_senderId": "sponge", "m_eventId": "wiped"},
      "m_hasExceedMaxEv": true, "m_onExceedMaxEv": {"m_senderId": "sponge", "m_eventId": "clean"}}]},
  {"name": "Ear", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "ear"}]})");
  ASSERT_TRUE(scenes.Open("Aisle"));
  // The counter sits on the sponge, while the "wipe" tween that each counted pass plays belongs to
  // the stain.
  auto* stay = scenes.Object("Sponge")->ComponentSystem->GetComponent<PtdDragStay>();
  Log().clear();
  // Back and forth across the stain: one count per pass, the tween finishing in between.
  Platform::Input& input = scenes.world.World().GetInput();
  input.QueuePointerDown(0, HandlingScenes::Screen({-600.f, 0.f}));
  scenes.world.Frames(1);
  // Four of the eight stops are at 0, over the stain, which reaches from -100 to 100; at -300 the
  // sponge is clear of it. That makes four passes against a maximum of 3.
  const float xs[] = {-300.f, 0.f, -300.f, 0.f, -300.f, 0.f, -300.f, 0.f};
  for (float x : xs) {
    input.QueuePointerMove(0, HandlingScenes::Screen({x, 0.f}));
    // Twelve frames are 0.2 s, twice the length of the tween, so it has ended before the sponge
    // comes back.
    scenes.world.Frames(12);
  }
  input.QueuePointerUp(0, HandlingScenes::Screen({0.f, 0.f}));
  scenes.world.Frames(1);
  // The fourth pass leaves the counter at the maximum and sends no further "wiped"; "clean" is
  // heard once, after the third.
  EXPECT_EQ(stay->m_counter, 3);
  EXPECT_EQ(Log(), (std::vector<std::string>{"ear hears wiped global", "ear hears wiped global",
                                             "ear hears wiped global", "ear hears clean global"}));
}

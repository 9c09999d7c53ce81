/*
 * Checks how raw pointer events on a node become taps, swipes and presses. A handler is attached
 * to a node, told which gestures to recognise and given listeners; events then reach it through
 * the node's input relay, either from queued input during a world frame or by direct calls. Press
 * time does not advance with the world: the owner has to call UpdateHandler. The fixture records
 * listener calls in order, so most tests compare a whole sequence. One finger at a time owns a
 * gesture, and PointerId is -1 when none does.
 */
#include "ui/gesture_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ui_components.h"
#include "platform/world.h"

using namespace Halvane::UI;
using Platform::Vec2;

namespace {

// Middle of the item, which covers 860 to 1060 across and 440 to 640 down. The offsets used below,
// up to 80 units, stay inside it, so a second finger really does touch the item.
constexpr Vec2 kCentre{960.f, 540.f};

// A screen-sized canvas with one touchable 200 x 200 picture in the middle.
class GestureTest : public ::testing::Test {
 protected:
  GestureTest() {
    Platform::Node* canvas = world.CreateRoot("Canvas");
    canvas->AddComponent<Platform::CanvasScaler>();
    item = canvas->CreateChild("Item");
    item->Rect().SetSizeDelta({200.f, 200.f});
    item->AddComponent<Platform::Image>();
    // Lays the canvas out at once, so the item has its final rectangle before the first pointer
    // event is tested against it.
    world.LayoutCanvases();
  }

  // Records every listener call as text.
  void Listen(CGestureHandler& h) {
    // A listener is registered under an owner address and a number, the pair that later removes
    // it. The callbacks capture the fixture, which outlives them: each handler is a local of the
    // test body and is destroyed first.
    h.OnTapListeners.Add(this, 0, [this](Vec2) { calls.push_back("tap"); });
    h.OnStartSwipeListeners.Add(this, 0,
                                [this](const SwipeEventData&) { calls.push_back("start swipe"); });
    h.OnSwipingListeners.Add(this, 0,
                             [this](const SwipeEventData&) { calls.push_back("swiping"); });
    h.OnEndSwipeListeners.Add(this, 0,
                              [this](const SwipeEventData&) { calls.push_back("end swipe"); });
    h.OnStartPressListeners.Add(this, 0, [this] { calls.push_back("start press"); });
    // Tick lengths go into a list of their own, so the number of ticks does not disturb the order
    // checked in `calls`.
    h.OnPressingListeners.Add(this, 0, [this](float dt) { pressing.push_back(dt); });
    h.OnEndPressListeners.Add(this, 0, [this](float total) {
      calls.push_back("end press");
      totals.push_back(total);
    });
  }

  Platform::Input& In() { return world.GetInput(); }

  Platform::World world;
  Platform::Node* item = nullptr;
  std::vector<std::string> calls;
  std::vector<float> pressing;
  std::vector<float> totals;
};

}  // namespace

TEST_F(GestureTest, ATapReachesTheListenersOnceWhateverTheSubscriptions) {
  CGestureHandler handler(*item);
  // Three behaviours of one object each ask for taps.
  handler.SetTappable();
  handler.SetTappable();
  handler.SetTappable();
  Listen(handler);
  In().QueuePointerDown(0, kCentre);
  In().QueuePointerUp(0, kCentre);
  world.Frame(1.f / 60.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"tap"}));
}

TEST_F(GestureTest, ADragThatComesBackIsASwipeAndNoTap) {
  CGestureHandler handler(*item);
  handler.SetTappable();
  handler.SetDraggable();
  Listen(handler);
  In().QueuePointerDown(0, kCentre);
  In().QueuePointerMove(0, kCentre + Vec2{40.f, 0.f});
  // The finger lifts exactly where it went down. Comparing the two end points would call this a
  // tap, so the handler has to remember that a drag took place.
  In().QueuePointerMove(0, kCentre);
  In().QueuePointerUp(0, kCentre);
  world.Frame(1.f / 60.f);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "start swipe");
  EXPECT_EQ(calls.back(), "end swipe");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "tap"), 0);
  EXPECT_FALSE(handler.IsSwiping());
}

// The total handed to the end listener is the sum of the UpdateHandler steps between down and up,
// not measured clock time. A press without a tick therefore gives 0, and three ticks of 0.02 give
// 0.06, compared with a tolerance because the float sum is rounded.
TEST_F(GestureTest, PressTimeIsTheSumOfTicksWhileDown) {
  CGestureHandler handler(*item);
  handler.SetPressable();
  Listen(handler);
  // Down and up before any tick.
  handler.OnPointerDown({});
  handler.OnPointerUp({});
  // Held for three ticks.
  handler.OnPointerDown({});
  for (int i = 0; i < 3; ++i) handler.UpdateHandler(0.02f);
  handler.OnPointerUp({});
  handler.UpdateHandler(0.02f);  // released: no longer counted
  EXPECT_EQ(calls,
            (std::vector<std::string>{"start press", "end press", "start press", "end press"}));
  EXPECT_EQ(pressing, (std::vector<float>{0.02f, 0.02f, 0.02f}));
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_EQ(totals[0], 0.f);
  EXPECT_NEAR(totals[1], 0.06f, 1e-6f);
}

TEST_F(GestureTest, PressAndSwipeRunSideBySideThroughThePlatform) {
  CGestureHandler handler(*item);
  handler.SetDraggable();
  handler.SetPressable();
  Listen(handler);
  In().QueuePointerDown(0, kCentre);
  In().QueuePointerMove(0, kCentre + Vec2{0.f, -50.f});
  world.Frame(0.5f);
  // The two world frames add up to 1 s, but this is the only tick the handler gets, so the press
  // must last 0.5 s.
  handler.UpdateHandler(0.5f);  // the owner's tick while dragging
  In().QueuePointerUp(0, kCentre + Vec2{0.f, -50.f});
  world.Frame(0.5f);
  EXPECT_EQ(calls.front(), "start press");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "start swipe"), calls.end());
  EXPECT_EQ(pressing.size(), 1u);
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_FLOAT_EQ(totals[0], 0.5f);
}

// Each round expects the same sequence of calls, whatever the second finger does. That is the rule
// to keep when changing the handler: events from a finger other than the owner are ignored.
TEST_F(GestureTest, AGestureBelongsToTheFingerThatBeganIt) {
  // Finger 0 presses and drags the item; finger 1 comes in while that is under way, in each of
  // the ways a second hand can. Finger 1 changes nothing, and finger 0's gesture ends only
  // when finger 0 lifts.
  struct Case {
    const char* what;
    bool finger1Drags;
    bool finger1LiftsFirst;
  };
  for (const Case& c : {Case{"tap", false, true}, Case{"drag, lifted first", true, true},
                        Case{"drag, lifted last", true, false}}) {
    SCOPED_TRACE(c.what);
    // The fixture's lists live through all rounds while the handler is created anew in each, so
    // the lists are emptied here.
    calls.clear();
    totals.clear();
    CGestureHandler handler(*item);
    handler.SetTappable();
    handler.SetDraggable();
    handler.SetPressable();
    Listen(handler);
    In().QueuePointerDown(0, kCentre);
    In().QueuePointerMove(0, kCentre + Vec2{40.f, 0.f});
    In().QueuePointerDown(1, kCentre + Vec2{-20.f, 0.f});
    if (c.finger1Drags) In().QueuePointerMove(1, kCentre + Vec2{-80.f, 0.f});
    world.Frame(1.f / 60.f);
    EXPECT_EQ(handler.PointerId(), 0);
    if (c.finger1LiftsFirst) {
      In().QueuePointerUp(1, kCentre + Vec2{-80.f, 0.f});
      world.Frame(1.f / 60.f);
      // Finger 1 has just lifted, and this must not be taken for the end of finger 0's gesture.
      EXPECT_TRUE(handler.IsSwiping());
      EXPECT_TRUE(handler.IsDown());
    }
    In().QueuePointerMove(0, kCentre + Vec2{60.f, 0.f});
    In().QueuePointerUp(0, kCentre + Vec2{60.f, 0.f});
    // In the last case finger 1 lifts after the owner within the same frame. Its late release must
    // add neither a tap nor a second end.
    if (!c.finger1LiftsFirst) In().QueuePointerUp(1, kCentre + Vec2{-80.f, 0.f});
    world.Frame(1.f / 60.f);
    // Finger 0 moves twice. The first move gives both "start swipe" and "swiping", the second
    // another "swiping"; the release ends the press before the swipe and gives no tap, because the
    // finger was dragged.
    EXPECT_EQ(calls, (std::vector<std::string>{"start press", "start swipe", "swiping", "swiping",
                                               "end press", "end swipe"}));
    EXPECT_EQ(totals.size(), 1u);
    EXPECT_FALSE(handler.IsSwiping());
    EXPECT_EQ(handler.PointerId(), -1);
    // Free again: the next finger, whichever, gets its tap.
    calls.clear();
    In().QueuePointerDown(1, kCentre);
    In().QueuePointerUp(1, kCentre);
    world.Frame(1.f / 60.f);
    // The tap comes after the end of the press, so a listener for both sees the press closed
    // first.
    EXPECT_EQ(calls, (std::vector<std::string>{"start press", "end press", "tap"}));
  }
}

TEST_F(GestureTest, AFingerThatGoesDownAgainEndsWhatItsLostReleaseLeftOpen) {
  // The platform lost the release of finger 0: its next press first ends the old gesture, so
  // the handler is never stuck with a finger that is gone.
  CGestureHandler handler(*item);
  handler.SetTappable();
  handler.SetDraggable();
  handler.SetPressable();
  Listen(handler);
  Platform::PointerEventData finger;
  handler.OnPointerDown(finger);
  handler.OnBeginDrag(finger);
  // A second down with no up in between. The handler closes the open swipe and press itself and
  // then begins a new press with the same finger.
  handler.OnPointerDown(finger);
  // The swipe is closed before the press here, the reverse of the order on a normal release, so
  // listeners should not depend on which of the two ends first.
  EXPECT_EQ(calls, (std::vector<std::string>{"start press", "start swipe", "end swipe", "end press",
                                             "start press"}));
  EXPECT_FALSE(handler.IsSwiping());
  handler.OnPointerUp(finger);
  EXPECT_EQ(handler.PointerId(), -1);
}

// The axis is horizontal only when |x| is greater than |y|, so ties, including no movement, count
// as vertical. The direction is the sign of x on the horizontal axis and the reversed sign of y on
// the vertical one: (3, -3) gives vertical and 1, (0, 2) gives vertical and -1, and (0, 0) gives
// 0.
TEST(SwipeEventDataTest, AxisAndDirection) {
  struct Case {
    Vec2 delta;
    SwipeAxis axis;
    int direction;
  };
  const std::vector<Case> cases = {
      {{3.f, -3.f}, SwipeAxis::Vertical, 1},   {{-4.f, 1.f}, SwipeAxis::Horizontal, -1},
      {{0.f, 0.f}, SwipeAxis::Vertical, 0},    {{0.f, 2.f}, SwipeAxis::Vertical, -1},
      {{5.f, 4.9f}, SwipeAxis::Horizontal, 1},
  };
  for (const Case& c : cases) {
    const SwipeEventData ev(c.delta, {});
    EXPECT_EQ(ev.Axis(), c.axis) << c.delta.x << "," << c.delta.y;
    EXPECT_EQ(ev.Direction(), c.direction) << c.delta.x << "," << c.delta.y;
  }
}

// The handler creates a relay on a node without one and otherwise uses the relay already present,
// adding its own subscription beside those already there.
TEST(GestureRelayTest, ANodeKeepsItsRelayAndItsSubscriptions) {
  Platform::Node bare("bare");
  CGestureHandler made(bare);
  EXPECT_EQ(bare.GetComponent<Platform::InputRelay>(), &made.Relay());

  Platform::Node withRelay("with");
  auto* relay = withRelay.AddComponent<Platform::InputRelay>();
  int others = 0;
  // A listener belonging to someone else, in place before the handler exists. It must survive
  // SetTappable and keep receiving clicks.
  relay->Entries().push_back({});
  relay->Entries().back().kind = Platform::PointerEventKind::Click;
  relay->Entries().back().listeners.push_back(
      {&others, 0, [&others](const Platform::PointerEventData&) { ++others; }});
  CGestureHandler handler(withRelay);
  handler.SetTappable();
  int taps = 0;
  handler.OnTapListeners.Add(&taps, 0, [&taps](Vec2) { ++taps; });
  EXPECT_EQ(&handler.Relay(), relay);
  EXPECT_EQ(withRelay.GetComponents<Platform::InputRelay>().size(), 1u);
  // Sent straight to the relay without a preceding down, so a tap follows from the click event
  // alone.
  relay->OnPointerEvent(Platform::PointerEventKind::Click, {});
  EXPECT_EQ(others, 1);
  EXPECT_EQ(taps, 1);
  // Taking a listener out by its identity.
  handler.OnTapListeners.Remove(&taps, 0);
  relay->OnPointerEvent(Platform::PointerEventKind::Click, {});
  EXPECT_EQ(taps, 1);
}

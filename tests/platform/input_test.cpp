/*
 * Drives the input system with queued pointer and key events and checks who receives them and in
 * what order. Recorders, relays and frame scripts write short words into a shared log, and the
 * tests compare the joined log with an expected line. Raw events are only queued at first; running
 * a frame delivers them, so each test queues, runs frames and then reads the log. The routing
 * tests cover drawing order, groups, masks and the search up the tree for a receiver. The others
 * cover the path from press to drag, click and release, key presses and buttons.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/node_script.h"
#include "platform/ui_components.h"
#include "support/canvas_world.h"

using Platform::CanvasGroup;
using Platform::Image;
using Platform::Key;
using Platform::Node;
using Platform::PointerEventData;
using Platform::PointerEventKind;
using Platform::Vec2;
using TestSupport::CanvasWorld;
using TestSupport::Near;

namespace {

using Log = std::vector<std::string>;

const char* KindName(PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::PointerDown:
      return "Down";
    case PointerEventKind::PointerUp:
      return "Up";
    case PointerEventKind::Click:
      return "Click";
    case PointerEventKind::BeginDrag:
      return "BeginDrag";
    case PointerEventKind::Drag:
      return "Drag";
    case PointerEventKind::EndDrag:
      return "EndDrag";
  }
  // Reached only by a value that is none of the enumerators. It keeps the function returning a
  // printable string.
  return "?";
}

// Writes "Node:Kind" (with "#id" for pointers other than 0) and keeps the event data.
class Recorder : public Platform::Component, public Platform::PointerReceiver {
 public:
  // The recorder holds a reference, so several of them can write to one log and show the order
  // among nodes. The log must stay alive for as long as events can arrive.
  explicit Recorder(Log& log) : log_(log) {}
  void OnPointerEvent(PointerEventKind kind, const PointerEventData& data) override {
    std::string entry = GetNode()->Name() + ":" + KindName(kind);
    if (data.pointerId != 0) entry += "#" + std::to_string(data.pointerId);
    log_.push_back(entry);
    events.push_back({kind, data});
  }
  // Kept per recorder, unlike the shared log, so a test can check the positions and deltas of one
  // node.
  std::vector<std::pair<PointerEventKind, PointerEventData>> events;

 private:
  Log& log_;
};

std::string Joined(const Log& log) {
  std::string out;
  // The space goes in front of an entry once there is text before it, so an empty log gives an
  // empty string and there is no space at the end.
  for (const auto& s : log) out += (out.empty() ? "" : " ") + s;
  return out;
}

// On a 1280 x 720 screen (2/3 pixel per unit): Back, 400 x 400 at the centre, and Front,
// 200 x 200 above it; both record what they get.
struct Stack {
  // Must stay ahead of back and front: members are initialised in the order they are declared, and
  // those two are built from the scene.
  CanvasWorld scene{{1280, 720}};
  Log log;
  Node* back = scene.ImageBox(scene.canvas, "Back", {400, 400});
  Node* front = scene.ImageBox(scene.canvas, "Front", {200, 200});
  const Vec2 centre{640, 360};
  Stack() {
    back->AddComponent<Recorder>(log);
    front->AddComponent<Recorder>(log);
  }
  Platform::Input& input() { return scene.world.GetInput(); }
  // Both events are queued before the frame runs, so press and release arrive within the same
  // frame.
  void Tap(Vec2 at) {
    input().QueuePointerDown(0, at);
    input().QueuePointerUp(0, at);
    scene.Frames();
  }
};

}  // namespace

// Each case changes a fresh stack and then asks twice: through the direct lookup and through a
// real tap. At 2/3 pixel per unit, Front reaches about 67 pixels from the centre and Back about
// 133. So an offset of 100 pixels misses Front but hits Back, and 140 misses both.
TEST(InputRouting, TheTopmostGraphicThatTakesHitsWins) {
  struct Case {
    const char* what;
    std::function<void(Stack&)> change;
    Vec2 offset;  // pixels from the centre
    // Null means that nobody gets the hit.
    const char* receiver;
  };
  const Case cases[] = {
      {"front drawn last", [](Stack&) {}, {0, 0}, "Front"},
      {"outside the front", [](Stack&) {}, {100, 0}, "Back"},  // 150 units out
      {"outside both", [](Stack&) {}, {140, 0}, nullptr},      // 210 units out
      {"front made first sibling", [](Stack& s) { s.front->SetAsFirstSibling(); }, {0, 0}, "Back"},
      {"front not a raycast target",
       [](Stack& s) { s.front->GetComponent<Image>()->SetRaycastTarget(false); },
       {0, 0},
       "Back"},
      {"front invisible but a target",
       [](Stack& s) {
         // The picture's own alpha does not matter for hits; only the raycast target flag, the
         // enabled state and the like do.
         s.front->GetComponent<Image>()->SetColor({1, 1, 1, 0});
       },
       {0, 0},
       "Front"},
      {"front image disabled",
       [](Stack& s) { s.front->GetComponent<Image>()->SetEnabled(false); },
       {0, 0},
       "Back"},
      {"front inactive", [](Stack& s) { s.front->SetActive(false); }, {0, 0}, "Back"},
      {"front's group lets hits through",
       [](Stack& s) { s.front->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
       {0, 0},
       "Back"},
      {"a group over everything lets hits through",
       [](Stack& s) { s.scene.canvas->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
       {0, 0},
       nullptr},
      {"front's group at alpha 0 still blocks",
       [](Stack& s) { s.front->AddComponent<CanvasGroup>()->SetAlpha(0); },
       {0, 0},
       "Front"},
  };
  for (const Case& c : cases) {
    Stack s;
    c.change(s);
    // No frame has run since the change, so the lookup has to work from the tree as it is now.
    const Node* receiver = s.input().ReceiverAt(s.centre + c.offset);
    EXPECT_EQ(receiver ? receiver->Name() : "none", c.receiver ? c.receiver : "none") << c.what;
    s.Tap(s.centre + c.offset);
    const std::string r = c.receiver ? c.receiver : "";
    // The plus signs bind tighter than the question mark, so the whole chain of three entries is
    // one branch and the empty string is the other.
    EXPECT_EQ(Joined(s.log), c.receiver ? r + ":Down " + r + ":Up " + r + ":Click" : "") << c.what;
  }
}

// Outer (receiver) > Middle (receiver) > Leaf (image only).
TEST(InputRouting, AHitBubblesToTheNearestReceiverOnly) {
  Log log;
  CanvasWorld scene;
  Node* outer = scene.Box(scene.canvas, "Outer", {300, 300});
  Node* middle = scene.Box(outer, "Middle", {200, 200});
  Node* leaf = scene.ImageBox(middle, "Leaf", {100, 100});
  outer->AddComponent<Recorder>(log);
  auto* middleRecorder = middle->AddComponent<Recorder>(log);
  // The middle of the screen, where all three boxes overlap. Only the leaf has an image, so it
  // takes the hit and the search for a receiver climbs from there.
  const Vec2 at{960, 540};
  auto tap = [&] {
    log.clear();
    scene.world.GetInput().QueuePointerDown(0, at);
    scene.world.GetInput().QueuePointerUp(0, at);
    scene.Frames();
    return Joined(log);
  };
  EXPECT_EQ(tap(), "Middle:Down Middle:Up Middle:Click");
  // A disabled component does not count as a receiver, so the search climbs one node further, to
  // Outer.
  middleRecorder->SetEnabled(false);
  EXPECT_EQ(tap(), "Outer:Down Outer:Up Outer:Click");
  leaf->AddComponent<Platform::InputRelay>();
  EXPECT_EQ(scene.world.GetInput().ReceiverAt(at), leaf);
  EXPECT_EQ(tap(), "");  // the leaf's own (empty) relay takes the gesture
  // A graphic outside every receiver reaches nobody.
  scene.ImageBox(scene.canvas, "Loose", {50, 50}, {500, 0});
  // The loose image lies 500 units right of the centre, 960 + 500 = 1460. It is hit, but neither
  // it nor a node above it has a receiver.
  EXPECT_EQ(scene.world.GetInput().ReceiverAt({1460, 540}), nullptr);
}

// Viewport: 200 x 200 with a mask at the centre; Content: 600 x 200 inside it; Back behind.
TEST(InputRouting, AMaskHidesHitsOutsideItsRectangle) {
  Log log;
  CanvasWorld scene;
  scene.ImageBox(scene.canvas, "Back", {1000, 1000})->AddComponent<Recorder>(log);
  Node* viewport = scene.Box(scene.canvas, "Viewport", {200, 200});
  auto* mask = viewport->AddComponent<Platform::RectMask>();
  scene.ImageBox(viewport, "Content", {600, 200})->AddComponent<Recorder>(log);
  auto& input = scene.world.GetInput();
  struct Case {
    bool masked;
    float x;
    const char* receiver;
  };
  // Measured from the centre at 960, the mask reaches 100 to each side and the content 300. x =
  // 1010 is 50 out and inside both. x = 1210 is 250 out, so it belongs to the content only while
  // the mask is off and otherwise falls through to Back.
  const Case cases[] = {{true, 1010, "Content"}, {true, 1210, "Back"}, {false, 1210, "Content"}};
  for (const Case& c : cases) {
    // Switching the mask takes effect on the very next lookup, without a frame in between.
    mask->SetEnabled(c.masked);
    EXPECT_EQ(input.ReceiverAt({c.x, 540})->Name(), c.receiver)
        << c.x << (c.masked ? " masked" : "");
  }
}

// A at the centre, B 400 units to its right; both 200 x 200, on a 1920 x 1080 screen.
TEST(InputGestures, SequencesOfEventsPerGesture) {
  enum Op { Down, Move, Up, NextFrameOp };
  // A raw event as a device would send it. The id comes last and defaults to 0, so single-pointer
  // cases can leave it out.
  struct Raw {
    Op op;
    Vec2 at;
    int id = 0;
  };
  struct Case {
    const char* what;
    std::vector<Raw> raws;
    const char* expected;
  };
  const Vec2 a{960, 540};
  const Vec2 b{1360, 540};
  // A release gives Up, then Click if it happens over the pressed node, then EndDrag if a drag was
  // under way. A drag does not cancel the click. The wobble of (6, 8) is exactly 10 long and
  // starts no drag, while 15 does. A release far away without a move before it starts no drag
  // either. Whatever follows a press stays with the node that was pressed, separately for each
  // pointer.
  const Case cases[] = {
      {"tap", {{Down, a}, {Up, a}}, "A:Down A:Up A:Click"},
      {"tap across frames",
       {{Down, a}, {NextFrameOp, {}}, {NextFrameOp, {}}, {Up, a}},
       "A:Down A:Up A:Click"},
      {"small wobble is no drag",
       {{Down, a}, {Move, a + Vec2{6, 8}}, {Up, a + Vec2{6, 8}}},
       "A:Down A:Up A:Click"},
      {"released elsewhere", {{Down, a}, {Up, {100, 100}}}, "A:Down A:Up"},
      {"drag released over the node",
       {{Down, a}, {Move, a + Vec2{15, 0}}, {Up, a + Vec2{15, 0}}},
       "A:Down A:BeginDrag A:Drag A:Up A:Click A:EndDrag"},
      {"drag released over another receiver",
       {{Down, a}, {Move, b}, {Up, b}},
       "A:Down A:BeginDrag A:Drag A:Up A:EndDrag"},
      {"past the threshold and back",
       {{Down, a}, {Move, a + Vec2{30, 0}}, {Move, a}, {Up, a}},
       "A:Down A:BeginDrag A:Drag A:Drag A:Up A:Click A:EndDrag"},
      {"a move to the same point is no event",
       {{Down, a}, {Move, a + Vec2{20, 0}}, {Move, a + Vec2{20, 0}}, {Up, a + Vec2{20, 0}}},
       "A:Down A:BeginDrag A:Drag A:Up A:Click A:EndDrag"},
      {"press on nothing", {{Down, {50, 50}}, {Move, a}, {Up, a}}, ""},
      {"two pointers at once",
       {{Down, a, 1},
        {Down, b, 2},
        {Move, a + Vec2{40, 0}, 1},
        {Up, b, 2},
        {Up, a + Vec2{40, 0}, 1}},
       "A:Down#1 B:Down#2 A:BeginDrag#1 A:Drag#1 B:Up#2 B:Click#2 A:Up#1 A:Click#1 A:EndDrag#1"},
  };
  for (const Case& c : cases) {
    Log log;
    CanvasWorld scene;
    scene.ImageBox(scene.canvas, "A", {200, 200})->AddComponent<Recorder>(log);
    scene.ImageBox(scene.canvas, "B", {200, 200}, {400, 0})->AddComponent<Recorder>(log);
    auto& input = scene.world.GetInput();
    // Without a NextFrameOp the whole list lands in a single frame, so a gesture must come out the
    // same whether it is spread over frames or not.
    for (const Raw& r : c.raws) {
      switch (r.op) {
        case Down:
          input.QueuePointerDown(r.id, r.at);
          break;
        case Move:
          input.QueuePointerMove(r.id, r.at);
          break;
        case Up:
          input.QueuePointerUp(r.id, r.at);
          break;
        case NextFrameOp:
          scene.Frames();
          break;
      }
    }
    // Delivers what was queued after the last NextFrameOp.
    scene.Frames();
    EXPECT_EQ(Joined(log), c.expected) << c.what;
  }
}

TEST(InputGestures, DragThresholdPositionsAndDeltas) {
  Log log;
  CanvasWorld scene;
  auto* recorder = scene.ImageBox(scene.canvas, "A", {400, 400})->AddComponent<Recorder>(log);
  auto& input = scene.world.GetInput();
  // The distances below are chosen around this value, so the test stops here if the default is
  // another one.
  ASSERT_FLOAT_EQ(input.DragThreshold(), 10.f);
  const Vec2 press{960, 540};
  input.QueuePointerDown(0, press);
  input.QueuePointerMove(0, press + Vec2{6, 8});  // exactly 10 away: not yet
  // The length is the root of 49 + 64, about 10.63. This one raw move yields both BeginDrag and
  // the first Drag.
  input.QueuePointerMove(0, press + Vec2{7, 8});  // 10.6 away
  input.QueuePointerMove(0, press + Vec2{-20, 8});
  input.QueuePointerUp(0, press + Vec2{-20, 10});
  scene.Frames();
  ASSERT_EQ(Joined(log), "A:Down A:BeginDrag A:Drag A:Drag A:Up A:Click A:EndDrag");
  struct Expect {
    Vec2 position, delta;
  };
  // One row per event, in the order of the log above. The first delta is (7, 8) - (6, 8) = (1, 0):
  // the move that stayed within the threshold sent nothing but still counts as the previous
  // position. Up, Click and EndDrag come from the same release and share its (0, 2).
  const Expect expected[] = {
      {press, {0, 0}},
      {press + Vec2{7, 8}, {1, 0}},  // the movement since the previous event
      {press + Vec2{7, 8}, {1, 0}},
      {press + Vec2{-20, 8}, {-27, 0}},
      {press + Vec2{-20, 10}, {0, 2}},
      {press + Vec2{-20, 10}, {0, 2}},
      {press + Vec2{-20, 10}, {0, 2}},
  };
  // Has to stop the test on a mismatch, because the loop below indexes both lists by the same
  // number.
  ASSERT_EQ(recorder->events.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const PointerEventData& d = recorder->events[i].second;
    EXPECT_TRUE(Near(d.position, expected[i].position)) << i;
    EXPECT_TRUE(Near(d.delta, expected[i].delta)) << i;
    EXPECT_TRUE(Near(d.pressPosition, press)) << i;
    // The flag is set from BeginDrag on and is still set for Up and Click, so a click handler can
    // tell a drag's release from a plain tap.
    EXPECT_EQ(d.dragging, i >= 1) << i;
  }
}

namespace {
// Takes one sample per frame, so the index in each list is the number of the frame.
class KeyWatcher : public Platform::NodeScript {
 public:
  std::vector<bool> sDown, spaceDown;
  void Update(float) override {
    sDown.push_back(GetWorld()->GetInput().KeyWentDown(Key::S));
    spaceDown.push_back(GetWorld()->GetInput().KeyWentDown(Key::Space));
  }
};
}  // namespace

TEST(InputKeys, AKeyWentDownInTheFrameAfterItCameOnly) {
  CanvasWorld scene;
  auto* watcher = scene.canvas->AddComponent<KeyWatcher>();
  scene.Frames();
  // Queued between the first and second frame: the second sees it, and the third must not see it
  // again although no key-up was sent. The other key guards against an answer that ignores which
  // key was asked for.
  scene.world.GetInput().QueueKeyDown(Key::S);
  scene.Frames(2);
  EXPECT_EQ(watcher->sDown, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(watcher->spaceDown, (std::vector<bool>{false, false, false}));
}

TEST(InputButtons, AClickReachesTheButtonWhileItAndItsGroupsAreInteractable) {
  struct Case {
    bool buttonInteractable, groupInteractable;
    int clicks;
  };
  const Case cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
  for (const Case& c : cases) {
    CanvasWorld scene;
    Node* panel = scene.Box(scene.canvas, "Panel", {400, 400});
    // The group sits on the parent, so the third case shows that a button obeys a group above it
    // even when its own flag is on.
    auto* group = panel->AddComponent<CanvasGroup>();
    Node* node = scene.ImageBox(panel, "Button", {100, 100});
    auto* button = node->AddComponent<Platform::Button>();
    int clicks = 0;
    button->AddClickListener([&clicks] { ++clicks; });
    button->SetInteractable(c.buttonInteractable);
    group->SetInteractable(c.groupInteractable);
    scene.world.GetInput().QueuePointerDown(0, {960, 540});
    scene.world.GetInput().QueuePointerUp(0, {960, 540});
    scene.Frames();
    EXPECT_EQ(clicks, c.clicks) << c.buttonInteractable << c.groupInteractable;
  }
}

namespace {
// Writes into the same log as the relays, which makes the order of pointer events and updates
// visible.
class FrameLogger : public Platform::NodeScript {
 public:
  explicit FrameLogger(Log& log) : log_(log) {}
  void Update(float) override { log_.push_back("update"); }

 private:
  Log& log_;
};

// Adds one entry with one listener to the relay. The tag is captured by value because callers pass
// temporary strings, while the log is captured by reference and has to outlive the relay's use.
void Listen(Platform::InputRelay& relay, PointerEventKind kind, Log& log, const std::string& tag) {
  Platform::RelayEntry entry;
  entry.kind = kind;
  entry.listeners.push_back({&relay, static_cast<int>(kind),
                             [&log, tag](const PointerEventData&) { log.push_back(tag); }});
  relay.Entries().push_back(std::move(entry));
}
}  // namespace

// A scroll strip (drag listeners) holds an item whose own relay listens to clicks only.
// A drag that starts on the item stays with the item and does not scroll the strip.
TEST(InputRouting, TheNearestRelayTakesTheWholeGestureEvenWithoutListenersForIt) {
  Log log;
  CanvasWorld scene;
  Node* strip = scene.ImageBox(scene.canvas, "Strip", {1000, 300});
  Node* item = scene.ImageBox(strip, "Item", {200, 200}, {-300, 0});
  auto* stripRelay = strip->AddComponent<Platform::InputRelay>();
  auto* itemRelay = item->AddComponent<Platform::InputRelay>();
  // The strip gets no Click listener, so a drag released over it leaves only the three drag words.
  for (auto kind : {PointerEventKind::BeginDrag, PointerEventKind::Drag, PointerEventKind::EndDrag})
    Listen(*stripRelay, kind, log, std::string("strip:") + KindName(kind));
  Listen(*itemRelay, PointerEventKind::Click, log, "item:Click");
  scene.canvas->AddComponent<FrameLogger>(log);
  scene.Frames();
  log.clear();

  auto drag = [&](Vec2 from) {
    log.clear();
    auto& input = scene.world.GetInput();
    input.QueuePointerDown(0, from);
    // A move of 50 is well past the threshold of 10, so each gesture becomes a drag.
    input.QueuePointerMove(0, from + Vec2{50, 0});
    input.QueuePointerUp(0, from + Vec2{50, 0});
    scene.Frames();
    return Joined(log);
  };
  // The pointer events of a frame come before its updates.
  EXPECT_EQ(drag({660, 540}), "item:Click update");  // released still over the item
  // The item covers x from 560 to 760 and the strip from 460 to 1460. A press at 1160 therefore
  // meets the strip alone, and its own relay hears the drag.
  EXPECT_EQ(drag({1160, 540}), "strip:BeginDrag strip:Drag strip:EndDrag update");
}

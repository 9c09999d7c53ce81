/*
 * Checks depth-first walking of a node tree and the registration of pointer listeners on an input
 * relay. The walking tests flatten the visited names into one string, so order, pruning and
 * omissions all show in a single comparison. The listener tests subscribe through the extension
 * function, then either raise an event on the relay directly or send a tap through the world's
 * input queue, and count which callbacks ran.
 */
#include "util/scene_node_ext.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/node_script.h"
#include "platform/ui_components.h"
#include "support/canvas_world.h"

namespace Halvane {
namespace {

using Platform::InputRelay;
using Platform::Node;
using Platform::PointerEventData;
using Platform::PointerEventKind;
using Platform::RelayListener;

// Top > A (> A1 > A1a, A2), B (inactive, > B1), C.
struct Tree {
  Node top{"Top"};
  Tree() {
    Node* a = top.CreateChild("A");
    a->CreateChild("A1")->CreateChild("A1a");
    a->CreateChild("A2");
    Node* b = top.CreateChild("B");
    b->CreateChild("B1");
    // Only the callback can prune here: a walk that ignores the active flag still reports B and
    // B1, while one that returns ActiveSelf() reports B and stops above B1.
    b->SetActive(false);
    top.CreateChild("C");
  }
};

// The name is recorded before descend is asked, so a refused node still appears and only its
// subtree is missing: refusing A1 drops A1a but keeps A1.
std::string Walk(Node& top, const std::function<bool(Node&)>& descend) {
  std::string seen;
  SceneNodeExt::IterateChildren(top, [&](Node& n) {
    seen += (seen.empty() ? "" : " ") + n.Name();
    return descend(n);
  });
  return seen;
}

TEST(SceneNodeExt, IterateChildrenGoesDepthFirstWhereTheCallbackSays) {
  struct Case {
    const char* what;
    std::function<bool(Node&)> descend;
    const char* seen;
  };
  const Case cases[] = {
      {"everywhere", [](Node&) { return true; }, "A A1 A1a A2 B B1 C"},
      {"nowhere", [](Node&) { return false; }, "A B C"},
      {"not below A1", [](Node& n) { return n.Name() != "A1"; }, "A A1 A2 B B1 C"},
      {"active nodes only", [](Node& n) { return n.ActiveSelf(); }, "A A1 A1a A2 B C"},
  };
  for (const Case& c : cases) {
    Tree tree;
    EXPECT_EQ(Walk(tree.top, c.descend), c.seen) << c.what;
  }
}

TEST(SceneNodeExt, IterateChildrenSkipsAChildDestroyedOnTheWay) {
  Tree tree;
  // Outside a world destruction is at once: B goes while A's subtree is walked.
  const std::string seen = Walk(tree.top, [&tree](Node& n) {
    // A2 is the last node visited under A, so B is removed just before the walk of top's children
    // would reach it; B1 disappears with it.
    if (n.Name() == "A2") tree.top.Find("B")->Destroy();
    return true;
  });
  EXPECT_EQ(seen, "A A1 A1a A2 C");
}

// Listeners are told apart by (owner, method), as two handlers of one object are.
RelayListener Listener(const void* owner, int method, std::vector<std::string>& log,
                       std::string tag) {
  // The tag is captured by value because the parameter ends with this call; the log is captured by
  // reference and must outlive any event sent to the listener.
  return {owner, method, [&log, tag](const PointerEventData&) { log.push_back(tag); }};
}

TEST(InputRelayExt, AddRelayListenerNeverRegistersACallbackTwice) {
  Node node("N");
  auto* relay = node.AddComponent<InputRelay>();
  std::vector<std::string> log;
  // Only the addresses matter, as owner identities. a1 and a2 share an owner, a1 and b1 share a
  // method number, so neither half alone may count as a match.
  int handlerA = 0, handlerB = 0;
  InputRelayExt::AddRelayListener(*relay, PointerEventKind::Click,
                                  Listener(&handlerA, 1, log, "a1"));
  InputRelayExt::AddRelayListener(*relay, PointerEventKind::Click,
                                  Listener(&handlerA, 2, log, "a2"));
  InputRelayExt::AddRelayListener(*relay, PointerEventKind::Click,
                                  Listener(&handlerB, 1, log, "b1"));
  // The same handler again goes to the back, once.
  InputRelayExt::AddRelayListener(*relay, PointerEventKind::Click,
                                  Listener(&handlerA, 1, log, "a1 again"));
  InputRelayExt::AddRelayListener(*relay, PointerEventKind::Drag,
                                  Listener(&handlerA, 1, log, "drag"));

  ASSERT_EQ(relay->Entries().size(), 2u);
  EXPECT_EQ(relay->Entries()[0].kind, PointerEventKind::Click);
  EXPECT_EQ(relay->Entries()[1].kind, PointerEventKind::Drag);
  relay->OnPointerEvent(PointerEventKind::Click, {});
  // The fourth call removes a1 and appends its replacement, giving a2, b1, a1 again. The drag
  // listener has the same owner and method but sits in its own entry, so a click leaves it silent.
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "b1", "a1 again"}));
}

namespace {
class Counter : public Platform::NodeScript {
 public:
  int taps = 0;
  void Actions(Platform::ActionList& list) override {
    list.Add("Tap", std::function<void()>([this] { ++taps; }));
  }
};
}  // namespace

// A relay from scene data with a configured click entry; three parts of the object subscribe
// the same handler, then one tap.
TEST(InputRelayExt, ASceneEntryKeepsItsBindingsAndOneTapReachesTheHandlerOnce) {
  TestSupport::CanvasWorld scene;
  Node* item = scene.ImageBox(scene.canvas, "Item", {200, 200});
  auto* counter = item->AddComponent<Counter>();
  auto* relay = item->AddComponent<InputRelay>();
  Platform::RelayEntry configured;
  configured.kind = PointerEventKind::Click;
  configured.bindings.push_back({counter, "Tap", {}});
  // The entry must be in place before the loop below, so that the subscriptions join it instead of
  // creating a second click entry.
  relay->Entries().push_back(configured);

  int handler = 0;
  int taps = 0;
  for (int i = 0; i < 3; ++i)
    InputRelayExt::AddRelayListener(*relay, PointerEventKind::Click,
                                    {&handler, 7, [&taps](const PointerEventData&) { ++taps; }});
  ASSERT_EQ(relay->Entries().size(), 1u);
  EXPECT_EQ(relay->Entries()[0].bindings.size(), 1u);

  // Press and release use the same pointer and position, and both are only queued; the counts
  // change once Frames() runs.
  scene.world.GetInput().QueuePointerDown(0, {960, 540});
  scene.world.GetInput().QueuePointerUp(0, {960, 540});
  scene.Frames();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(counter->taps, 1);
}

}  // namespace
}  // namespace Halvane

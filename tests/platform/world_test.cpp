/*
 * Checks the order in which a world runs its scripts, routines and scene loads. Small scripts and
 * coroutines append short text entries to a log while frames are run by hand, and each test
 * compares the joined log with the exact sequence it expects. Some trees are attached to a canvas,
 * while others come from scene builders that the world calls by name. Most logs are held by
 * reference in scripts or routines, so they are declared ahead of the world that runs them. Later
 * tests share a fixture of four sibling scripts, change the tree during or between frames, and
 * compare the update order before and after.
 */
#include "platform/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/node_script.h"
#include "platform/routine.h"
#include "support/canvas_world.h"

using Platform::EndOfFrame;
using Platform::NextFrame;
using Platform::Node;
using Platform::NodeHandle;
using Platform::Routine;
using Platform::WaitUntil;
using Platform::World;
using TestSupport::CanvasWorld;

namespace {

using Log = std::vector<std::string>;

// Writes "A:name", "S:name", "U:name" and runs an optional hook in Update.
class Probe : public Platform::NodeScript {
 public:
  // The hook may be left out, and Update tests for that, since calling an empty std::function
  // throws.
  Probe(Log& log, std::function<void(Probe&)> onUpdate = {})
      : log_(log), onUpdate_(std::move(onUpdate)) {}
  void Awake() override { log_.push_back("A:" + GetNode()->Name()); }
  void Start() override { log_.push_back("S:" + GetNode()->Name()); }
  void Update(float) override {
    log_.push_back("U:" + GetNode()->Name());
    if (onUpdate_) onUpdate_(*this);
  }

 private:
  // Held by reference, so the log must outlive the node that carries this script.
  Log& log_;
  std::function<void(Probe&)> onUpdate_;
};

// The node is returned unattached. The caller takes ownership and passes it on to a parent, a
// world or a scene's list of roots.
std::unique_ptr<Node> ProbedNode(const std::string& name, Log& log) {
  auto node = std::make_unique<Node>(name);
  node->AddComponent<Probe>(log);
  return node;
}

// Scenes built by code, by name.
class CodeScenes : public Platform::SceneSource {
 public:
  // BuildScene looks the name up with at(), so a name that is listed without a builder throws
  // instead of reporting a failed load.
  std::map<std::string, std::function<void(std::vector<std::unique_ptr<Node>>&)>> builders;
  // The position in this list is the index a load listener receives: with {"Menu", "Aisle"},
  // loading "Aisle" reports 1.
  std::vector<std::string> names;
  const std::vector<std::string>& BuildList() const override { return names; }
  bool BuildScene(const std::string& name, std::vector<std::unique_ptr<Node>>& roots,
                  std::string&) override {
    builders.at(name)(roots);
    return true;
  }
};

// The space goes in front of each entry but the first, so {"A:x", "S:x"} becomes "A:x S:x" and an
// empty log gives an empty string.
std::string Joined(const Log& log) {
  std::string out;
  for (const auto& s : log) out += (out.empty() ? "" : " ") + s;
  return out;
}

}  // namespace

TEST(WorldFrame, ASceneAwakesWholeBeforeItsLoadIsHeardAndAnythingStarts) {
  Log log;
  World world;
  CodeScenes scenes;
  scenes.names = {"Menu", "Aisle"};
  scenes.builders["Aisle"] = [&log](std::vector<std::unique_ptr<Node>>& roots) {
    roots.push_back(ProbedNode("R1", log));
    roots.back()->AddChild(ProbedNode("C1", log));
    roots.push_back(ProbedNode("R2", log));
  };
  world.SetSceneSource(&scenes);
  // Engine has no probe, so the log holds nothing but the scene's own entries and the listener's.
  // It is kept across loads because the listener is registered under it.
  Node* engine = world.CreateRoot("Engine");
  world.KeepAcrossLoads(engine);
  world.AddSceneLoadedListener(
      engine, [&log](int index) { log.push_back("loaded:" + std::to_string(index)); });

  ASSERT_TRUE(world.LoadSceneNow("Aisle"));
  // Awake goes depth first: R1, its child C1, then the next root R2. No S entry appears yet
  // because no frame has run.
  EXPECT_EQ(Joined(log), "A:R1 A:C1 A:R2 loaded:1");
  EXPECT_EQ(world.ActiveSceneName(), "Aisle");
  log.clear();
  world.Frame(0.1f);
  // The whole scene starts before the first update, rather than each node starting and updating in
  // turn.
  EXPECT_EQ(Joined(log), "S:R1 S:C1 S:R2 U:R1 U:C1 U:R2");
  log.clear();
  world.Frame(0.1f);
  EXPECT_EQ(Joined(log), "U:R1 U:C1 U:R2");
}

TEST(WorldFrame, AScriptMadeDuringAFrameStartsBeforeItsFirstUpdateNextFrame) {
  Log log;
  CanvasWorld scene;
  // The hook runs in every update of Spawner, so without this flag each frame would add another
  // Late.
  bool spawned = false;
  auto spawner = std::make_unique<Node>("Spawner");
  spawner->AddComponent<Probe>(log, [&](Probe& p) {
    if (spawned) return;
    spawned = true;
    p.GetNode()->AddChild(ProbedNode("Late", log));
  });
  scene.canvas->AddChild(std::move(spawner));
  scene.Frames();
  // Late awakes as soon as it is added, inside Spawner's update, but gets neither its start nor an
  // update in that frame.
  EXPECT_EQ(Joined(log), "A:Spawner S:Spawner U:Spawner A:Late");
  log.clear();
  scene.Frames();
  EXPECT_EQ(Joined(log), "S:Late U:Spawner U:Late");
}

TEST(WorldFrame, ADisabledScriptAwakesButStartsOnceEnabled) {
  Log log;
  CanvasWorld scene;
  auto node = std::make_unique<Node>("Quiet");
  // Disabled before the node joins the tree, so no frame ever meets the script enabled.
  node->AddComponent<Probe>(log)->SetEnabled(false);
  Node* quiet = scene.canvas->AddChild(std::move(node));
  scene.Frames(2);
  EXPECT_EQ(Joined(log), "A:Quiet");
  quiet->GetComponent<Probe>()->SetEnabled(true);
  scene.Frames();
  EXPECT_EQ(Joined(log), "A:Quiet S:Quiet U:Quiet");
}

TEST(WorldFrame, DestroyIsDeferredToTheEndOfTheFrame) {
  Log log;
  CanvasWorld scene;
  Node* victim = scene.canvas->AddChild(ProbedNode("Victim", log));
  // Leaf carries no script. It is here to show that destroying a node takes its descendants along.
  Node* leaf = victim->CreateChild("Leaf");
  auto killer = std::make_unique<Node>("Killer");
  killer->AddComponent<Probe>(log, [victim](Probe&) { victim->Destroy(); });
  scene.canvas->AddChild(std::move(killer));
  // Victim was added first and would otherwise update ahead of Killer, which would not show what
  // happens after the Destroy call. Only the updates follow the new order; the starts below still
  // come in the order of adding.
  victim->SetAsLastSibling();  // updated after the killer
  // Handles are taken while both nodes live, because the raw pointers must not be used once the
  // frame has freed them.
  const NodeHandle victimHandle = victim->Handle();
  const NodeHandle leafHandle = leaf->Handle();

  scene.Frames();
  // The victim still ran in the frame it was destroyed in.
  EXPECT_EQ(Joined(log), "A:Victim A:Killer S:Victim S:Killer U:Killer U:Victim");
  EXPECT_FALSE(victimHandle.Alive());
  EXPECT_FALSE(leafHandle.Alive());
  EXPECT_EQ(scene.world.Find("Canvas/Victim"), nullptr);
  // Killer is the one child left.
  EXPECT_EQ(scene.canvas->ChildCount(), 1u);
}

TEST(WorldFrame, NodeHandlesTellWhenTheNodeIsGone) {
  CanvasWorld scene;
  // A handle that was never given a node counts as not alive.
  EXPECT_FALSE(NodeHandle().Alive());
  Node* node = scene.Box(scene.canvas, "N", {1, 1});
  const NodeHandle handle = node->Handle();
  node->Destroy();
  EXPECT_TRUE(handle.Alive());  // until the frame ends
  EXPECT_EQ(handle.Get(), node);
  scene.Frames();
  EXPECT_EQ(handle.Get(), nullptr);

  // Outside a world, destruction is at once.
  Node top("Top");
  const NodeHandle child = top.CreateChild("C")->Handle();
  child.Get()->Destroy();
  EXPECT_FALSE(child.Alive());
  // The parent's child list has shrunk too, with no frame run in between.
  EXPECT_EQ(top.ChildCount(), 0u);
}

namespace {

// The body runs up to its first co_await when it is started, which is why "begin@0" can appear
// before any frame. Both references are kept in the suspended routine, so the world and the log
// must outlive it.
Routine Stepper(World& world, Log& log) {
  log.push_back("begin@" + std::to_string(world.FrameCount()));
  co_await NextFrame{};
  log.push_back("next@" + std::to_string(world.FrameCount()));
  co_await EndOfFrame{};
  log.push_back("end@" + std::to_string(world.FrameCount()));
  co_await NextFrame{};
  log.push_back("next@" + std::to_string(world.FrameCount()));
}

// Counts before it waits, so starting it is already one tick: a start and two frames make 3. It
// never returns, so it ends only when something stops it.
Routine Ticker(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

}  // namespace

// A routine resumes once per frame: after the updates for the next frame, and after drawing
// for the end of the frame.
TEST(Routines, NextFrameAndEndOfFrameResumeAtTheirMoments) {
  struct Case {
    const char* startedIn;
    std::string expected;
  };
  // Started in the update of frame 1, the routine is not resumed in that same frame: it goes on at
  // next@2, after drawing at end@2, and finishes at next@3. Started before any frame, it is one
  // frame ahead and finishes at next@2, so frame 3 shows nothing but its draw.
  const Case cases[] = {
      {"update", "begin@1 draw@1 next@2 draw@2 end@2 next@3 draw@3"},
      {"outside", "begin@0 next@1 draw@1 end@1 next@2 draw@2 draw@3"},
  };
  for (const Case& c : cases) {
    Log log;
    CanvasWorld scene;
    scene.world.SetRenderHook(
        [&log](World& w) { log.push_back("draw@" + std::to_string(w.FrameCount())); });
    // Host updates in all three frames, and the flag keeps it from starting a second routine.
    bool started = false;
    auto node = std::make_unique<Node>("Host");
    Probe* probe = node->AddComponent<Probe>(log, [&](Probe& p) {
      if (std::string(c.startedIn) != "update" || started) return;
      started = true;
      p.StartRoutine(Stepper(scene.world, log));
    });
    scene.canvas->AddChild(std::move(node));
    // The pointer is still good after the move above, since moving a unique_ptr leaves the node
    // and its component where they are.
    if (std::string(c.startedIn) == "outside") probe->StartRoutine(Stepper(scene.world, log));
    scene.Frames(3);
    // Drops the probe's own entries, such as "U:Host", whose second character is a colon. The
    // routine and draw entries have a letter there and stay.
    std::erase_if(log, [](const std::string& s) { return s[1] == ':'; });
    EXPECT_EQ(Joined(log), c.expected) << c.startedIn;
  }
}

TEST(Routines, WaitUntilChecksOncePerFrame) {
  Log log;
  CanvasWorld scene;
  Node* host = scene.Box(scene.canvas, "Host", {1, 1});
  bool ready = false;
  int checks = 0;
  // A coroutine made from a lambda reads its captures through the lambda object. It therefore has
  // to be a named variable that lives as long as the routine is suspended; calling a temporary
  // would leave the captures dangling.
  auto waiter = [&]() -> Routine {
    co_await WaitUntil{[&] {
      ++checks;
      return ready;
    }};
    log.push_back("woke@" + std::to_string(scene.world.FrameCount()));
  };
  scene.world.StartRoutine(host, waiter());
  scene.Frames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(checks, 3);  // once when started, once in each frame
  ready = true;
  scene.Frames(2);
  // The flag was set after frame 2, so the check in frame 3 is the first to see it.
  EXPECT_EQ(Joined(log), "woke@3");
  EXPECT_EQ(scene.world.RoutineCount(), 0u);

  // A condition that already holds does not wait.
  scene.world.StartRoutine(host, waiter());
  // The second entry carries frame 4 and is there without another frame, so the routine ran to its
  // end inside StartRoutine.
  EXPECT_EQ(Joined(log), "woke@3 woke@4");
}

TEST(Routines, EndWhenTheirNodeIsDestroyedOrDeactivated) {
  struct Case {
    const char* what;
    std::function<void(Node& node)> stop;
    int ticks;  // a destroyed node lives to the end of the next frame
  };
  // Each case begins at 3 ticks. Destroy leaves the host alive through the next frame, which adds
  // a fourth; deactivating the host or its parent stops the routine before it can tick again.
  const Case cases[] = {
      {"destroyed", [](Node& node) { node.Destroy(); }, 4},
      {"deactivated", [](Node& node) { node.SetActive(false); }, 3},
      {"parent deactivated", [](Node& node) { node.Parent()->SetActive(false); }, 3},
  };
  for (const Case& c : cases) {
    CanvasWorld scene;
    Node* parent = scene.Box(scene.canvas, "Parent", {1, 1});
    Node* host = scene.Box(parent, "Host", {1, 1});
    int ticks = 0;
    scene.world.StartRoutine(host, Ticker(ticks));
    scene.Frames(2);
    ASSERT_EQ(ticks, 3) << c.what;
    c.stop(*host);
    scene.Frames(2);
    EXPECT_EQ(ticks, c.ticks) << c.what;
    EXPECT_EQ(scene.world.RoutineCount(), 0u) << c.what;
    // Shown again, it does not come back.
    parent->SetActive(true);
    // Looked up afresh because host dangles in the destroyed case, where Find returns null.
    if (Node* h = parent->Find("Host")) h->SetActive(true);
    scene.Frames();
    EXPECT_EQ(ticks, c.ticks) << c.what;
  }
  // A hidden node starts none.
  CanvasWorld scene;
  Node* hidden = scene.Box(scene.canvas, "Hidden", {1, 1});
  hidden->SetActive(false);
  int ticks = 0;
  // Not even the part before the first co_await runs, so the count stays at 0.
  scene.world.StartRoutine(hidden, Ticker(ticks));
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(scene.world.RoutineCount(), 0u);
}

namespace {
// Touches its node when the routine's frame goes, as a clean-up at the end of a routine may.
struct TouchesNodeOnExit {
  Node* node;
  std::string* seen;
  // Reads the node's name, which is valid only while the node has not been freed yet.
  ~TouchesNodeOnExit() { *seen = node->Name(); }
};

Routine HoldsItsNode(Node* node, std::string* seen) {
  // The guard lives in the coroutine's frame. As the loop never ends, its destructor runs only
  // when that frame is destroyed.
  TouchesNodeOnExit guard{node, seen};
  for (;;) co_await NextFrame{};
}
}  // namespace

// A routine deep in a subtree that goes away ends before its node is freed.
TEST(Routines, EndBeforeTheNodesBelowADestroyedNodeAreFreed) {
  struct Case {
    const char* how;
    std::function<void(CanvasWorld&, Node& top)> remove;
  };
  // Declared outside the loop so that it outlives every world that is given a pointer to it.
  CodeScenes scenes;
  scenes.names = {"Empty"};
  scenes.builders["Empty"] = [](std::vector<std::unique_ptr<Node>>&) {};
  const Case cases[] = {
      {"destroy",
       [](CanvasWorld& s, Node& top) {
         top.Destroy();
         // Destroy alone frees nothing inside a world; the end of this frame does.
         s.Frames();
       }},
      {"scene load",
       [&scenes](CanvasWorld& s, Node&) {
         s.world.SetSceneSource(&scenes);
         // A failing ASSERT returns from this lambda only, and the test would still go on to its
         // expectations.
         ASSERT_TRUE(s.world.LoadSceneNow("Empty"));
       }},
  };
  for (const Case& c : cases) {
    CanvasWorld scene;
    Node* top = scene.Box(scene.canvas, "Top", {1, 1});
    Node* leaf = scene.Box(scene.Box(top, "Middle", {1, 1}), "Leaf", {1, 1});
    std::string seen;
    scene.world.StartRoutine(leaf, HoldsItsNode(leaf, &seen));
    scene.Frames();
    c.remove(scene, *top);
    // The string stays empty until the guard's destructor runs, so "Leaf" shows that the routine
    // has ended and could still read its node.
    EXPECT_EQ(seen, "Leaf") << c.how;
    EXPECT_EQ(scene.world.RoutineCount(), 0u) << c.how;
  }
}

// Engine (kept, with a child) and the scene "Menu" (M1, M2); M1 asks for "Aisle" (A1) in its
// first update.
TEST(WorldScenes, ALoadAskedForInAFrameHappensAtItsEndAndKeepsTheSurvivors) {
  Log log;
  World world;
  CodeScenes scenes;
  scenes.names = {"Menu", "Aisle"};
  bool asked = false;
  scenes.builders["Menu"] = [&](std::vector<std::unique_ptr<Node>>& roots) {
    auto m1 = std::make_unique<Node>("M1");
    m1->AddComponent<Probe>(log, [&](Probe& p) {
      if (asked) return;
      asked = true;
      // "Nowhere" is not in the build list. If this request were carried out as well, it would
      // leave a load failure, which the last line of the test rules out.
      p.GetWorld()->LoadScene("Nowhere");  // a later request in the same frame wins
      p.GetWorld()->LoadScene("Aisle");
      // Logged right after the requests, to show that LoadScene returns without having replaced
      // the scene.
      log.push_back("asked");
    });
    roots.push_back(std::move(m1));
    roots.push_back(ProbedNode("M2", log));
  };
  scenes.builders["Aisle"] = [&log](std::vector<std::unique_ptr<Node>>& roots) {
    roots.push_back(ProbedNode("A1", log));
  };
  world.SetSceneSource(&scenes);
  Node* engine = world.AddRoot(ProbedNode("Engine", log));
  Node* system = engine->AddChild(ProbedNode("System", log));
  // System is a child, yet its root Engine and the whole tree below it stay.
  world.KeepAcrossLoads(system);  // marks its top node
  world.AddSceneLoadedListener(
      engine, [&log](int index) { log.push_back("loaded:" + std::to_string(index)); });
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  // A handle, because M2 is freed by the load and a raw pointer could not be asked about it.
  const NodeHandle m2 = world.Find("M2")->Handle();
  world.SetRenderHook([&log](World&) { log.push_back("draw"); });
  // Removes the awakes and the load entry of "Menu", so the log below covers a single frame.
  log.clear();

  world.Frame(0.1f);
  // M2 still updates and the frame is drawn after the request; the load comes last.
  EXPECT_EQ(Joined(log),
            "S:Engine S:System S:M1 S:M2 U:Engine U:System U:M1 asked U:M2 draw A:A1 loaded:1");
  EXPECT_EQ(world.ActiveSceneName(), "Aisle");
  EXPECT_FALSE(m2.Alive());
  ASSERT_EQ(world.Roots().size(), 2u);
  EXPECT_EQ(world.Roots()[0].get(), engine);  // survivors first
  EXPECT_EQ(engine->Child(0), system);
  EXPECT_EQ(world.Roots()[1]->Name(), "A1");

  // The survivors neither awake nor start again.
  log.clear();
  world.Frame(0.1f);
  EXPECT_EQ(Joined(log), "S:A1 U:Engine U:System U:A1 draw");
  EXPECT_TRUE(world.LoadFailure().empty());
}

TEST(WorldScenes, AFailedLoadKeepsTheOldSceneAndSaysWhy) {
  // Set up ahead of the failing load so that its error is captured.
  Platform::LogCapture capture;
  Log log;
  World world;
  CodeScenes scenes;
  scenes.names = {"Menu"};
  scenes.builders["Menu"] = [&log](std::vector<std::unique_ptr<Node>>& roots) {
    roots.push_back(ProbedNode("M1", log));
  };
  world.SetSceneSource(&scenes);
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  // Only records the request. The name is looked up when the frame ends, so the failure can be
  // read after Frame.
  world.LoadScene("Cellar");
  world.Frame(0.1f);
  EXPECT_EQ(world.ActiveSceneName(), "Menu");
  EXPECT_NE(world.Find("M1"), nullptr);
  EXPECT_EQ(world.LoadFailure(), "scene \"Cellar\" is not in the build list");
  EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, world.LoadFailure()));
}

namespace {

// Scripted nodes A, B, C and D under the canvas, started and updated in that order.
struct FourScripts {
  // Declared before the scene, so it is destroyed after the scene and the scripts that refer to
  // it.
  Log log;
  CanvasWorld scene;
  // Plain pointers, not owners: an entry dangles once a test has freed that node.
  std::map<std::string, Node*> node;
  std::function<void(FourScripts&)> duringA;  // run once, inside A's next update

  FourScripts() {
    for (const std::string name : {"A", "B", "C", "D"}) {
      auto made = std::make_unique<Node>(name);
      if (name == "A")
        made->AddComponent<Probe>(log, [this](Probe&) {
          // The exchange empties duringA before the change runs, so the change happens once and
          // later frames are plain. A's script captures this object's address, so the fixture must
          // stay where it was built.
          if (auto change = std::exchange(duringA, nullptr)) change(*this);
        });
      else
        made->AddComponent<Probe>(log);
      node[name] = scene.canvas->AddChild(std::move(made));
    }
    // One frame gets the awakes and starts over with, leaving plain updates in the frames the
    // tests compare.
    scene.Frames();
  }
  Probe& ScriptOf(const std::string& name) { return *node.at(name)->GetComponent<Probe>(); }
  // Clearing first also drops what a change between frames has logged, such as the awake of a new
  // node.
  std::string Frame() {
    log.clear();
    scene.Frames();
    return Joined(log);
  }
};

}  // namespace

// What an update changes in the tree shows from the next frame on; the frame it happens in
// goes on in the order it began with, skipping what was hidden, disabled or freed.
TEST(WorldFrame, ChangesMadeByAnUpdateShowFromTheNextFrame) {
  struct Case {
    const char* what;
    std::function<void(FourScripts&)> before;  // between frames, ahead of the change
    // Runs inside A's update, after "U:A" is logged and before B's turn. That makes B, C and D the
    // later nodes.
    std::function<void(FourScripts&)> change;
    std::string thisFrame;
    std::string nextFrame;
  };
  // Moving D first shows the rule: this frame still goes A, B, C, D and the next one D, A, B, C.
  // Hiding or disabling a later script takes effect at once, while showing or enabling one waits
  // for the next frame. A destroyed node still updates, as it is freed at the end of the frame,
  // but one that is detached and freed at once is skipped.
  const Case cases[] = {
      {"adds a scripted node",
       {},
       [](FourScripts& s) { s.scene.canvas->AddChild(ProbedNode("E", s.log)); },
       "U:A A:E U:B U:C U:D",
       "S:E U:A U:B U:C U:D U:E"},
      {"adds a script to a later node",
       {},
       [](FourScripts& s) { s.node["C"]->AddComponent<Probe>(s.log); },
       "U:A A:C U:B U:C U:D",
       "S:C U:A U:B U:C U:C U:D"},
      {"destroys a later node",
       {},
       [](FourScripts& s) { s.node["B"]->Destroy(); },
       "U:A U:B U:C U:D",
       "U:A U:C U:D"},
      {"hides a later node",
       {},
       [](FourScripts& s) { s.node["B"]->SetActive(false); },
       "U:A U:C U:D",
       "U:A U:C U:D"},
      {"disables a later script",
       {},
       [](FourScripts& s) { s.ScriptOf("C").SetEnabled(false); },
       "U:A U:B U:D",
       "U:A U:B U:D"},
      {"shows a hidden node", [](FourScripts& s) { s.node["B"]->SetActive(false); },
       [](FourScripts& s) { s.node["B"]->SetActive(true); }, "U:A U:C U:D", "U:A U:B U:C U:D"},
      {"enables a disabled script", [](FourScripts& s) { s.ScriptOf("C").SetEnabled(false); },
       [](FourScripts& s) { s.ScriptOf("C").SetEnabled(true); }, "U:A U:B U:D", "U:A U:B U:C U:D"},
      {"moves a later node first",
       {},
       [](FourScripts& s) { s.node["D"]->SetAsFirstSibling(); },
       "U:A U:B U:C U:D",
       "U:D U:A U:B U:C"},
      {"moves a later node under an earlier one",
       {},
       [](FourScripts& s) { s.node["D"]->SetParent(s.node["A"], false); },
       "U:A U:B U:C U:D",
       "U:A U:D U:B U:C"},
      {"moves a later node under a hidden one",
       [](FourScripts& s) { s.scene.canvas->CreateChild("Hidden")->SetActive(false); },
       [](FourScripts& s) { s.node["C"]->SetParent(s.scene.canvas->Find("Hidden"), false); },
       "U:A U:B U:D", "U:A U:B U:D"},
      {"takes a later node out and frees it",
       {},
       [](FourScripts& s) { s.node["C"]->Detach().reset(); },
       "U:A U:B U:D",
       "U:A U:B U:D"},
      {"takes a later node out to the top",
       {},
       [](FourScripts& s) { s.scene.world.AddRoot(s.node["B"]->Detach()); },
       "U:A U:B U:C U:D",
       "U:A U:C U:D U:B"},
      {"hides an earlier node",
       {},
       [](FourScripts& s) { s.node["A"]->SetActive(false); },
       "U:A U:B U:C U:D",
       "U:B U:C U:D"},
  };
  for (const Case& c : cases) {
    FourScripts s;
    // Left empty in most cases, and calling an empty std::function would throw.
    if (c.before) c.before(s);
    s.duringA = c.change;
    EXPECT_EQ(s.Frame(), c.thisFrame) << c.what;
    EXPECT_EQ(s.Frame(), c.nextFrame) << c.what;
  }
}

// Changes between frames: the next frame updates in the new tree order.
TEST(WorldFrame, UpdatesFollowTheTreeAsItIsChangedBetweenFrames) {
  struct Case {
    const char* what;
    std::function<void(FourScripts&)> change;
    std::string nextFrame;
  };
  // SetSiblingIndex counts from 0 in the resulting order: B goes from index 1 to 2, which gives A,
  // C, B, D.
  const Case cases[] = {
      {"last sibling first", [](FourScripts& s) { s.node["D"]->SetAsFirstSibling(); },
       "U:D U:A U:B U:C"},
      {"a sibling further down", [](FourScripts& s) { s.node["B"]->SetSiblingIndex(2); },
       "U:A U:C U:B U:D"},
      {"under another node", [](FourScripts& s) { s.node["D"]->SetParent(s.node["B"], true); },
       "U:A U:B U:D U:C"},
      {"a new root first",
       [](FourScripts& s) {
         // The awake of R is logged here, ahead of the compared frame, so the expected text begins
         // with its start.
         Node* root = s.scene.world.AddRoot(ProbedNode("R", s.log));
         root->SetSiblingIndex(0);
       },
       "S:R U:R U:A U:B U:C U:D"},
      {"a second script", [](FourScripts& s) { s.node["B"]->AddComponent<Probe>(s.log); },
       "S:B U:A U:B U:B U:C U:D"},
      {"a node hidden", [](FourScripts& s) { s.node["B"]->SetActive(false); }, "U:A U:C U:D"},
      {"the canvas hidden and shown",
       [](FourScripts& s) {
         s.scene.canvas->SetActive(false);
         s.scene.canvas->SetActive(true);
       },
       "U:A U:B U:C U:D"},
      {"a node taken out and freed", [](FourScripts& s) { s.node["C"]->Detach().reset(); },
       "U:A U:B U:D"},
  };
  for (const Case& c : cases) {
    FourScripts s;
    // Runs a frame in the old order first, so the change meets a world that has already updated in
    // that order.
    EXPECT_EQ(s.Frame(), "U:A U:B U:C U:D") << c.what;
    c.change(s);
    EXPECT_EQ(s.Frame(), c.nextFrame) << c.what;
  }
}

// Scripts without an Update of their own, before and between those with one, leave the order
// and the later changes of the tree as they are.
TEST(WorldFrame, ScriptsWithoutAnUpdateLeaveTheOthersInOrder) {
  struct Silent : Platform::NodeScript {};
  FourScripts s;
  // The map iterates by name, which here equals the tree order A to D. Each node ends up with a
  // probe, a silent script and a second probe.
  for (const auto& [name, node] : s.node) {
    node->AddComponent<Silent>();
    node->AddComponent<Probe>(s.log);
  }
  // Each name starts once, for the new probe, since the first one started in the fixture. Both
  // probes of a node update before the next node's turn.
  EXPECT_EQ(s.Frame(), "S:A S:B S:C S:D U:A U:A U:B U:B U:C U:C U:D U:D");
  EXPECT_EQ(s.Frame(), "U:A U:A U:B U:B U:C U:C U:D U:D");
  s.node["C"]->SetAsFirstSibling();
  s.node["B"]->AddComponent<Silent>();
  EXPECT_EQ(s.Frame(), "U:C U:C U:A U:A U:B U:B U:D U:D");
  EXPECT_EQ(s.Frame(), "U:C U:C U:A U:A U:B U:B U:D U:D");
}

// Costs of the pretend-play core: one event to every object, one frame of a busy scene, and
// one collision search.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/collision.h"
#include "pretend/component.h"
#include "pretend/game_controller.h"
#include "pretend/ptd_object.h"
#include "tween/tween_scripts.h"

using namespace Halvane::Pretend;

namespace {

// Listens for one event that the benchmark never sends, and ticks.
class Listener : public PtdComponentActive, public IUpdateableComponent {
 public:
  // Global scope with the id "never": BM_BroadcastEvent sends "ping", so each listener is asked
  // and none reacts.
  Listener() {
    m_receiver.m_type = EventScope::Global;
    m_receiver.m_eventId = "never";
  }
  // The base class has the first say and ends the check when it takes the event. An inactive
  // listener then refuses, and only an active one compares the event with m_receiver.
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override {
    if (PtdComponentActive::OnReceiveEvent(ev, scope)) return true;
    if (!IsActive()) return false;
    return m_receiver.Matches(ev, scope, false);
  }
  // Lists the same m_receiver that OnReceiveEvent tests, after the base class's own. Keep the two
  // in step: an event tested there but not listed here would leave the list incomplete.
  void ListReceivers(Listening& out) const override {
    PtdComponentActive::ListReceivers(out);
    out.Add(m_receiver);
  }
  // One addition per tick, so a frame's time is mostly the cost of reaching the component.
  void UpdateComponent(float dt) override { m_time += dt; }

  BaseReceiverEv m_receiver;
  float m_time = 0.f;
};

// A scene of `count` objects under a canvas, each with three listening behaviours; with
// `busy`, each also has a looping tween and a gesture handler.
struct Scene {
  // Builds the whole tree first, then starts the game by hand in a fixed order: controllers,
  // objects, start. Nothing here runs a world frame, so the benchmarks time only the calls they
  // make themselves.
  Scene(int count, bool busy) {
    Platform::Node* canvas = world.CreateRoot("Canvas");
    canvas->AddComponent<Platform::CanvasScaler>();
    Platform::Node* main = canvas->CreateChild("Main");
    for (int i = 0; i < count; ++i) {
      Platform::Node* node = main->CreateChild("Item" + std::to_string(i));
      node->AddComponent<PtdObject>();
      for (int b = 0; b < 3; ++b) node->AddComponent<Listener>();
      if (busy) {
        auto* tween = node->AddComponent<Halvane::Tween::TweenScale>();
        tween->m_tweenData.m_id = "wobble";
        tween->m_type = Halvane::Tween::TargetType::LayoutRect;
        // A count of -1 loops for ever, so no tween ends during the run and the last measured
        // frame carries the same load as the first.
        tween->m_loopData = Halvane::Tween::LoopData(-1, Halvane::Tween::Loop::Yoyo);
        tween->m_scaleData = {
            Halvane::Tween::ScaleData({1.2f, 1.2f}, 0.5f, Halvane::Tween::Easing::Linear, 0.f)};
      }
    }
    game = canvas->CreateChild("Game")->AddComponent<PtdGameController>();
    game->m_mainScreen = main;
    game->m_layerGroup = &main->Rect();
    game->InitObjectControllers();
    game->InitObjects(nullptr);
    game->StartGame();
    // Runs after StartGame because it uses the objects the controller has collected and their
    // Tweener. Without `busy` it changes nothing.
    for (PtdObject* object : game->Objects()) {
      if (!busy) continue;
      object->InitGestureHandler().SetTappable();
      object->Tweener->PlayExistingAll(nullptr);
    }
  }
  Platform::World world;
  PtdGameController* game = nullptr;
};

// Takes the first object as sender, so the scene needs at least one. With three listeners each,
// 1,000 objects mean 3,000 listeners; N counts objects, and the constant factor of three leaves
// the linear fit unchanged.
void BM_BroadcastEvent(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), false);
  PtdObject* sender = scene.game->Objects().front();
  const BaseSenderEv ev("bench", "ping");
  for (auto _ : state) scene.game->BroadcastEvent(sender, ev);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BroadcastEvent)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// Steps the scene controller directly with a fixed 1/60 s, leaving out whatever else a world frame
// does. The fixed step keeps the work independent of the machine's speed.
void BM_SceneFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), true);
  for (auto _ : state) scene.game->UpdateSceneController(1.f / 60.f);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneFrame)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

// A drop over a column of colliders whose areas never meet the dropped one: every candidate
// is tested every frame.
struct CollisionScene {
  explicit CollisionScene(int count) {
    Platform::Node* canvas = world.CreateRoot("Canvas");
    Platform::Node* main = canvas->CreateChild("Main");
    // Gives each node one collider named after itself and one rule that pairs "dropped" with that
    // name. For "c5" the rule reads "dropped" against "c5".
    auto addCollider = [main](const std::string& name, float y) {
      Platform::Node* node = main->CreateChild(name);
      node->Rect().SetAnchoredPosition({0.f, y});
      node->AddComponent<PtdObject>();
      auto* collider = node->AddComponent<PtdCollider>();
      collider->m_colliders = {ColliderData{name, &node->Rect()}};
      CollisionData rule;
      rule.m_colliderId = "dropped";
      rule.m_otherColliderId = name;
      rule.m_senderEv = BaseSenderEv("hit");
      collider->m_collisionTriggers = {rule};
      return node;
    };
    addCollider("dropped", 0.f);
    // The column starts 200 above the dropped object and rises by 200: c0 lies at 200, c1 at 400,
    // c99 at 20,000. All share x = 0, so only the height keeps them apart.
    for (int i = 0; i < count; ++i)
      addCollider("c" + std::to_string(i), 200.f * static_cast<float>(i + 1));
    game = canvas->CreateChild("Game")->AddComponent<PtdGameController>();
    game->m_mainScreen = main;
    game->InitObjectControllers();
    game->InitObjects(nullptr);
    game->StartGame();
    // Looked up by node name, once InitObjects has run.
    dropped = game->GetObjectById("dropped");
    collision = game->GetComponentController<PtdCollisionController>();
  }
  Platform::World world;
  PtdGameController* game = nullptr;
  PtdObject* dropped = nullptr;
  PtdCollisionController* collision = nullptr;
};

// Each iteration asks for a new search and runs one controller step. As no candidate is hit, the
// previous search is still open when the next is asked for, and has to be replaced rather than
// added to.
void BM_CollisionTask(benchmark::State& state) {
  CollisionScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scene.collision->ProcessInteraction(scene.dropped);
    scene.collision->UpdateController(1.f / 60.f);
  }
  // Exactly one open search proves the timing valid: zero would mean that a search ended, more
  // than one that later iterations did extra work.
  if (scene.collision->TaskCount() != 1) state.SkipWithError("the search found a hit or piled up");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollisionTask)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

}  // namespace

// How the pretend-play core grows with the number of objects: a generated scene of 100, 1,000
// (3,000 for the shape of the curve) and 10,000 objects, each made as a typical shop item (an
// image to touch, draggable onto a basket, tappable, stickable, with a collider and event
// receivers) and started by its scene starter like a loaded scene. Measured per size: one idle
// frame of the world, one frame with a finger dragging an item, one drop's collision search
// against every other item, one event broadcast that no item listens for and one that every item
// listens for, and the start of the scene itself. The per_object counter is the CPU time of one
// iteration divided by the number of objects: flat across sizes means linear growth.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/scene_starter.h"
#include "platform/input.h"
#include "platform/layout_rect.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/behaviours/attach_behaviours.h"
#include "pretend/behaviours/drag_behaviours.h"
#include "pretend/behaviours/tap_behaviours.h"
#include "pretend/collision.h"
#include "pretend/game_controller.h"
#include "pretend/ptd_object.h"

namespace {

using namespace Halvane::Pretend;

constexpr float kFrameTime = 1.f / 60.f;

// Events everyone listens for and nobody sends, as configured scenes are full of.
BaseReceiverEv Receiver(const std::string& eventId) {
  BaseReceiverEv r;
  r.m_type = EventScope::Global;
  r.m_eventId = eventId;
  return r;
}

struct ScaleScene {
  explicit ScaleScene(int count) {
    world.SetScreenSize({1280.f, 720.f});
    Platform::Node* canvas = world.CreateRoot("Canvas");
    canvas->AddComponent<Platform::CanvasScaler>()->SetReferenceResolution({1920.f, 1080.f});
    Platform::Node* main = canvas->CreateChild("Main");
    main->Rect().SetAnchors({0.f, 0.f}, {1.f, 1.f});
    main->Rect().SetSizeDelta({0.f, 0.f});

    Platform::Node* basket = main->CreateChild("Basket");
    basket->Rect().SetAnchoredPosition({3000.f, 0.f});  // beside the column: never a candidate
    basket->Rect().SetSizeDelta({300.f, 200.f});
    basket->AddComponent<Platform::Image>();
    basket->AddComponent<PtdObject>();
    basket->AddComponent<PtdCollider>()->m_colliders = {ColliderData{"basket", &basket->Rect()}};

    // The dragged item in the middle of the screen, the others in a column above it that
    // overlaps it sideways, so that a drop has all of them to test.
    AddItem(main, "Dragged", {0.f, 0.f}, basket);
    for (int i = 0; i < count - 1; ++i)
      AddItem(main, "Item" + std::to_string(i),
              {static_cast<float>(i % 3) * 10.f, 150.f * static_cast<float>(i + 1)}, basket);

    Platform::Node* gameNode = canvas->CreateChild("Game");
    game = gameNode->AddComponent<PtdGameController>();
    game->m_mainScreen = main;
    game->m_objectRoot = &main->Rect();
    game->m_layerGroup = &main->Rect();
    world.CreateRoot("SceneStarter")
        ->AddComponent<Halvane::Core::SceneStarter>()
        ->m_sceneControllerObjs = {gameNode};
    world.LayoutCanvases();
    world.Frame(kFrameTime);  // starts the scene
    dragged = game->GetObjectById("Dragged");
    collision = game->GetComponentController<PtdCollisionController>();
  }

  void AddItem(Platform::Node* main, const std::string& name, Platform::Vec2 at,
               Platform::Node* basket) {
    Platform::Node* node = main->CreateChild(name);
    node->Rect().SetAnchoredPosition(at);
    node->Rect().SetSizeDelta({120.f, 120.f});
    node->AddComponent<Platform::Image>()->SetColor({0.9f, 0.3f, 0.2f, 1.f});
    node->AddComponent<PtdObject>();

    auto* drag = node->AddComponent<PtdDragDrop>();
    drag->m_dropTarget = &basket->Rect();
    drag->m_snapBackDuration = 0.3f;
    drag->m_hasSuccessDropEv = true;
    drag->m_successDropEv = BaseSenderEv(name, "dropped");
    drag->m_activateEvs = {ActivatorEv{}};
    drag->m_activateEvs.front().m_type = EventScope::Global;
    drag->m_activateEvs.front().m_eventId = "lock_items";

    auto* tap = node->AddComponent<PtdTappable>();
    tap->m_tapData = {TapSenderEv(BaseSenderEv(name, "tapped"), {})};

    auto* stick = node->AddComponent<PtdStickable>();
    StickableEv onBasket;
    static_cast<BaseReceiverEv&>(onBasket) = Receiver("into_basket");
    onBasket.m_centerToParent = true;
    onBasket.m_duration = 0.2f;
    stick->m_stickEvs = {onBasket};

    auto* collider = node->AddComponent<PtdCollider>();
    collider->m_colliders = {ColliderData{"item", &node->Rect()}};
    CollisionData rule;
    rule.m_colliderId = "item";
    rule.m_otherColliderId = "basket";
    rule.m_senderEv = BaseSenderEv(name, "into_basket");
    collider->m_collisionTriggers = {rule};
  }

  Platform::Vec2 ScreenCentreOf(const PtdObject& object) const {
    const auto corners = object.RootTransform->WorldCorners();
    return (corners[0] + corners[2]) * 0.5f;
  }

  Platform::World world;
  PtdGameController* game = nullptr;
  PtdObject* dragged = nullptr;
  PtdCollisionController* collision = nullptr;
};

void PerObject(benchmark::State& state) {
  state.SetComplexityN(state.range(0));
  state.counters["per_object"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

bool Ready(benchmark::State& state, const ScaleScene& scene) {
  if (scene.game && scene.dragged && scene.collision &&
      scene.game->Objects().size() == static_cast<std::size_t>(state.range(0)) + 1)
    return true;
  state.SkipWithError("the generated scene did not start with all its objects");
  return false;
}

void BM_ScaleFrame(benchmark::State& state) {
  ScaleScene scene(static_cast<int>(state.range(0)));
  if (!Ready(state, scene)) return;
  for (auto _ : state) scene.world.Frame(kFrameTime);
  PerObject(state);
}

void BM_ScaleDragFrame(benchmark::State& state) {
  ScaleScene scene(static_cast<int>(state.range(0)));
  if (!Ready(state, scene)) return;
  const Platform::Vec2 start = scene.ScreenCentreOf(*scene.dragged);
  scene.world.GetInput().QueuePointerDown(0, start);
  scene.world.Frame(kFrameTime);
  float step = 0.f;
  for (auto _ : state) {
    step += 1.f;
    // Back and forth over a hand's width, never near the basket.
    const float dx = static_cast<float>(static_cast<int>(step) % 100) - 50.f;
    scene.world.GetInput().QueuePointerMove(0, start + Platform::Vec2{dx, dx * 0.5f});
    scene.world.Frame(kFrameTime);
  }
  if (!scene.dragged->IsInAction) state.SkipWithError("the item was not being dragged");
  PerObject(state);
}

void BM_ScaleDropSearch(benchmark::State& state) {
  ScaleScene scene(static_cast<int>(state.range(0)));
  if (!Ready(state, scene)) return;
  for (auto _ : state) {
    scene.game->ProcessComponentInteraction(scene.dragged);
    scene.collision->UpdateController(kFrameTime);
  }
  // One search left, still looking: nothing was hit and none piled up.
  if (scene.collision->TaskCount() != 1) state.SkipWithError("the search found a hit or piled up");
  PerObject(state);
}

void Broadcast(benchmark::State& state, const char* eventId) {
  ScaleScene scene(static_cast<int>(state.range(0)));
  if (!Ready(state, scene)) return;
  const BaseSenderEv ev("Basket", eventId);
  for (auto _ : state) scene.game->BroadcastEvent(scene.dragged, ev);
  PerObject(state);
}

void BM_ScaleBroadcast(benchmark::State& state) { Broadcast(state, "nobody_listens"); }
// Every item listens for it (it switches their dragging off), so each is asked.
void BM_ScaleBroadcastToAll(benchmark::State& state) { Broadcast(state, "lock_items"); }

// Building the scene and its first frame, where every object is set up and registered, and
// freeing it.
void BM_ScaleSceneStart(benchmark::State& state) {
  for (auto _ : state) {
    ScaleScene scene(static_cast<int>(state.range(0)));
    if (!Ready(state, scene)) return;
  }
  PerObject(state);
}

#define SCALE_SIZES Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Complexity(benchmark::oN)
BENCHMARK(BM_ScaleFrame)->SCALE_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleDragFrame)->SCALE_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleDropSearch)->SCALE_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleBroadcast)->SCALE_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleBroadcastToAll)->SCALE_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleSceneStart)->SCALE_SIZES->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Cost of stepping many playing tweens one frame at a time, against the floor: a plain loop over
// a struct array that does the same timing, yoyo, easing (inlined), clamping and interpolation
// and writes the same property of the same nodes. Every tween loops for ever, so all of them
// play through every frame of the run.
//
// Three properties (moves of the anchored position, fades of an image's alpha, rotations) at
// 1,000, 10,000 and 100,000 tweens; the engine is stepped the way scenes step it (one chunk of a
// chainer) and the way a behaviour steps its own tween (UpdateTween on each). "per_step" is the
// time of one tween's update; "allocs" counts heap allocations made while stepping, which must
// stay 0. bench/tween/ratios.py runs the program repeatedly, interleaved, and prints the median
// of each figure and its ratio to the floor.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "counting_allocator.h"
#include "platform/layout_rect.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "tween/chainer.h"
#include "tween/easing.h"
#include "tween/kinds.h"
#include "util/math_extensions.h"

namespace {

using namespace Halvane::Tween;
using Platform::Vec2;

constexpr int kFrames = 600;
constexpr float kDt = 1.f / 60.f;
constexpr float kDuration = 1.5f;
constexpr Easing kEase = Easing::OutQuad;

enum class Property { Move, Fade, Rotation };

float Spread(std::size_t i) { return static_cast<float>(i % 97); }

// Nodes with an image each under one root, as a scene has them.
struct Nodes {
  Platform::Node root{"bench"};
  std::vector<Platform::Node*> nodes;

  explicit Nodes(std::size_t count) {
    nodes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      Platform::Node* node = root.CreateChild("n");
      node->AddComponent<Platform::Image>()->SetColor({1.f, 1.f, 1.f, 1.f});
      nodes.push_back(node);
    }
  }
};

// One endless yoyo tween per node.
struct Scene : Nodes {
  std::vector<std::unique_ptr<ITween>> tweens;

  Scene(std::size_t count, Property property) : Nodes(count) {
    tweens.reserve(count);
    const TweenData timing(TweenType::To, kEase, kDuration, 0.f);
    const LoopData endless(-1, Loop::Yoyo);
    for (std::size_t i = 0; i < count; ++i) {
      Platform::Node* node = nodes[i];
      std::unique_ptr<ITween> tween;
      switch (property) {
        case Property::Move:
          tween = std::make_unique<CTweenMove>(
              "move", TargetType::LayoutRect, node,
              std::vector<MoveData>{MoveData(Vec2(100.f + Spread(i), -50.f), timing)}, endless);
          break;
        case Property::Fade:
          tween = std::make_unique<CTweenFade>("fade", TargetType::Image, node,
                                               std::vector<FadeData>{FadeData(0.f, timing)},
                                               endless, false);
          break;
        case Property::Rotation:
          tween = std::make_unique<CTweenRotation>(
              "turn", TargetType::LayoutRect, node,
              std::vector<RotationData>{RotationData(90.f + Spread(i), timing)}, endless);
          break;
      }
      tween->Play();
      tweens.push_back(std::move(tween));
    }
  }
};

void Report(benchmark::State& state, std::size_t allocations) {
  const double steps = static_cast<double>(state.range(0)) * kFrames;
  state.counters["per_step"] = benchmark::Counter(
      steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("a playing tween allocated while stepping");
}

// As a behaviour steps its own tween.
void Direct(benchmark::State& state, Property property) {
  Scene scene(static_cast<std::size_t>(state.range(0)), property);
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = Bench::AllocationCount();
    for (int frame = 0; frame < kFrames; ++frame) {
      for (const auto& tween : scene.tweens) benchmark::DoNotOptimize(tween->UpdateTween(kDt));
    }
    allocations += Bench::AllocationCount() - before;
  }
  Report(state, allocations);
}

// As scene objects run them: all of them one chunk of a chainer.
void Chained(benchmark::State& state, Property property) {
  Scene scene(static_cast<std::size_t>(state.range(0)), property);
  std::vector<ITween*> all;
  for (const auto& tween : scene.tweens) all.push_back(tween.get());
  CTweenChainer chainer;
  chainer.PlayOnly(all, nullptr);
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = Bench::AllocationCount();
    for (int frame = 0; frame < kFrames; ++frame) benchmark::DoNotOptimize(chainer.Update(kDt));
    allocations += Bench::AllocationCount() - before;
  }
  Report(state, allocations);
}

// The floor: the same timing, yoyo, easing, clamping and interpolation on plain arrays, and the
// same write into the same node as the tween's target makes.
template <int N, class Target>
struct PlainTween {
  float start[N];
  float end[N];
  float elapsed = 0.f;
  Target* target = nullptr;
};

template <Property P>
void WritePlain(Platform::LayoutRect* rect, const float* v) {
  if constexpr (P == Property::Move) {
    rect->SetAnchoredPosition({v[0], v[1]});
  } else {
    rect->SetWorldRotation(v[0]);
  }
}

void WritePlain(Platform::Graphic* graphic, const float* v) {
  Platform::Color c = graphic->GetColor();
  c.a = v[0];
  graphic->SetColor(c);
}

template <Property P>
void Floor(benchmark::State& state) {
  constexpr int N = P == Property::Move ? 2 : 1;
  using Target = std::conditional_t<P == Property::Fade, Platform::Graphic, Platform::LayoutRect>;
  const auto count = static_cast<std::size_t>(state.range(0));
  Nodes scene(count);
  std::vector<PlainTween<N, Target>> tweens(count);
  for (std::size_t i = 0; i < count; ++i) {
    PlainTween<N, Target>& t = tweens[i];
    for (int k = 0; k < N; ++k) {
      t.start[k] = P == Property::Fade ? 1.f : 0.f;
      t.end[k] = P == Property::Fade ? 0.f : 100.f + Spread(i);
    }
    if constexpr (P == Property::Fade) {
      t.target = scene.nodes[i]->GetComponent<Platform::Image>();
    } else {
      t.target = &scene.nodes[i]->Rect();
    }
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = Bench::AllocationCount();
    for (int frame = 0; frame < kFrames; ++frame) {
      for (std::size_t i = 0; i < count; ++i) {
        PlainTween<N, Target>& t = tweens[i];
        t.elapsed += kDt;
        if (t.elapsed > kDuration) {
          for (int k = 0; k < N; ++k) std::swap(t.start[k], t.end[k]);
          t.elapsed = 0.f;
        }
        const float e =
            Halvane::MathExtensions::Clamp(Ease<kEase>(t.elapsed / kDuration), 0.f, 1.f);
        float v[N];
        for (int k = 0; k < N; ++k) v[k] = t.start[k] + e * (t.end[k] - t.start[k]);
        if constexpr (P == Property::Fade) {
          WritePlain(t.target, v);
        } else {
          WritePlain<P>(t.target, v);
        }
      }
      benchmark::ClobberMemory();
    }
    allocations += Bench::AllocationCount() - before;
  }
  Report(state, allocations);
}

void BM_FloorMove(benchmark::State& state) { Floor<Property::Move>(state); }
void BM_FloorFade(benchmark::State& state) { Floor<Property::Fade>(state); }
void BM_FloorRotation(benchmark::State& state) { Floor<Property::Rotation>(state); }
void BM_MoveChained(benchmark::State& state) { Chained(state, Property::Move); }
void BM_FadeChained(benchmark::State& state) { Chained(state, Property::Fade); }
void BM_RotationChained(benchmark::State& state) { Chained(state, Property::Rotation); }
void BM_MoveDirect(benchmark::State& state) { Direct(state, Property::Move); }
void BM_FadeDirect(benchmark::State& state) { Direct(state, Property::Fade); }
void BM_RotationDirect(benchmark::State& state) { Direct(state, Property::Rotation); }

}  // namespace

#define HALVANE_TWEEN_SIZES(bm) \
  BENCHMARK(bm)->Arg(1000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)

HALVANE_TWEEN_SIZES(BM_FloorMove);
HALVANE_TWEEN_SIZES(BM_MoveChained);
HALVANE_TWEEN_SIZES(BM_MoveDirect);
HALVANE_TWEEN_SIZES(BM_FloorFade);
HALVANE_TWEEN_SIZES(BM_FadeChained);
HALVANE_TWEEN_SIZES(BM_FadeDirect);
HALVANE_TWEEN_SIZES(BM_FloorRotation);
HALVANE_TWEEN_SIZES(BM_RotationChained);
HALVANE_TWEEN_SIZES(BM_RotationDirect);

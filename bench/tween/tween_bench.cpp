// Cost of stepping many playing tweens one frame at a time, against a plain loop that does the
// same easing and interpolation on a struct array (the floor). Every tween loops for ever, so
// all of them play through every frame of the run. "per_step" is the time of one tween's update;
// "allocs" counts heap allocations made while stepping, which must stay 0.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "counting_allocator.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "tween/chainer.h"
#include "tween/easing.h"
#include "tween/kinds.h"

namespace {

using namespace Halvane::Tween;
using Platform::Vec2;

constexpr int kFrames = 600;
constexpr float kDt = 1.f / 60.f;
constexpr float kDuration = 1.5f;
constexpr Easing kEase = Easing::OutQuad;

float Spread(int i) { return static_cast<float>(i % 97); }

// Nodes with an image each, and one endless yoyo tween per node.
struct Scene {
  Platform::Node root{"bench"};
  std::vector<std::unique_ptr<ITween>> tweens;

  Scene(int count, bool fades) {
    tweens.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      Platform::Node* node = root.CreateChild("n");
      node->AddComponent<Platform::Image>();
      const TweenData timing(TweenType::To, kEase, kDuration, 0.f);
      std::unique_ptr<ITween> tween;
      if (fades) {
        tween = std::make_unique<CTweenFade>("fade", TargetType::Image, node,
                                             std::vector<FadeData>{FadeData(0.f, timing)},
                                             LoopData(-1, Loop::Yoyo), false);
      } else {
        tween = std::make_unique<CTweenMove>(
            "move", TargetType::LayoutRect, node,
            std::vector<MoveData>{MoveData(Vec2(100.f + Spread(i), -50.f), timing)},
            LoopData(-1, Loop::Yoyo));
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

void StepTweens(benchmark::State& state, bool fades) {
  Scene scene(static_cast<int>(state.range(0)), fades);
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

void BM_MoveTweens(benchmark::State& state) { StepTweens(state, false); }
void BM_FadeTweens(benchmark::State& state) { StepTweens(state, true); }

// The same move tweens played as one chunk of a chainer, as scene objects run them.
void BM_MoveTweensInAChainer(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), false);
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

// The floor: the same timing, yoyo, easing, clamping and interpolation, on plain arrays.
template <int N>
struct PlainTween {
  float start[N];
  float end[N];
  float elapsed = 0.f;
};

template <int N>
void StepPlain(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<PlainTween<N>> tweens(count);
  std::vector<std::array<float, N>> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    for (int k = 0; k < N; ++k) {
      tweens[i].start[k] = 0.f;
      tweens[i].end[k] = 100.f + Spread(static_cast<int>(i));
    }
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = Bench::AllocationCount();
    for (int frame = 0; frame < kFrames; ++frame) {
      for (std::size_t i = 0; i < count; ++i) {
        PlainTween<N>& t = tweens[i];
        t.elapsed += kDt;
        if (t.elapsed > kDuration) {
          for (int k = 0; k < N; ++k) std::swap(t.start[k], t.end[k]);
          t.elapsed = 0.f;
        }
        float e = CEasings::GetEasing(t.elapsed / kDuration, kEase);
        e = e < 0.f ? 0.f : (e > 1.f ? 1.f : e);
        for (int k = 0; k < N; ++k) out[i][k] = t.start[k] + e * (t.end[k] - t.start[k]);
      }
      benchmark::ClobberMemory();
    }
    allocations += Bench::AllocationCount() - before;
  }
  benchmark::DoNotOptimize(out.data());
  Report(state, allocations);
}

void BM_FloorMove(benchmark::State& state) { StepPlain<2>(state); }
void BM_FloorFade(benchmark::State& state) { StepPlain<1>(state); }

}  // namespace

BENCHMARK(BM_FloorMove)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveTweens)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveTweensInAChainer)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFade)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FadeTweens)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

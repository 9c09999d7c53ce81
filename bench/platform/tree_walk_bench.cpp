// Walks up the tree that every frame makes many times: the canvas root of a node (each
// collision check and scaled drag asks for it), the alpha of its groups (each drawn
// picture) and the layout parent behind its world position. The nodes carry a few
// components each, as the scenes' do, none of which is what the walk looks for.
#include <benchmark/benchmark.h>

#include "platform/node.h"
#include "platform/ui_components.h"

namespace {

using Platform::Node;

class Behaviour : public Platform::Component {};

struct Chain {
  Node root{"Canvas"};
  Node* leaf = nullptr;

  explicit Chain(int depth) {
    root.AddComponent<Platform::CanvasScaler>();
    Node* n = &root;
    for (int i = 0; i < depth; ++i) {
      n = n->CreateChild("Level");
      for (int k = 0; k < 4; ++k) n->AddComponent<Behaviour>();
      n->AddComponent<Platform::Image>();
    }
    leaf = n;
  }
};

void BM_CanvasRootOf(benchmark::State& state) {
  Chain chain(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Platform::CanvasRootOf(*chain.leaf));
}
BENCHMARK(BM_CanvasRootOf)->Arg(4)->Arg(12);

void BM_EffectiveAlpha(benchmark::State& state) {
  Chain chain(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Platform::CanvasGroup::EffectiveAlpha(*chain.leaf));
}
BENCHMARK(BM_EffectiveAlpha)->Arg(4)->Arg(12);

void BM_WorldPosition(benchmark::State& state) {
  Chain chain(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(chain.leaf->Rect().WorldPosition());
}
BENCHMARK(BM_WorldPosition)->Arg(4)->Arg(12);

}  // namespace

// Drawing the shipped backgrounds into an empty sprite cache, as on the first start after
// installing, by a given number of draw-ahead threads: how the drawing scales with threads.
//
//   draw_ahead_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sdl/sprite_raster.h"
#include "support/temp_folder.h"

namespace {

using namespace Platform;
using namespace Platform::Sdl;

std::vector<Sprite> Backgrounds() {
  std::vector<Sprite> out;
  for (const char* name : {"fruit", "vegetables", "dairy", "bakery", "snacks", "drinks", "pantry",
                           "meat", "household"})
    out.push_back({name, {1920.f, 1080.f}, std::string("svg:bg_") + name + ".svg", nullptr});
  return out;
}

// Arguments: threads, level (0: scene size, -3: the gallery's thumbnails).
void BM_DrawBackgroundsAhead(benchmark::State& state) {
  const auto sprites = Backgrounds();
  for (auto _ : state) {
    state.PauseTiming();
    TestSupport::TempFolder cache;
    state.ResumeTiming();
    SpriteDrawAhead ahead(RasterPaths{QUILLFERN_CONTENT_DIR, "", cache.Path()}, sprites,
                          static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    ahead.Wait();
    if (ahead.Drawn() != static_cast<int>(sprites.size()))
      state.SkipWithError("a background was not drawn");
  }
  state.counters["backgrounds"] = static_cast<double>(sprites.size());
}
BENCHMARK(BM_DrawBackgroundsAhead)
    ->ArgsProduct({{1, 2, 3, 4}, {0, -3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

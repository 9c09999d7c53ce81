// Every scene of the shipped build list, loaded and then played by seeded monkey input (taps,
// holds and drags on the scene's own objects; key presses too with --keys), each frame drawn
// offscreen at 1280 x 720 by the software renderer. One iteration is one played frame; its
// time is logic plus drawing.
//
//   game_bench [--frames=N] [--pace=frantic|child] [--keys] [--scene=Name] [benchmark flags]
//
// Counters per scene (milliseconds): load_first (JSON to first drawn frame, the first time this
// benchmark loads it; play of an earlier scene may have gone there before, so game_startup has
// the true first loads), load_again (median of three more loads), logic_med / logic_p99,
// render_med / render_p99, total_med / total_p99 (logic plus drawing of one frame); how often
// the play left the scene and it was loaded again (reloads), and the gestures made.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace {

using namespace Quillfern::Bench;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kExtraLoads = 3;

struct Settings {
  long frames = 1200;  // 20 seconds of play per scene
  bool frantic = true;
  bool keys = false;  // a child plays with fingers; keys (S saves, Escape) only with --keys
  std::string scene;
};

GameSession* g_session = nullptr;
Settings g_settings;

void BM_Scene(benchmark::State& state, const std::string& scene, std::uint64_t seed) {
  std::string error;
  double firstLoad = 0;
  if (!g_session->LoadAndDraw(scene, firstLoad, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<double> againLoads;
  for (int i = 0; i < kExtraLoads; ++i) {
    double ms = 0;
    if (!g_session->LoadAndDraw(scene, ms, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    againLoads.push_back(ms);
  }
  GameSession::PlayResult play;
  if (!g_session->PlayScene(scene, static_cast<long>(state.max_iterations), seed,
                            g_settings.frantic, g_settings.keys, play, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The play ran before the timing loop; the loop hands its frames to the library one by one.
  std::vector<double> totals;
  std::size_t i = 0;
  for (auto _ : state) {
    const double total = play.logicMs[i] + play.renderMs[i];
    totals.push_back(total);
    state.SetIterationTime(total / 1000.0);
    ++i;
  }
  const Spread logic = SpreadOf(play.logicMs), render = SpreadOf(play.renderMs),
               total = SpreadOf(totals);
  state.counters["load_first"] = firstLoad;
  state.counters["load_again"] = SpreadOf(againLoads).median;
  state.counters["logic_med"] = logic.median;
  state.counters["logic_p99"] = logic.p99;
  state.counters["render_med"] = render.median;
  state.counters["render_p99"] = render.p99;
  state.counters["total_med"] = total.median;
  state.counters["total_p99"] = total.p99;
  state.counters["reloads"] = static_cast<double>(play.reloads);
  state.counters["gestures"] = static_cast<double>(play.gestures);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    if (TakeFlag(arg, "frames", value)) {
      g_settings.frames = std::atol(value.c_str());
    } else if (TakeFlag(arg, "pace", value)) {
      g_settings.frantic = value != "child";
    } else if (arg == "--keys") {
      g_settings.keys = true;
    } else if (TakeFlag(arg, "scene", value)) {
      g_settings.scene = value;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (g_settings.frames < 1) {
    std::fprintf(stderr, "game_bench: --frames must be at least 1\n");
    return 2;
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;

  // A fresh data folder: the first start of the game, the consent panel answered at once.
  TestSupport::TempFolder folder;
  std::string error;
  auto session = GameSession::Open(folder.Path(), kWidth, kHeight, error);
  std::vector<FrameTiming> frames;
  if (!session || !session->GetWorld().LoadSceneNow(session->BuildList().front(), &error) ||
      !session->PlayUntilDrawn("Menu", 1200, frames, error)) {
    std::fprintf(stderr, "game_bench: %s\n", error.c_str());
    return 1;
  }
  g_session = session.get();

  const auto& scenes = session->BuildList();
  for (std::size_t index = 0; index < scenes.size(); ++index) {
    const std::string& scene = scenes[index];
    if (!g_settings.scene.empty() && scene != g_settings.scene) continue;
    // Seeded by build index, so one scene plays the same alone or in the whole run.
    benchmark::RegisterBenchmark(("BM_Scene/" + scene).c_str(), BM_Scene, scene, index + 1)
        ->Iterations(g_settings.frames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_session = nullptr;
  session.reset();
  return 0;
}

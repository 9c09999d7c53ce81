// Start-up and a whole visit, in a process of their own: the time from program entry to the
// first drawn frame of the menu, then every scene of the build list loaded and played, and
// the peak resident memory of it all. Frames run back to back, each drawn offscreen at
// 1280 x 720 by the software renderer; the welcome picture's minimum time therefore passes as
// the work of its frames, not as wall time.
//
//   game_startup [--data=FOLDER] [--launched-ns=N] [--visit-frames=N (0: loads only)]
//
// --data keeps the game's memory in FOLDER (a second run there is a returning start: the
// consent panel stays away); by default a fresh folder is used and removed. --launched-ns is
// CLOCK_REALTIME in nanoseconds taken just before the process was started, so that the time
// from process start is printed too. Output lines are "key value" pairs for tools/perf_table.sh.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/monkey.h"
#include "game/game_session.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace {

using namespace Quillfern::Bench;

long long RealtimeNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double Megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

int Fail(const std::string& error) {
  std::fprintf(stderr, "game_startup: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const auto entry = Clock::now();
  const long long entryNs = RealtimeNs();
  std::string dataDir;
  long long launchedNs = 0;
  long visitFrames = 600;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    if (TakeFlag(arg, "data", value)) {
      dataDir = value;
    } else if (TakeFlag(arg, "launched-ns", value)) {
      launchedNs = std::atoll(value.c_str());
    } else if (TakeFlag(arg, "visit-frames", value)) {
      visitFrames = std::atol(value.c_str());
    } else {
      return Fail("unknown argument " + arg);
    }
  }
  std::optional<TestSupport::TempFolder> fresh;
  if (dataDir.empty()) {
    fresh.emplace();
    dataDir = fresh->Path();
  }

  std::string error;
  auto session = GameSession::Open(dataDir, 1280, 720, error);
  if (!session) return Fail(error);
  const auto opened = Clock::now();
  double firstFrameMs = 0;
  if (!session->LoadAndDraw(session->BuildList().front(), firstFrameMs, error)) return Fail(error);
  const auto firstPicture = Clock::now();
  std::vector<FrameTiming> frames;
  if (!session->PlayUntilDrawn("Menu", 60 * 60, frames, error)) return Fail(error);
  const auto menu = Clock::now();
  const long long menuNs = RealtimeNs();
  // The frame that loaded the menu at its end, and the menu's first.
  const double handOverMs =
      frames.size() >= 2 ? frames[frames.size() - 2].totalMs + frames.back().totalMs : 0;
  double splashMs = 0;
  for (std::size_t i = 0; i + 2 < frames.size(); ++i) splashMs += frames[i].totalMs;

  std::printf("startup_open_ms %.2f\n", Milliseconds(opened - entry));
  std::printf("startup_first_picture_ms %.2f\n", Milliseconds(firstPicture - entry));
  std::printf("startup_splash_frames %zu\n", frames.size() - 1);
  std::printf("startup_splash_ms %.2f\n", splashMs);
  std::printf("startup_handover_ms %.2f\n", handOverMs);
  std::printf("startup_to_menu_ms %.2f\n", Milliseconds(menu - entry));
  std::printf("startup_consent_answered %d\n", session->ConsentAnswers());
  if (launchedNs > 0) {
    std::printf("startup_before_entry_ms %.2f\n", static_cast<double>(entryNs - launchedNs) / 1e6);
    std::printf("startup_from_launch_ms %.2f\n", static_cast<double>(menuNs - launchedNs) / 1e6);
  }
  std::printf("resident_at_menu_mb %.1f\n", Megabytes(Quillfern::App::ResidentBytes()));
  std::fflush(stdout);

  // The visit: every scene loaded once in build order (the first load of each in the
  // process, before play can have loaded it), then each played frantically with fingers for a
  // while.
  for (const std::string& scene : session->BuildList()) {
    double ms = 0;
    if (!session->LoadAndDraw(scene, ms, error)) return Fail(error);
    std::printf("visit_load_ms %s %.2f\n", scene.c_str(), ms);
  }
  std::uint64_t seed = 1;
  for (const std::string& scene : session->BuildList()) {
    if (visitFrames <= 0) break;
    double ms = 0;
    GameSession::PlayResult play;
    if (!session->LoadAndDraw(scene, ms, error) ||
        !session->PlayScene(scene, visitFrames, seed++, true, false, play, error))
      return Fail(error);
  }
  std::printf("visit_resident_end_mb %.1f\n", Megabytes(Quillfern::App::ResidentBytes()));
  std::printf("visit_peak_resident_mb %.1f\n", Megabytes(Quillfern::App::PeakResidentBytes()));
  return 0;
}

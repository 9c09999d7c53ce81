#pragma once
// The shipped game as the headless runner plays it (content, services, the engine root of
// the first scene), with every frame drawn by the software renderer the way a window draws
// it: inside the frame, after the scripts. Each frame's logic and drawing are timed apart.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/monkey.h"

namespace Platform {
class World;
}

namespace Quillfern::Bench {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d);

// Whether `arg` is "--<name>=VALUE"; VALUE into `value` if so.
bool TakeFlag(const std::string& arg, const char* name, std::string& value);

// Median and the 99th percentile (nearest rank) of a sample; 0 for none.
struct Spread {
  double median = 0;
  double p99 = 0;
  double worst = 0;
};
Spread SpreadOf(std::vector<double> sample);

struct FrameTiming {
  double logicMs = 0;         // the frame without the drawing
  double renderMs = 0;        // the drawing alone
  double totalMs = 0;         // the whole frame, a scene load at its end included
  bool sceneChanged = false;  // a scene was loaded at the end of the frame: not a played frame
};

class GameSession {
 public:
  // Opens the build's content with `dataDir` as the persistent data folder, drawing into a
  // width x height offscreen canvas. Null with `error` set when something cannot be had.
  static std::unique_ptr<GameSession> Open(const std::string& dataDir, int width, int height,
                                           std::string& error);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  Platform::World& GetWorld();
  const std::vector<std::string>& BuildList() const;

  // One frame of 1/60 s, drawn.
  FrameTiming Frame();

  // Reads the scene's JSON, builds it and runs its first frame: milliseconds to the drawn frame.
  bool LoadAndDraw(const std::string& scene, double& ms, std::string& error);

  // Runs frames from the first scene until `scene` has drawn its first frame, tapping the
  // consent panel's accept button once it can be pressed. `frames` gets each frame run.
  bool PlayUntilDrawn(const std::string& scene, long maxFrames, std::vector<FrameTiming>& frames,
                      std::string& error);

  // How often the consent panel was answered.
  int ConsentAnswers() const;

  // Plays the active scene with seeded monkey input (fingers only unless `keys`) for `frames`
  // played frames; whenever the play leaves the scene it is loaded again, and those frames and
  // the first of the scene again are not counted.
  struct PlayResult {
    std::vector<double> logicMs, renderMs;
    long reloads = 0;
    long gestures = 0;
  };
  bool PlayScene(const std::string& scene, long frames, std::uint64_t seed, bool frantic, bool keys,
                 PlayResult& out, std::string& error);

 private:
  struct State;
  explicit GameSession(std::unique_ptr<State> state);
  // Taps the accept button of the consent panel when it is up and unlocked.
  bool AnswerConsent();
  std::unique_ptr<State> s_;
};

}  // namespace Quillfern::Bench

#pragma once
// Monkey play: seeded random input for headless runs. Taps, drags of any length and speed,
// holds, a second finger on top of the first (often on what the first one holds), and key presses,
// mostly aimed at what can be touched. It plays at a child's pace (a gesture every half second to
// two seconds) with bursts of frantic play, or frantically all the time; it follows scene changes,
// and loads another scene of the build list when one has lasted long, so that every scene gets
// played.
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace Platform {
class World;
class Node;
}  // namespace Platform

namespace Quillfern::App {

struct MonkeyOptions {
  std::uint64_t seed = 0;
  bool fast = false;            // frantic all the time: several gestures in every frame
  long totalFrames = 0;         // for the memory figure taken midway
  long sceneStayFrames = 1800;  // a scene unchanged this long makes the monkey load another
  double stallSeconds = 1.0;    // a frame taking longer than this is a failure
  bool keys = true;             // off: only fingers, the key presses' turns pass idle
};

// Resident memory of this process in bytes now, and at its peak.
std::uint64_t ResidentBytes();
std::uint64_t PeakResidentBytes();

struct MonkeyReport {
  std::uint64_t seed = 0;
  long frames = 0;
  long events = 0;  // raw events queued: presses, moves, releases and keys
  long gestures = 0;
  long sceneLoadsAsked = 0;
  std::map<std::string, long> framesPerScene;
  std::size_t buildListSize = 0;
  double slowestFrameSeconds = 0;
  long slowestFrame = 0;
  std::string slowestScene;
  std::uint64_t residentStart = 0, residentMiddle = 0, residentEnd = 0, residentPeak = 0;
  // Folds every event sent, in order, so two runs can be compared.
  std::uint64_t digest = 1469598103934665603ull;
};

// The report as one line.
std::string MonkeyReportLine(const MonkeyReport& report);

class Monkey {
 public:
  explicit Monkey(MonkeyOptions options);

  // Queues this frame's input into the world; the frame's wall time runs from here.
  void BeforeFrame(Platform::World& world, long frame);
  // Notes how the frame went; false with `error` set when it stalled.
  bool AfterFrame(Platform::World& world, long frame, std::string& error);

  const MonkeyReport& Report() const { return report_; }

 private:
  enum class Kind { Tap, Hold, Drag };
  struct Gesture {
    Kind kind = Kind::Tap;
    int pointer = 0;
    long startFrame = 0;
    long endFrame = 0;
    Platform::Vec2 from, to, wobble;
    // Where the finger is at `frame`, on its way.
    Platform::Vec2 At(long frame) const;
  };

  double Uniform(double lo, double hi);
  long Between(long lo, long hi);  // inclusive
  bool Chance(double p);

  void StartGesture(Platform::World& world, long frame, bool fast);
  void StepGestures(Platform::World& world, long frame);
  void PressKey(Platform::World& world);
  void MaybeChangeScene(Platform::World& world, long frame);
  // A point on something touchable (mostly) or anywhere on screen (sometimes just off it).
  Platform::Vec2 PickPoint(Platform::World& world, long frame);
  const std::vector<Platform::Node*>& Touchables(Platform::World& world, long frame);
  int FreePointer() const;

  void Down(Platform::World& world, int pointer, Platform::Vec2 p);
  void Move(Platform::World& world, int pointer, Platform::Vec2 p);
  void Up(Platform::World& world, int pointer, Platform::Vec2 p);
  void Fold(std::uint64_t value);

  MonkeyOptions options_;
  std::mt19937_64 random_;
  MonkeyReport report_;
  std::vector<Gesture> gestures_;
  long nextGestureFrame_ = 1;
  long burstUntil_ = 0;
  long nextBurstFrame_ = 0;
  std::string scene_;
  long sceneSince_ = 0;
  std::map<std::string, long> loadsOf_;
  std::vector<Platform::Node*> touchables_;
  long touchablesFrame_ = -1;
  std::chrono::steady_clock::time_point frameStart_;
};

}  // namespace Quillfern::App

/*
 * Plays random but repeatable input into a world and measures how each frame went. BeforeFrame may
 * ask for another scene, adds new entries to gestures_, and then StepGestures turns that list into
 * the pointer events of the frame; AfterFrame, called once the world has run, updates the report
 * and checks the time limit. Every random choice draws from the single stream random_, so adding,
 * removing or reordering a draw changes all that follows for a given seed. The frame counts in the
 * report also steer play, because MaybeChangeScene picks the next scene from them.
 */
#include "app/monkey.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/layout_rect.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "platform/world.h"

namespace Quillfern::App {

// Linux lists the sizes in statm in pages, the total first and the resident part second, hence the
// multiplication by the page size: 2560 pages of 4096 bytes are 10 MB. Gives 0 when the file
// cannot be read.
std::uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

std::uint64_t PeakResidentBytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

namespace {

// Limits how many gestures can be under way or waiting at once, since each one holds a pointer id
// from 0 to 9 until it ends.
constexpr int kMaxPointers = 10;

std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// One enabled graphic that takes raycasts is enough. Nodes already being destroyed are left out,
// so no new gesture is aimed at them.
bool Touchable(const Platform::Node& node) {
  if (node.IsDestroying()) return false;
  for (const auto& c : node.Components()) {
    auto* g = dynamic_cast<const Platform::Graphic*>(c.get());
    if (g && g->Enabled() && g->RaycastTarget()) return true;
  }
  return false;
}

}  // namespace

std::string MonkeyReportLine(const MonkeyReport& r) {
  std::string scenes;
  // The map is sorted by name, so the scenes are listed alphabetically and not in the order they
  // were played.
  for (const auto& [name, frames] : r.framesPerScene) {
    (void)frames;
    scenes += (scenes.empty() ? "" : ", ") + name;
  }
  char head[512];
  std::snprintf(
      head, sizeof head,
      "monkey %llu: %ld events in %ld gestures over %ld frames; %zu of %zu scenes visited (%s); "
      "slowest frame %.1f ms (frame %ld, scene %s); resident memory ",
      static_cast<unsigned long long>(r.seed), r.events, r.gestures, r.frames,
      r.framesPerScene.size(), r.buildListSize, scenes.c_str(), r.slowestFrameSeconds * 1000.0,
      r.slowestFrame, r.slowestScene.c_str());
  return head + Megabytes(r.residentStart) + " at start, " + Megabytes(r.residentMiddle) +
         " midway, " + Megabytes(r.residentEnd) + " at the end, peak " + Megabytes(r.residentPeak);
}

Monkey::Monkey(MonkeyOptions options) : options_(options), random_(options.seed) {
  report_.seed = options.seed;
  // The first burst waits 600 to 3600 frames, which is ten seconds to a minute at 60 frames a
  // second.
  nextBurstFrame_ = Between(600, 3600);
}

// The shift keeps the top 53 of 64 bits, as many as a double holds exactly, and the factor is 1 /
// 2^53. The unit value therefore lies in [0, 1) and can never round up to 1, which Chance(1.0)
// relies on.
double Monkey::Uniform(double lo, double hi) {
  // From the raw 64-bit stream, so that a seed plays the same on every library.
  const double unit = static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
  return lo + (hi - lo) * unit;
}

// Needs hi >= lo, as the remainder is taken by the count of values. Between(1, 5) takes the
// remainder by 5, giving 0 to 4, and so returns 1 to 5.
long Monkey::Between(long lo, long hi) {
  return lo + static_cast<long>(random_() % static_cast<std::uint64_t>(hi - lo + 1));
}

bool Monkey::Chance(double p) { return Uniform(0.0, 1.0) < p; }

// Takes the value byte by byte, lowest first. Multiplying after each XOR makes the result depend
// on order, so the same events sent in another order give another digest.
void Monkey::Fold(std::uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    report_.digest ^= (value >> (8 * i)) & 0xffu;
    report_.digest *= 1099511628211ull;
  }
}

namespace {
// Packs the exact float bits, x in the upper half, so that even the smallest difference in a
// position shows in the digest.
std::uint64_t Bits(Platform::Vec2 p) {
  std::uint32_t x = 0, y = 0;
  std::memcpy(&x, &p.x, sizeof x);
  std::memcpy(&y, &p.y, sizeof y);
  return (static_cast<std::uint64_t>(x) << 32) | y;
}
}  // namespace

void Monkey::Down(Platform::World& world, int pointer, Platform::Vec2 p) {
  world.GetInput().QueuePointerDown(pointer, p);
  ++report_.events;
  // The thousands tell the kinds of event apart in the digest: pointer 3 folds 1003 when pressed,
  // 2003 when moved and 3003 when released. Pointer ids stay below 10, so these ranges cannot
  // meet.
  Fold(1000 + static_cast<std::uint64_t>(pointer));
  Fold(Bits(p));
}

void Monkey::Move(Platform::World& world, int pointer, Platform::Vec2 p) {
  world.GetInput().QueuePointerMove(pointer, p);
  ++report_.events;
  Fold(2000 + static_cast<std::uint64_t>(pointer));
  Fold(Bits(p));
}

void Monkey::Up(Platform::World& world, int pointer, Platform::Vec2 p) {
  world.GetInput().QueuePointerUp(pointer, p);
  ++report_.events;
  Fold(3000 + static_cast<std::uint64_t>(pointer));
  Fold(Bits(p));
}

void Monkey::PressKey(Platform::World& world) {
  using Platform::Key;
  static constexpr Key kOthers[] = {Key::Space, Key::Enter, Key::Left, Key::Right,
                                    Key::Up,    Key::Down,  Key::F12};
  // Four in ten presses are Escape and three in ten are S; the seven other keys share the rest. A
  // roll of 0.55 gives S.
  const double roll = Uniform(0.0, 1.0);
  const Key key = roll < 0.4   ? Key::Escape
                  : roll < 0.7 ? Key::S
                               : kOthers[Between(0, std::size(kOthers) - 1)];
  world.GetInput().QueueKeyDown(key);
  ++report_.events;
  ++report_.gestures;
  Fold(4000 + static_cast<std::uint64_t>(key));
}

const std::vector<Platform::Node*>& Monkey::Touchables(Platform::World& world, long frame) {
  // The tree is walked at most once a frame, however many gestures start in it. The node pointers
  // are not reused in a later frame, because nodes may be gone by then.
  if (touchablesFrame_ != frame) {
    touchables_.clear();
    Platform::ForEachInDrawOrder(world, [this](Platform::Node& n) {
      if (Touchable(n)) touchables_.push_back(&n);
    });
    touchablesFrame_ = frame;
  }
  return touchables_;
}

Platform::Vec2 Monkey::PickPoint(Platform::World& world, long frame) {
  const auto& targets = Touchables(world, frame);
  if (!targets.empty() && Chance(0.75)) {
    const auto corners =
        targets[Between(0, static_cast<long>(targets.size()) - 1)]->Rect().WorldCorners();
    // Staying between a tenth and nine tenths of each side keeps the point off the edges. On an
    // upright 100 by 50 rectangle, u = 0.5 and v = 0.2 land 50 right of and 10 above the
    // lower-left corner.
    const float u = static_cast<float>(Uniform(0.1, 0.9)),
                v = static_cast<float>(Uniform(0.1, 0.9));
    // Lower-left plus fractions along the lower and the left edge.
    return corners[0] + (corners[3] - corners[0]) * u + (corners[1] - corners[0]) * v;
  }
  const Platform::Vec2 screen = world.ScreenSize();
  const double margin = Chance(0.05) ? 60.0 : 0.0;  // a finger sliding off the edge
  return {static_cast<float>(Uniform(-margin, screen.x + margin)),
          static_cast<float>(Uniform(-margin, screen.y + margin))};
}

// Gives the lowest id that no listed gesture holds, including gestures that have yet to start, or
// -1 when all ids are taken.
int Monkey::FreePointer() const {
  for (int id = 0; id < kMaxPointers; ++id)
    if (std::none_of(gestures_.begin(), gestures_.end(),
                     [id](const Gesture& g) { return g.pointer == id; }))
      return id;
  return -1;
}

// Only a drag that has begun leaves its starting point. For a drag from frame 100 to 110, frame
// 105 gives t = 0.5: halfway along the line, with the full wobble added. The sine is zero at both
// ends, so the curve still meets both points.
Platform::Vec2 Monkey::Gesture::At(long frame) const {
  if (kind != Kind::Drag || endFrame <= startFrame || frame <= startFrame) return from;
  if (frame >= endFrame) return to;
  const float t =
      static_cast<float>(frame - startFrame) / static_cast<float>(endFrame - startFrame);
  return from + (to - from) * t + wobble * std::sin(t * 3.14159265f);
}

void Monkey::StartGesture(Platform::World& world, long frame, bool fast) {
  const double roll = Uniform(0.0, 1.0);
  // The roll is shared out in bands: below 0.1 a key, from there to 0.17 two fingers, and one
  // finger above that.
  if (roll < 0.1) {
    if (options_.keys) PressKey(world);
    return;
  }
  const int fingers = roll < 0.17 ? 2 : 1;  // now and then a second finger joins
  for (int finger = 0; finger < fingers; ++finger) {
    Gesture g;
    g.pointer = FreePointer();
    if (g.pointer < 0) return;
    const double kind = Uniform(0.0, 1.0);
    g.kind = kind < 0.4 ? Kind::Tap : kind < 0.6 ? Kind::Hold : Kind::Drag;
    // A second finger may start some frames later. It enters the list now all the same, which
    // reserves its pointer id until then.
    g.startFrame = frame + (finger == 0 ? 0 : Between(0, fast ? 3 : 30));
    g.from = PickPoint(world, frame);
    // Half the time the second finger comes down on whatever the first one holds.
    if (finger > 0 && Chance(0.5)) {
      // The first finger was pushed last, so back() is that one. Its place is taken at the frame
      // when the second finger lands, not at the current frame, so a moving drag is still met.
      g.from = gestures_.back().At(g.startFrame) +
               Platform::Vec2{static_cast<float>(Uniform(-12.0, 12.0)),
                              static_cast<float>(Uniform(-12.0, 12.0))};
    }
    // Taps and holds keep this end point, so they are released exactly where they were pressed,
    // whatever small moves a hold made in between.
    g.to = g.from;
    long length = 0;
    switch (g.kind) {
      case Kind::Tap:
        length = fast ? Between(0, 2) : Between(1, 8);
        break;
      case Kind::Hold:
        length = fast ? Between(5, 40) : Between(30, 240);
        break;
      case Kind::Drag:
        length = fast ? Between(1, 20) : Between(3, 240);  // a flick to a slow careful move
        g.to = PickPoint(world, frame);
        g.wobble = {static_cast<float>(Uniform(-40.0, 40.0)),
                    static_cast<float>(Uniform(-40.0, 40.0))};
        break;
    }
    g.endFrame = g.startFrame + length;
    gestures_.push_back(g);
    ++report_.gestures;
  }
}

// Must run once for every frame: presses and releases are sent only when the frame number equals
// the start or the end, so a skipped frame would lose them. A tap of length 0 passes both tests
// and is pressed and released in one frame.
void Monkey::StepGestures(Platform::World& world, long frame) {
  for (const Gesture& g : gestures_) {
    if (frame < g.startFrame) continue;
    if (frame == g.startFrame) Down(world, g.pointer, g.from);
    if (frame > g.startFrame && frame < g.endFrame) {
      if (g.kind == Kind::Drag) {
        Move(world, g.pointer, g.At(frame));
      } else if (g.kind == Kind::Hold && Chance(0.2)) {
        // A held finger is never quite still.
        Move(world, g.pointer,
             g.from + Platform::Vec2{static_cast<float>(Uniform(-4.0, 4.0)),
                                     static_cast<float>(Uniform(-4.0, 4.0))});
      }
    }
    if (frame == g.endFrame) {
      // The last move takes the drag to its end point before the release there. A drag of length 1
      // has no frame in between, so this is its only move.
      if (g.kind == Kind::Drag && g.endFrame > g.startFrame) Move(world, g.pointer, g.to);
      Up(world, g.pointer, g.to);
    }
  }
  // Removing a finished gesture frees its pointer id for the gestures of the next frame.
  gestures_.erase(std::remove_if(gestures_.begin(), gestures_.end(),
                                 [frame](const Gesture& g) { return g.endFrame <= frame; }),
                  gestures_.end());
}

void Monkey::MaybeChangeScene(Platform::World& world, long frame) {
  const auto& scenes = world.BuildList();
  if (scenes.size() < 2 || frame - sceneSince_ < options_.sceneStayFrames) return;
  // The scene played least so far, so that every scene gets its turn.
  std::vector<std::string> least;
  long fewest = -1;
  for (const auto& name : scenes) {
    if (name == scene_) continue;
    const auto it = report_.framesPerScene.find(name);
    const long played = it == report_.framesPerScene.end() ? 0 : it->second;
    // Collects every scene that shares the lowest count, starting afresh whenever a lower one
    // turns up. With B played 600 frames and C and D none, only C and D remain to draw from.
    if (fewest < 0 || played < fewest) {
      fewest = played;
      least.clear();
    }
    if (played == fewest) least.push_back(name);
  }
  world.LoadScene(least[Between(0, static_cast<long>(least.size()) - 1)]);
  ++report_.sceneLoadsAsked;
  // Restarts the wait at the request, so that a load still under way is not asked for again in the
  // next frame. AfterFrame sets it again once the active scene has changed.
  sceneSince_ = frame;
}

void Monkey::BeforeFrame(Platform::World& world, long frame) {
  // The setup hangs on frame 1, so callers must count from 1 and have the first scene active by
  // then.
  if (frame == 1) {
    report_.buildListSize = world.BuildList().size();
    report_.residentStart = ResidentBytes();
    scene_ = world.ActiveSceneName();
    sceneSince_ = 0;
  }
  MaybeChangeScene(world, frame);

  if (!options_.fast && frame >= nextBurstFrame_) {
    // A burst starting at frame 1000 that draws 200 covers frames 1000 to 1199. The next one is
    // counted from its end, so two bursts never overlap.
    burstUntil_ = frame + Between(60, 600);
    nextBurstFrame_ = burstUntil_ + Between(600, 3600);
  }
  if (options_.fast || frame < burstUntil_) {
    for (long n = Between(1, 5); n > 0; --n) StartGesture(world, frame, true);
  } else if (frame >= nextGestureFrame_) {
    StartGesture(world, frame, false);
    nextGestureFrame_ = frame + Between(30, 120);  // half a second to two seconds at 60 fps
  }
  // Runs after the new gestures were added, since a gesture starting in this very frame would
  // otherwise miss its press.
  StepGestures(world, frame);
  // The clock starts last, so the monkey's own work does not count towards the frame time.
  frameStart_ = std::chrono::steady_clock::now();
}

bool Monkey::AfterFrame(Platform::World& world, long frame, std::string& error) {
  const double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart_).count();
  report_.frames = frame;
  const std::string& scene = world.ActiveSceneName();
  if (scene != scene_) {
    scene_ = scene;
    sceneSince_ = frame;
  }
  // MaybeChangeScene reads these counts to find the scene played least.
  ++report_.framesPerScene[scene];
  if (wallSeconds > report_.slowestFrameSeconds) {
    report_.slowestFrameSeconds = wallSeconds;
    report_.slowestFrame = frame;
    report_.slowestScene = scene;
  }
  if (frame == options_.totalFrames / 2) report_.residentMiddle = ResidentBytes();
  if (frame >= options_.totalFrames) {
    report_.residentEnd = ResidentBytes();
    // Taking the largest of all four figures keeps the peak from falling below a sample, also when
    // the system's own figure could not be read and came back as 0.
    report_.residentPeak = std::max(
        {PeakResidentBytes(), report_.residentStart, report_.residentMiddle, report_.residentEnd});
  }
  // Checked after the report is filled in, so the frame that stalled is part of it.
  if (wallSeconds > options_.stallSeconds) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "frame %ld took %.2f s in scene %s, over the monkey's limit of %.2f s", frame,
                  wallSeconds, scene.c_str(), options_.stallSeconds);
    error = text;
    return false;
  }
  return true;
}

}  // namespace Quillfern::App

#pragma once
// Scripted input for headless runs and end-to-end tests. One command per line:
//
//   # a comment
//   at 30 tap 960 540                 press and release (next frame) at a screen point
//   at 30 tap @Canvas/Menu/Play       ... at the centre of a node, found when the tap happens
//   at 60 drag @Canvas/Apple @Canvas/Cart 20   press, move over 20 frames, release
//   at 90 hold 500 500 30             press, release 30 frames later
//   at 95 press 10 10 / release 10 10 one half of a gesture (pointer 0)
//   at 99 key S                       a key goes down (S, Escape, Space, Enter, F12, ...)
//   at 120 expect-scene Map           the run fails unless that scene is active by then
//   at 120 screenshot shots/map.png   write that frame
//
// Frames count from 1; points are screen pixels with y pointing up. A script may reach frame
// kMaxScriptFrame; a hold or a drag lasts at most kMaxGestureFrames; the commands of a whole
// script, with the moves of its drags, number at most kMaxScriptCommands.
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace Platform {
class World;
}

namespace Quillfern::App {

inline constexpr long kMaxScriptFrame = 100'000'000;  // about 19 days at 60 frames a second
inline constexpr long kMaxGestureFrames = 36'000;     // ten minutes
inline constexpr std::size_t kMaxScriptCommands = 1'000'000;
// Pixel coordinates beyond this are no point of any screen.
inline constexpr float kMaxScriptPixel = 1'000'000.f;

// A point given as pixels or as a node path.
struct ScriptPoint {
  Platform::Vec2 pixels;
  std::string nodePath;  // set for "@path"
};

struct ScriptCommand {
  enum class Kind { Press, Move, Release, Key, ExpectScene, Screenshot };
  Kind kind = Kind::Press;
  long frame = 0;
  int line = 0;
  ScriptPoint point;
  Platform::Key key = Platform::Key::S;
  std::string text;  // scene name or file
};

struct InputScript {
  // Gestures already broken down into presses, moves and releases, in frame order.
  std::vector<ScriptCommand> commands;
  long LastFrame() const { return commands.empty() ? 0 : commands.back().frame; }
};

// Parses a script; on a mistake returns nothing and sets `error` to "<name> line N: ...".
std::optional<InputScript> ParseInputScript(const std::string& text, const std::string& name,
                                            std::string& error);

// Where a script point lies on screen now; false (with a reason) when its node is missing.
bool ResolvePoint(const Platform::World& world, const ScriptPoint& p, Platform::Vec2& out,
                  std::string& error);

// Plays a parsed script into a world, frame by frame.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
  // Queues the input of `frame` (before the world runs it); screenshots due are returned.
  // False with `error` set when a command cannot be carried out.
  bool BeforeFrame(Platform::World& world, long frame, std::vector<std::string>& screenshots,
                   std::string& error);
  // Checks the expectations of `frame` after it ran.
  bool AfterFrame(const Platform::World& world, long frame, std::string& error);
  bool Finished(long frame) const { return frame >= script_.LastFrame(); }
  long LastFrame() const { return script_.LastFrame(); }

 private:
  InputScript script_;
  std::size_t next_ = 0;
  std::size_t nextCheck_ = 0;
  Platform::Vec2 lastPoint_;
};

}  // namespace Quillfern::App

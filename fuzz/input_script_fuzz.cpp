/*
 * Parses the input as a script, checks what the parser promises, then plays the script in a world
 * with no nodes. A refusal must carry a message, and an accepted script must be in frame order and
 * within its limits. Playing may stop on an error, such as a point on a node the empty world
 * lacks; that is a valid end.
 */
#include <string>
#include <vector>

#include "app/input_script.h"
#include "fuzz_entries.h"
#include "platform/world.h"

namespace Fuzz {

int InputScript(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = Quillfern::App::ParseInputScript(text, "fuzz.txt", error);
  if (!script) {
    Require(!error.empty(), "a refused script says why");
    return 0;
  }
  Require(script->commands.size() <= Quillfern::App::kMaxScriptCommands,
          "a script holds no more commands than allowed");
  long last = 0;
  for (const auto& command : script->commands) {
    Require(command.frame >= last, "commands come in frame order");
    // The latest step possible is a drag's release: pressed on the last allowed frame, moved for
    // the most frames, let go one frame later.
    Require(command.frame >= 1 && command.frame <= Quillfern::App::kMaxScriptFrame +
                                                       Quillfern::App::kMaxGestureFrames + 1,
            "every command falls in the frames a run may have");
    last = command.frame;
  }
  // Played into an empty world at the frames its commands name, as a run would reach them.
  Platform::World world;
  Quillfern::App::ScriptPlayer player(*script);
  std::vector<std::string> shots;
  int played = 0;
  for (const auto& command : script->commands) {
    // Bounds the work of one input to 2000 world frames.
    if (++played > 2000) break;
    if (!player.BeforeFrame(world, command.frame, shots, error)) break;
    world.Frame(1.f / 60.f);
    if (!player.AfterFrame(world, command.frame, error)) break;
  }
  return 0;
}

}  // namespace Fuzz

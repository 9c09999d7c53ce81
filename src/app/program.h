#pragma once
// Runs the program as its options say: in a window, headless, or checking the content.
#include <functional>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/monkey.h"
#include "platform/math.h"

namespace Platform {
class World;
}

namespace Quillfern::App {

// The screen every scene's canvas lays out, in layout units.
constexpr Platform::Vec2 kSceneLayout{1920.f, 1080.f};

// What a run hands back to its caller: the frames it ran and the scene it ended in.
struct RunReport {
  long frames = 0;
  std::string finalScene;
  std::optional<MonkeyReport> monkey;  // with --monkey
};

// Writes the frame the world shows now as a PNG; false with a reason when it cannot.
using ScreenshotWriter =
    std::function<bool(Platform::World&, const std::string& path, std::string& error)>;

// The exit status: 0 on success; 1 when content, a script or a platform failed (one sentence
// on standard error says why).
int RunProgram(const Options& options);

// The headless run behind RunProgram, for tests: `error` holds the sentence on failure.
// `inspect`, when set, sees the world after the last frame.
bool RunHeadless(const Options& options, const ScreenshotWriter& screenshots, RunReport& report,
                 std::string& error, const std::function<void(Platform::World&)>& inspect = {});

// Loads every scene and template of the content folder; each problem goes to `problems`.
bool CheckContent(const Options& options, std::vector<std::string>& problems);

}  // namespace Quillfern::App

#pragma once
// The program's command line.
#include <optional>
#include <string>
#include <vector>

namespace Quillfern::App {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  bool checkContent = false;
  bool listTypes = false;          // print the configurable types and their fields, then exit
  std::string exportWebAssets;     // non-empty: write the browser version's assets here and exit
  std::optional<bool> fullscreen;  // unset: the window's default
  long frames = -1;                // headless: frames to run; -1 until the script ends
  std::string dataDir;             // empty: the per-user folder
  std::string contentDir;          // empty: the built-in content folder
  std::string scene;               // empty: the first scene of the build list
  std::string script;
  std::string screenshot;
  long screenshotEvery = 0;
  std::string screenshotDir;
  std::string animation;    // headless: an animated PNG of the run
  long animationEvery = 1;  // ... of every Nth frame
  long animationWidth = 0;  // ... shrunk to at most this many pixels wide; 0: the screen's
  // The window's renderer: "software" or "accelerated"; empty: as the machine suits.
  std::string renderer;
  int width = 1920;
  int height = 1080;
  std::optional<long> monkey;  // headless: random play from this seed
  bool monkeyFast = false;     // ... frantic all the time
  // A frame slower than this fails a monkey run; sanitizer builds under load want more.
  double monkeyStallSeconds = 1.0;
};

// Parses argv. On a mistake returns nothing and sets `error` to one sentence.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

std::string UsageText();

}  // namespace Quillfern::App

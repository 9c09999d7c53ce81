/*
 * Turns the argument list into Options in two stages. The loop reads the options one by one, with
 * two local helpers taking the words that follow, and checks each value on its own; after it come
 * the rules between options, which therefore hold in whatever order they were given. The first
 * mistake ends the parse with nothing returned and a sentence in the error text. A valued option
 * given twice keeps its last value.
 */
#include "app/command_line.h"

#include <charconv>

namespace Quillfern::App {

namespace {
// Accepts a whole decimal number and nothing else: from_chars skips no spaces and takes no plus
// sign, and the end check refuses trailing text, so "12x" fails after 12 is read. Empty text and a
// number too large for a long fail through ec.
bool ToNumber(const std::string& text, long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}
}  // namespace

// The defaults named here repeat the initial values in Options, so the two must change together.
std::string UsageText() {
  return "Usage: supermarket [OPTION]...\n"
         "A pretend-play supermarket for young children.\n"
         "\n"
         "  --headless             run without a window or sound, in fixed 1/60 s frames\n"
         "  --frames N             with --headless: stop after N frames\n"
         "  --data-dir DIR         keep saved files in DIR\n"
         "  --content-dir DIR      read scenes and manifests from DIR\n"
         "  --scene NAME           start in scene NAME (the first scene still loads first)\n"
         "  --script FILE          play the scripted input of FILE\n"
         "  --screenshot FILE      write the last frame to FILE (PNG)\n"
         "  --screenshot-every N DIR  write every Nth frame into DIR\n"
         "  --animation FILE       with --headless: write the run as an animated PNG\n"
         "  --animation-every N    with --animation: keep every Nth frame (default 1)\n"
         "  --animation-width W    with --animation: shrink the frames to W pixels wide\n"
         "  --size WxH             screen size in pixels (default 1920x1080)\n"
         "  --fullscreen, --windowed  how the window opens\n"
         "  --renderer software|accelerated  how the window draws (default: as the machine "
         "suits)\n"
         "  --monkey SEED          with --headless: random taps, drags, holds and keys from SEED\n"
         "  --monkey-fast          with --monkey: several gestures every frame\n"
         "  --check-content        load every scene and template, report problems\n"
         "  --list-types           list every type scene data can name, with its fields, "
         "and exit\n"
         "  --export-web-assets DIR  write the sprites, sounds and fonts of the browser version "
         "into DIR\n"
         "  --help                 show this help and exit\n"
         "  --version              show the version and exit\n";
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options o;
  bool animationTuned = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word whatever it looks like: in "--scene --headless" the scene's name is
    // "--headless". Advancing i keeps the loop from reading that word as an option, while a still
    // refers to the option itself for the messages.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto number = [&](long& out) {
      std::string text;
      if (!value(text)) return false;
      // ToNumber accepts a minus sign, so negatives are refused here; that keeps -1 in frames free
      // to mean "not given".
      if (!ToNumber(text, out) || out < 0) {
        error = "option " + a + " needs a whole number, not \"" + text + "\"";
        return false;
      }
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--check-content") {
      o.checkContent = true;
    } else if (a == "--list-types") {
      o.listTypes = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--windowed") {
      o.fullscreen = false;
    } else if (a == "--export-web-assets") {
      if (!value(o.exportWebAssets)) return std::nullopt;
    } else if (a == "--frames") {
      if (!number(o.frames)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
      // An empty dataDir in Options means the per-user folder, so an empty name would silently
      // select that one.
      if (o.dataDir.empty()) {
        error = "option --data-dir needs a folder, not an empty name";
        return std::nullopt;
      }
    } else if (a == "--content-dir") {
      if (!value(o.contentDir)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--screenshot-every") {
      // Takes two words, the number first; the || keeps that order and leaves the folder unread
      // when the number is bad.
      if (!number(o.screenshotEvery) || !value(o.screenshotDir)) return std::nullopt;
      // Zero is the initial value, which a run without this option has.
      if (o.screenshotEvery == 0) {
        error = "option --screenshot-every needs a number above 0";
        return std::nullopt;
      }
    } else if (a == "--animation") {
      if (!value(o.animation)) return std::nullopt;
    } else if (a == "--animation-every" || a == "--animation-width") {
      // A frame's delay is a 16-bit count of sixtieths.
      long& n = a == "--animation-every" ? o.animationEvery : o.animationWidth;
      if (!number(n)) return std::nullopt;
      if (n == 0 || n > 65535) {
        error = "option " + a + " needs a number from 1 to 65535";
        return std::nullopt;
      }
      // The value alone cannot show that the option was given, as "--animation-every 1" equals the
      // default; the check after the loop needs this flag.
      animationTuned = true;
    } else if (a == "--renderer") {
      if (!value(o.renderer)) return std::nullopt;
      if (o.renderer != "software" && o.renderer != "accelerated") {
        error = "option --renderer needs software or accelerated, not \"" + o.renderer + "\"";
        return std::nullopt;
      }
    } else if (a == "--monkey") {
      // emplace makes the optional hold a value and number then writes the seed into it, so seed 0
      // still counts as given.
      if (!number(o.monkey.emplace())) return std::nullopt;
    } else if (a == "--monkey-fast") {
      o.monkeyFast = true;
    } else if (a == "--size") {
      std::string text;
      if (!value(text)) return std::nullopt;
      const auto x = text.find('x');
      long w = 0, h = 0;
      // Splits at the first x: "1280x720" gives 1280 and 720, while "1x2x3" fails because "2x3" is
      // no number. A missing side is empty text, which ToNumber refuses. The limits 16 and 16384
      // are themselves allowed, and they let the casts to int below keep the value.
      if (x == std::string::npos || !ToNumber(text.substr(0, x), w) ||
          !ToNumber(text.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384) {
        error = "option --size needs a size like 1280x720, not \"" + text + "\"";
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  // frames starts at -1, so even "--frames 0" counts as given.
  if (o.frames >= 0 && !o.headless) {
    error = "option --frames works only with --headless";
    return std::nullopt;
  }
  if (!o.animation.empty() && !o.headless) {
    error = "option --animation works only with --headless";
    return std::nullopt;
  }
  if (o.animation.empty() && animationTuned) {
    error = "options --animation-every and --animation-width work only with --animation";
    return std::nullopt;
  }
  if (!o.renderer.empty() && o.headless) {
    error = "option --renderer works only in a window";
    return std::nullopt;
  }
  if (o.monkey && !o.headless) {
    error = "option --monkey works only with --headless";
    return std::nullopt;
  }
  if (o.monkey && !o.script.empty()) {
    error = "option --monkey does not go with --script";
    return std::nullopt;
  }
  // Together with the check of --monkey above, this ties --monkey-fast to --headless too.
  if (o.monkeyFast && !o.monkey) {
    error = "option --monkey-fast works only with --monkey";
    return std::nullopt;
  }
  return o;
}

}  // namespace Quillfern::App

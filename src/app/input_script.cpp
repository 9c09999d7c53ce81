/*
 * Reads a text script into a list of pointer, key, screenshot and scene-check steps and plays them
 * frame by frame. The parser breaks each gesture into single steps and sorts them all by frame.
 * The player goes through that list with two cursors: one queues input and collects screenshot
 * names before the world runs a frame, the other checks the active scene after it. Frame numbers
 * passed to the player must not go back, since neither cursor does.
 */
#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/node.h"
#include "platform/world.h"

namespace Quillfern::App {

namespace {
using Kind = ScriptCommand::Kind;

bool ParseLong(const std::string& s, long& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The limit also refuses infinity and NaN, which from_chars can read: a comparison with NaN is
  // false.
  return ec == std::errc() && ptr == s.data() + s.size() && std::fabs(out) <= kMaxScriptPixel;
}

// A number of frames from 1 to `largest`.
bool ParseFrames(const std::string& s, long largest, long& out) {
  return ParseLong(s, out) && out >= 1 && out <= largest;
}

bool ParseKey(const std::string& s, Platform::Key& key) {
  using Platform::Key;
  static const std::pair<const char*, Key> names[] = {
      {"S", Key::S},         {"Escape", Key::Escape}, {"Space", Key::Space},
      {"Enter", Key::Enter}, {"Left", Key::Left},     {"Right", Key::Right},
      {"Up", Key::Up},       {"Down", Key::Down},     {"F12", Key::F12}};
  for (const auto& [name, k] : names)
    if (s == name) {
      key = k;
      return true;
    }
  return false;
}

// Reads a point from words[i] (and words[i+1] for pixels); advances i.
bool ReadPoint(const std::vector<std::string>& words, std::size_t& i, ScriptPoint& p) {
  if (i >= words.size()) return false;
  // A lone "@" names no node and falls through to the pixel branch, which refuses it.
  if (words[i].size() > 1 && words[i][0] == '@') {
    p.nodePath = words[i].substr(1);
    ++i;
    return true;
  }
  if (i + 1 >= words.size()) return false;
  if (!ParseFloat(words[i], p.pixels.x) || !ParseFloat(words[i + 1], p.pixels.y)) return false;
  i += 2;
  return true;
}
}  // namespace

std::optional<InputScript> ParseInputScript(const std::string& text, const std::string& name,
                                            std::string& error) {
  InputScript script;
  std::istringstream lines(text);
  std::string lineText;
  int lineNo = 0;
  while (std::getline(lines, lineText)) {
    ++lineNo;
    // A # starts a comment anywhere in the line, even inside a word, so node paths and names
    // cannot hold one.
    if (auto hash = lineText.find('#'); hash != std::string::npos) lineText.erase(hash);
    std::istringstream wordStream(lineText);
    std::vector<std::string> w;
    for (std::string word; wordStream >> word;) w.push_back(word);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = name + " line " + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    };
    long frame = 0;
    if (w.size() < 3 || w[0] != "at" || !ParseFrames(w[1], kMaxScriptFrame, frame))
      return fail("expected \"at <frame> <command> ...\" with a frame from 1 to " +
                  std::to_string(kMaxScriptFrame));
    const std::string& verb = w[2];
    std::size_t i = 3;
    ScriptCommand c;
    c.frame = frame;
    c.line = lineNo;
    auto add = [&](Kind kind, long at, const ScriptPoint& p) {
      ScriptCommand e = c;
      e.kind = kind;
      e.frame = at;
      e.point = p;
      script.commands.push_back(e);
    };
    if (verb == "tap" || verb == "press" || verb == "release" || verb == "hold") {
      ScriptPoint p;
      if (!ReadPoint(w, i, p))
        return fail("\"" + verb + "\" needs x y (pixels, at most " +
                    std::to_string(static_cast<long>(kMaxScriptPixel)) + " away) or @node");
      long holdFrames = 1;
      if (verb == "hold" && (i >= w.size() || !ParseFrames(w[i++], kMaxGestureFrames, holdFrames)))
        return fail("\"hold\" needs a number of frames from 1 to " +
                    std::to_string(kMaxGestureFrames));
      // A tap is a hold of one frame: "at 5 tap" presses on frame 5 and releases on 6, while a
      // hold of 20 frames releases on 25.
      if (verb != "release") add(Kind::Press, frame, p);
      if (verb == "tap" || verb == "hold") add(Kind::Release, frame + holdFrames, p);
      if (verb == "release") add(Kind::Release, frame, p);
    } else if (verb == "drag") {
      ScriptPoint from, to;
      long steps = 10;
      if (!ReadPoint(w, i, from) || !ReadPoint(w, i, to))
        return fail("\"drag\" needs a start and an end point");
      if (i < w.size() && !ParseFrames(w[i++], kMaxGestureFrames, steps))
        return fail("\"drag\" takes a number of frames from 1 to " +
                    std::to_string(kMaxGestureFrames));
      // Counts the whole drag, its press, moves and release, before any is added, so a long drag
      // cannot push the list past the limit. The other commands add at most two steps and are
      // checked afterwards, below.
      if (script.commands.size() + static_cast<std::size_t>(steps) + 2 > kMaxScriptCommands)
        return fail("the script holds more than " + std::to_string(kMaxScriptCommands) + " steps");
      add(Kind::Press, frame, from);
      // The moves are interpolated when they are played; the text holds the step.
      for (long s = 1; s <= steps; ++s) {
        ScriptCommand m = c;
        m.kind = Kind::Move;
        m.frame = frame + s;
        m.point = to;
        m.text = std::to_string(s) + "/" + std::to_string(steps);
        script.commands.push_back(m);
      }
      // A drag of 10 steps at frame 5 presses on 5, moves on 6 to 15 and releases on 16.
      add(Kind::Release, frame + steps + 1, to);
    } else if (verb == "key") {
      if (i >= w.size() || !ParseKey(w[i], c.key)) return fail("unknown key");
      ++i;
      c.kind = Kind::Key;
      script.commands.push_back(c);
    } else if (verb == "expect-scene" || verb == "screenshot") {
      if (i >= w.size()) return fail("\"" + verb + "\" needs a name");
      c.kind = verb == "screenshot" ? Kind::Screenshot : Kind::ExpectScene;
      c.text = w[i++];
      script.commands.push_back(c);
    } else {
      return fail("unknown command \"" + verb + "\"");
    }
    // Each command moves i past the words it used, so a word left over is refused rather than
    // ignored.
    if (i != w.size()) return fail("unexpected \"" + w[i] + "\"");
    if (script.commands.size() > kMaxScriptCommands)
      return fail("the script holds more than " + std::to_string(kMaxScriptCommands) + " steps");
  }
  // A gesture's later steps can fall after the frames of the lines that follow it, and the player
  // stops at the first step still to come, so the list must be in frame order. The sort is stable,
  // so steps on the same frame keep the order of the text.
  std::stable_sort(
      script.commands.begin(), script.commands.end(),
      [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
  return script;
}

// A node is looked up when its step is played, so the point follows a node that has moved since
// the script began. A missing node fails the step.
bool ResolvePoint(const Platform::World& world, const ScriptPoint& p, Platform::Vec2& out,
                  std::string& error) {
  if (p.nodePath.empty()) {
    out = p.pixels;
    return true;
  }
  Platform::Node* node = world.Find(p.nodePath);
  if (!node) {
    error = "no node \"" + p.nodePath + "\" in scene \"" + world.ActiveSceneName() + "\"";
    return false;
  }
  const auto& rect = node->Rect();
  // The middle of the rectangle, found in the node's own space and then carried to world space: a
  // lower left of (-50, -20) and a size of (100, 40) give (0, 0) before the transform.
  out = rect.LocalToWorld().Apply(rect.LocalLowerLeft() + rect.RectSize() / 2.f);
  return true;
}

bool ScriptPlayer::BeforeFrame(Platform::World& world, long frame,
                               std::vector<std::string>& screenshots, std::string& error) {
  auto& input = world.GetInput();
  // Takes every step due up to this frame, so steps on frames the caller skipped are played late,
  // not lost.
  for (; next_ < script_.commands.size() && script_.commands[next_].frame <= frame; ++next_) {
    const ScriptCommand& c = script_.commands[next_];
    auto where = [&](Platform::Vec2& out) {
      if (ResolvePoint(world, c.point, out, error)) return true;
      error = "script line " + std::to_string(c.line) + ": " + error;
      return false;
    };
    Platform::Vec2 p;
    switch (c.kind) {
      case Kind::Press:
        if (!where(p)) return false;
        input.QueuePointerDown(0, p);
        lastPoint_ = p;
        break;
      case Kind::Move: {
        if (!where(p)) return false;
        // "s/n": the s-th of n steps from where the press was towards p.
        const auto slash = c.text.find('/');
        // The parser wrote this text itself from two valid numbers, so stof has no failure to
        // handle.
        const float s = std::stof(c.text.substr(0, slash));
        const float n = std::stof(c.text.substr(slash + 1));
        const Platform::Vec2 start = lastPoint_;
        // start is the point last reached, not the press, so each move covers 1/(n-s+1) of the way
        // that remains. From 0 to 100 in 4 steps: a quarter of 100 reaches 25, a third of 75
        // reaches 50, half of 50 reaches 75, and the last move takes all that is left. As s is at
        // most n, the divisor is at least 1.
        const Platform::Vec2 at = start + (p - start) * (1.f / (n - s + 1.f));
        input.QueuePointerMove(0, at);
        lastPoint_ = at;
        break;
      }
      case Kind::Release:
        if (!where(p)) return false;
        input.QueuePointerUp(0, p);
        break;
      case Kind::Key:
        input.QueueKeyDown(c.key);
        break;
      case Kind::Screenshot:
        // Only the name is noted, as the frame it belongs to has not run yet.
        screenshots.push_back(c.text);
        break;
      case Kind::ExpectScene:
        break;
    }
  }
  return true;
}

bool ScriptPlayer::AfterFrame(const Platform::World& world, long frame, std::string& error) {
  // Needs a cursor apart from next_, because BeforeFrame has already passed these steps by the
  // time the check is due.
  for (; nextCheck_ < script_.commands.size() && script_.commands[nextCheck_].frame <= frame;
       ++nextCheck_) {
    const ScriptCommand& c = script_.commands[nextCheck_];
    if (c.kind != Kind::ExpectScene) continue;
    if (world.ActiveSceneName() != c.text) {
      error = "script line " + std::to_string(c.line) + ": expected scene \"" + c.text +
              "\" at frame " + std::to_string(frame) + ", but \"" + world.ActiveSceneName() +
              "\" is active";
      return false;
    }
  }
  return true;
}

}  // namespace Quillfern::App

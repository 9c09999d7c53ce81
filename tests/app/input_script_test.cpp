/*
 * Checks the little language that scripts a visit, from text to played input. The parser unfolds
 * each line into single steps with a frame number, or refuses the script naming the line at fault.
 * A player then carries out the steps due at a frame, and has to be asked before the world runs
 * that frame. Node names are looked up during play, so a wrong one passes the parser and fails
 * later.
 */
#include "app/input_script.h"

#include <gtest/gtest.h>

#include "platform/world.h"

using namespace Quillfern::App;
using Kind = ScriptCommand::Kind;

// A tap lets go one frame after its press. The drag at 8 over 2 frames presses at 8, moves at 9
// and 10 and releases at 11; the hold of 3 frames at 20 releases at 23. Text after a # is dropped,
// also behind a command.
TEST(InputScript, BreaksGesturesIntoPressesMovesAndReleases) {
  std::string error;
  const auto s = ParseInputScript(
      "# a visit\n"
      "at 5 tap 10 20\n"
      "at 8 drag 0 0 @Canvas/Cart 2  # into the cart\n"
      "at 20 hold 1 1 3\n"
      "at 30 key S\n"
      "at 31 expect-scene Map\n",
      "visit.txt", error);
  ASSERT_TRUE(s) << error;
  std::vector<std::pair<Kind, long>> got;
  for (const auto& c : s->commands) got.emplace_back(c.kind, c.frame);
  const std::vector<std::pair<Kind, long>> expected = {
      {Kind::Press, 5}, {Kind::Release, 6},     {Kind::Press, 8},  {Kind::Move, 9},
      {Kind::Move, 10}, {Kind::Release, 11},    {Kind::Press, 20}, {Kind::Release, 23},
      {Kind::Key, 30},  {Kind::ExpectScene, 31}};
  EXPECT_EQ(got, expected);
  // Step 4 is the drag's last move, the one that arrives at the target. The path is kept without
  // its @ and is not yet resolved.
  EXPECT_EQ(s->commands[4].point.nodePath, "Canvas/Cart");
}

#define AT_FRAME "expected \"at <frame> <command> ...\" with a frame from 1 to 100000000"
#define NEEDS_POINT(verb) "\"" verb "\" needs x y (pixels, at most 1000000 away) or @node"

TEST(InputScript, NamesTheLineOfAMistake) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"tap 1 2", "s.txt line 1: " AT_FRAME},
      {"\nat 0 tap 1 2", "s.txt line 2: " AT_FRAME},
      {"at 3 tap 1", "s.txt line 1: " NEEDS_POINT("tap")},
      {"at 3 hold 1 1", "s.txt line 1: \"hold\" needs a number of frames from 1 to 36000"},
      {"at 3 key Q", "s.txt line 1: unknown key"},
      {"at 3 jump", "s.txt line 1: unknown command \"jump\""},
      {"at 3 tap 1 2 3", "s.txt line 1: unexpected \"3\""},
      // Numbers past what any run needs: refused with the line, not overflowed or allocated.
      {"at 9223372036854775807 tap 1 1", "s.txt line 1: " AT_FRAME},
      {"at 100000001 tap 1 1", "s.txt line 1: " AT_FRAME},
      {"at 1 hold 1 1 9223372036854775807",
       "s.txt line 1: \"hold\" needs a number of frames from 1 to 36000"},
      {"at 1 drag 0 0 1 1 2000000000",
       "s.txt line 1: \"drag\" takes a number of frames from 1 to 36000"},
      {"at 1 tap nan 1", "s.txt line 1: " NEEDS_POINT("tap")},
      {"at 1 press 1 1e30", "s.txt line 1: " NEEDS_POINT("press")},
      {"at 1 tap -inf 1", "s.txt line 1: " NEEDS_POINT("tap")},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, "s.txt", error));
    EXPECT_EQ(error, c.expected);
  }
}

TEST(InputScript, LimitsHoldAtTheirBoundAndCapTheWholeScript) {
  std::string error;
  auto s = ParseInputScript("at 100000000 hold 1000000 -1000000 36000\nat 1 drag 0 0 1 1 36000\n",
                            "s.txt", error);
  ASSERT_TRUE(s) << error;
  // The hold gives 2 steps, a press and a release. The drag gives 36002: a press, 36000 moves and
  // a release.
  EXPECT_EQ(s->commands.size(), 2u + 36002u);
  // The last frame is the latest one, not that of the last line: the hold ends at 100000000 +
  // 36000, while the drag written after it is over by frame 36002.
  EXPECT_EQ(s->LastFrame(), 100036000);
  // Every drag is within bounds; together their moves are too many.
  std::string many;
  // 27 drags make 972054 steps, still under a million; the 28th would bring 1008056, hence the
  // line number in the message.
  for (int i = 0; i < 30; ++i) many += "at 1 drag 0 0 1 1 36000\n";
  EXPECT_FALSE(ParseInputScript(many, "s.txt", error));
  EXPECT_EQ(error, "s.txt line 28: the script holds more than 1000000 steps");
}

TEST(InputScript, MissingNodesAreReportedWithTheLine) {
  std::string error;
  auto s = ParseInputScript("at 1 drag 0 0 100 50 4\nat 9 tap @Nowhere\n", "s", error);
  ASSERT_TRUE(s) << error;
  Platform::World world;
  ScriptPlayer player(*s);
  std::vector<std::string> shots;
  // The drag presses at frame 1, moves at 2 to 5 and releases at 6, so these six frames play it to
  // its end.
  for (long f = 1; f <= 6; ++f) {
    ASSERT_TRUE(player.BeforeFrame(world, f, shots, error)) << error;
    world.Frame(1.f / 60);
  }
  // Frames 7 and 8 are skipped, as no step is due there. The scene name in the message is empty
  // because this world never loaded a scene.
  EXPECT_FALSE(player.BeforeFrame(world, 9, shots, error));
  EXPECT_EQ(error, "script line 2: no node \"Nowhere\" in scene \"\"");
}

#include "app/input_script.h"

#include <gtest/gtest.h>

#include "platform/world.h"

using namespace Quillfern::App;
using Kind = ScriptCommand::Kind;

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
  EXPECT_EQ(s->commands[4].point.nodePath, "Canvas/Cart");
}

TEST(InputScript, NamesTheLineOfAMistake) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"tap 1 2", "s.txt line 1: expected \"at <frame> <command> ...\" with a frame from 1"},
      {"\nat 0 tap 1 2", "s.txt line 2: expected \"at <frame> <command> ...\" with a frame from 1"},
      {"at 3 tap 1", "s.txt line 1: \"tap\" needs x y or @node"},
      {"at 3 hold 1 1", "s.txt line 1: \"hold\" needs a number of frames"},
      {"at 3 key Q", "s.txt line 1: unknown key"},
      {"at 3 jump", "s.txt line 1: unknown command \"jump\""},
      {"at 3 tap 1 2 3", "s.txt line 1: unexpected \"3\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, "s.txt", error));
    EXPECT_EQ(error, c.expected);
  }
}

TEST(InputScript, MissingNodesAreReportedWithTheLine) {
  std::string error;
  auto s = ParseInputScript("at 1 drag 0 0 100 50 4\nat 9 tap @Nowhere\n", "s", error);
  ASSERT_TRUE(s) << error;
  Platform::World world;
  ScriptPlayer player(*s);
  std::vector<std::string> shots;
  for (long f = 1; f <= 6; ++f) {
    ASSERT_TRUE(player.BeforeFrame(world, f, shots, error)) << error;
    world.Frame(1.f / 60);
  }
  EXPECT_FALSE(player.BeforeFrame(world, 9, shots, error));
  EXPECT_EQ(error, "script line 2: no node \"Nowhere\" in scene \"\"");
}

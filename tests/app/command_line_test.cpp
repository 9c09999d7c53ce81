/*
 * Turns argument lists into an options value, or into a refusal whose sentence lands in the
 * caller's error string, and checks both outcomes. Accepted lists are judged field by field;
 * refused ones by the exact sentence, so rewording a message means changing the table at the end
 * too. The tests share no state: each parse starts from its own argument list.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

using Quillfern::App::ParseCommandLine;

// The renderer and monkey options are absent from this list because they cannot join it:
// --renderer is refused next to --headless, and --monkey next to --script. They have tests of
// their own below. --headless itself has to be here, since --frames and --animation are refused
// without it.
TEST(CommandLine, ReadsEveryOption) {
  std::string error;
  const auto o = ParseCommandLine({"--headless",
                                   "--frames",
                                   "120",
                                   "--data-dir",
                                   "/tmp/d",
                                   "--scene",
                                   "Map",
                                   "--script",
                                   "s.txt",
                                   "--screenshot",
                                   "a.png",
                                   "--screenshot-every",
                                   "10",
                                   "shots",
                                   "--size",
                                   "1280x720",
                                   "--export-web-assets",
                                   "site/assets",
                                   "--animation",
                                   "a.apng",
                                   "--animation-every",
                                   "3",
                                   "--animation-width",
                                   "480"},
                                  error);
  // The result is dereferenced from here on, so a refusal has to end the test at once; the
  // sentence is printed to show which argument was refused.
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->scene, "Map");
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_EQ(o->screenshot, "a.png");
  // --screenshot-every takes two values, the step and then the folder. If the parser took just the
  // 10, "shots" would be left over as an argument of its own.
  EXPECT_EQ(o->screenshotEvery, 10);
  EXPECT_EQ(o->screenshotDir, "shots");
  // One value fills two fields: "1280x720" is split at the x into 1280 and 720.
  EXPECT_EQ(o->width, 1280);
  EXPECT_EQ(o->height, 720);
  EXPECT_EQ(o->exportWebAssets, "site/assets");
  EXPECT_EQ(o->animation, "a.apng");
  EXPECT_EQ(o->animationEvery, 3);
  EXPECT_EQ(o->animationWidth, 480);

  // Without the tuning options an animation keeps every frame at the screen's size.
  const auto plain = ParseCommandLine({"--headless", "--animation", "b.apng"}, error);
  ASSERT_TRUE(plain) << error;
  EXPECT_EQ(plain->animationEvery, 1);
  EXPECT_EQ(plain->animationWidth, 0);
}

// Seeds are plain whole numbers, and 0 is as good as any other: it must not be mistaken for a
// missing option.
TEST(CommandLine, ReadsTheMonkeysSeedAndPace) {
  std::string error;
  auto o = ParseCommandLine({"--headless", "--monkey", "0"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->monkey, 0);
  EXPECT_FALSE(o->monkeyFast);
  // 4294967296 is 2 to the power of 32, so a seed squeezed into 32 bits would come back as 0. Here
  // --monkey-fast also stands before the --monkey it depends on, so that dependency can be judged
  // only after the whole list has been read.
  o = ParseCommandLine({"--monkey-fast", "--headless", "--monkey", "4294967296"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->monkey, 4294967296L);
  EXPECT_TRUE(o->monkeyFast);
  o = ParseCommandLine({"--headless"}, error);
  ASSERT_TRUE(o) << error;
  // Without the option the field tests as false, which is how a run without a monkey is told
  // apart.
  EXPECT_FALSE(o->monkey);
}

// --headless is left out on purpose, as a renderer can be chosen only for a window.
TEST(CommandLine, ReadsTheWindowsRenderer) {
  std::string error;
  for (const char* name : {"software", "accelerated"}) {
    const auto o = ParseCommandLine({"--renderer", name}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->renderer, name);
  }
  const auto o = ParseCommandLine({}, error);
  ASSERT_TRUE(o) << error;
  // No choice leaves the name empty instead of filling in one of the two, so the code that opens
  // the window can still tell that nobody asked.
  EXPECT_EQ(o->renderer, "");
}

// Rows cover a missing value, a malformed one, one out of range, and options that need or exclude
// another. For --animation-every the bounds are 1 to 65535, so the rows try 0 and 65536, the
// nearest numbers outside.
TEST(CommandLine, RefusesBadInputWithOneSentence) {
  const struct {
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {{"--frames"}, "option --frames needs a value"},
      {{"--headless", "--frames", "ten"}, "option --frames needs a whole number, not \"ten\""},
      {{"--headless", "--frames", "-3"}, "option --frames needs a whole number, not \"-3\""},
      {{"--frames", "3"}, "option --frames works only with --headless"},
      {{"--size", "big"}, "option --size needs a size like 1280x720, not \"big\""},
      {{"--size", "0x0"}, "option --size needs a size like 1280x720, not \"0x0\""},
      {{"--screenshot-every", "0", "d"}, "option --screenshot-every needs a number above 0"},
      {{"--bogus"}, "unknown option \"--bogus\" (see --help)"},
      {{"--animation", "a.apng"}, "option --animation works only with --headless"},
      {{"--headless", "--animation"}, "option --animation needs a value"},
      {{"--headless", "--animation", "a.apng", "--animation-every", "0"},
       "option --animation-every needs a number from 1 to 65535"},
      {{"--headless", "--animation", "a.apng", "--animation-every", "65536"},
       "option --animation-every needs a number from 1 to 65535"},
      {{"--headless", "--animation", "a.apng", "--animation-width", "wide"},
       "option --animation-width needs a whole number, not \"wide\""},
      {{"--headless", "--animation-width", "480"},
       "options --animation-every and --animation-width work only with --animation"},
      {{"--headless", "--animation-every", "2"},
       "options --animation-every and --animation-width work only with --animation"},
      {{"--headless", "--monkey"}, "option --monkey needs a value"},
      {{"--headless", "--monkey", "x1"}, "option --monkey needs a whole number, not \"x1\""},
      {{"--monkey", "7"}, "option --monkey works only with --headless"},
      {{"--headless", "--monkey", "7", "--script", "s.txt"},
       "option --monkey does not go with --script"},
      {{"--headless", "--monkey-fast"}, "option --monkey-fast works only with --monkey"},
      {{"--renderer"}, "option --renderer needs a value"},
      {{"--renderer", "gpu"}, "option --renderer needs software or accelerated, not \"gpu\""},
      {{"--headless", "--renderer", "software"}, "option --renderer works only in a window"},
  };
  for (const auto& c : cases) {
    // A fresh string for each row keeps the sentence of an earlier row from passing for this
    // one's. The checks below are EXPECTs, so one wrong row does not hide the rows after it.
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, error));
    EXPECT_EQ(error, c.expected);
  }
}

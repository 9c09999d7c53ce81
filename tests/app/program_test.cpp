/*
 * Runs the whole program without a window, on small made-up content and on the shipped game, and
 * checks its reports, files and refusals. The options say what to play and where to save; a run
 * fills in a report or an error sentence, and an optional callback gets to see the world. The
 * content check is tried next to it, since it should find damaged files without playing. Runs move
 * the process-wide data path, so the tests put the old one back.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/png.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace Quillfern::App {
namespace {

// Gives each test a fresh content folder with two scenes and options that point at it. Boot comes
// first in the build list and is therefore where a run starts. The script, frames and pictures are
// left for the tests to set.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : previousData(Platform::Files::PersistentDataPath()) {
    options.headless = true;
    options.contentDir = folder.File("content");
    options.dataDir = folder.File("data");
    folder.Write("content/build.json", R"({"scenes": ["Boot", "Shop"]})");
    folder.Write("content/scenes/Boot.json",
                 R"([{"name": "Canvas", "children": [{"name": "Play"}]}])");
    folder.Write("content/scenes/Shop.json", R"([{"name": "Aisle"}])");
  }
  // Done in the destructor so that a test stopped by an ASSERT also leaves the old path behind.
  ~ProgramTest() override { Platform::Files::SetPersistentDataPath(previousData); }

  std::string previousData;
  TestSupport::TempFolder folder;
  Options options;
  RunReport report;
  std::string error;
};

TEST_F(ProgramTest, RunsTheFirstSceneThenTheAskedOneForTheGivenFrames) {
  options.scene = "Shop";
  options.frames = 5;
  bool sawAisle = false;
  // The callback is the way to look inside the run: Aisle exists in Shop alone, so finding it
  // shows that the asked scene was really loaded and not merely named in the report.
  ASSERT_TRUE(RunHeadless(options, {}, report, error, [&](Platform::World& w) {
    sawAisle = w.Find("Aisle") != nullptr;
  })) << error;
  EXPECT_EQ(report.frames, 5);
  EXPECT_EQ(report.finalScene, "Shop");
  EXPECT_TRUE(sawAisle);
  EXPECT_TRUE(Platform::Files::DirectoryExists(options.dataDir));
}

// No frame count is given, so the script decides the length: its last step is at frame 9, and 9
// frames are run.
TEST_F(ProgramTest, AScriptRunsToItsLastFrameAndItsExpectationsDecide) {
  options.script = folder.Write("ok.txt", "at 3 tap @Canvas/Play\nat 9 expect-scene Boot\n");
  ASSERT_TRUE(RunHeadless(options, {}, report, error)) << error;
  EXPECT_EQ(report.frames, 9);

  // Nothing in Boot leads to Shop, so this expectation cannot be met and the run has to fail.
  options.script = folder.Write("bad.txt", "at 4 expect-scene Shop\n");
  EXPECT_FALSE(RunHeadless(options, {}, report, error));
  EXPECT_NE(error.find("Shop"), std::string::npos) << error;
}

TEST_F(ProgramTest, BadInputGivesOneSentenceNamingWhatIsWrong) {
  struct Case {
    const char* what;
    std::function<void(Options&)> change;
    const char* expected;
  };
  // Each row spoils one thing in otherwise good options. In the last, every 5th frame is kept but
  // only 2 are played, so the animation would have no picture at all.
  const std::vector<Case> cases = {
      {"unknown scene", [](Options& o) { o.scene = "Nope"; }, "there is no scene Nope"},
      {"missing script", [](Options& o) { o.script = "/no/such/script.txt"; },
       "/no/such/script.txt"},
      {"missing content", [](Options& o) { o.contentDir = "/no/such/content"; },
       "/no/such/content does not exist"},
      {"screenshot without renderer", [](Options& o) { o.frames = 1, o.screenshot = "x.png"; },
       "renderer"},
      {"animation shorter than one kept frame",
       [](Options& o) { o.frames = 2, o.animation = "x.apng", o.animationEvery = 5; },
       "before the animation's first frame"},
  };
  for (const auto& c : cases) {
    // A copy, so that what one row spoils does not carry over into the next.
    Options o = options;
    c.change(o);
    error.clear();
    EXPECT_FALSE(RunHeadless(o, {}, report, error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    // The message is meant to be shown as a single line, so a line break anywhere in it is a
    // failure.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(ProgramTest, AnAnimationKeepsEveryNthFrameShrunkToTheAskedWidth) {
  options.frames = 7;
  options.width = 128;
  options.height = 72;
  options.animation = folder.File("run.apng");
  // Of 7 frames the 2nd, 4th and 6th are kept; the 7th falls between two steps and is dropped.
  options.animationEvery = 2;
  options.animationWidth = 64;
  ASSERT_TRUE(RunHeadless(options, {}, report, error)) << error;
  const auto file = Platform::Files::ReadBytes(options.animation);
  ASSERT_TRUE(file) << "no animation written";
  Platform::PixelImage still;
  // An animated PNG is also an ordinary PNG, so the usual decoder can read its still picture.
  // Halving the width from 128 to 64 must halve the height from 72 to 36.
  ASSERT_TRUE(Platform::DecodePng(*file, still, &error)) << error;
  EXPECT_EQ(still.width, 64);
  EXPECT_EQ(still.height, 36);
  // Nothing moves in this scene: frames 2, 4 and 6 make one picture shown for six sixtieths.
  const std::string bytes(file->begin(), file->end());
  // The chunks are found by their four-letter names. The frame count follows acTL directly, at
  // offset 4. In fcTL the name and five four-byte numbers come before the delay, hence 24; it is
  // two two-byte numbers, 6 over 60 (0x3c). The expected strings state their length because a zero
  // byte would otherwise end them.
  const auto animation = bytes.find("acTL");
  const auto control = bytes.find("fcTL");
  ASSERT_NE(animation, std::string::npos);
  ASSERT_NE(control, std::string::npos);
  EXPECT_EQ(bytes.substr(animation + 4, 4), std::string("\0\0\0\1", 4));
  EXPECT_EQ(bytes.substr(control + 24, 4), std::string("\0\6\0\x3c", 4));
}

TEST_F(ProgramTest, DamagedSceneFileFailsTheRunAndTheCheckNamingTheFile) {
  folder.Write("content/scenes/Shop.json",
               R"([{"name": "Aisle", "components": [{"type": "NoSuchType"}]}])");
  std::vector<std::string> problems;
  EXPECT_FALSE(CheckContent(options, problems));
  // Exactly one problem: the intact Boot must not be blamed as well. ASSERT, because the entry is
  // indexed next.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Shop.json"), std::string::npos) << problems[0];

  // A run starts in Boot, which is fine, so Shop is asked for to make the run meet the damaged
  // file.
  options.scene = "Shop";
  options.frames = 2;
  EXPECT_FALSE(RunHeadless(options, {}, report, error));
  EXPECT_NE(error.find("Shop.json"), std::string::npos) << error;
}

// The sprite table names a drawing that is in no folder here. No scene uses the sprite, so the
// check has to go through the table itself to notice.
TEST_F(ProgramTest, TheCheckRefusesASpriteThatCannotBeDrawn) {
  folder.Write("content/sprites.json",
               R"({"art/missing": {"source": "svg:missing.svg", "size": [64, 64]}})");
  std::vector<std::string> problems;
  EXPECT_FALSE(CheckContent(options, problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("art/missing"), std::string::npos) << problems[0];
}

// The content folder is left at its default, so this plays the shipped game on an empty data
// folder. The script accepts the policy at frame 90, expects to be still in Boot at 110 and in
// Menu by 150; a slower or faster start-up would need other frame numbers.
TEST(ShippedContent, FirstStartWritesEverySavedFileAndAGrownUpAcceptsThePolicy) {
  const std::string previous = Platform::Files::PersistentDataPath();
  TestSupport::TempFolder folder;
  Options options;
  options.headless = true;
  options.dataDir = folder.File("data");
  options.script = folder.Write("accept.txt",
                                "at 90 tap @Engine/PrivacyPolicy/Content/Panel/Accept\nat 110 "
                                "expect-scene Boot\nat 150 expect-scene Menu\n");
  RunReport report;
  std::string error;
  ASSERT_TRUE(RunHeadless(options, {}, report, error)) << error;
  for (const char* file : {"ptddata.txt", "ratedata.txt", "privacypolicy.txt", "crosspromo.txt"})
    EXPECT_TRUE(Platform::Files::FileExists(folder.File(std::string("data/") + file))) << file;
  // Compared as exact text, so the file must hold this one field, already switched to false by the
  // accepting tap.
  EXPECT_EQ(Platform::Files::ReadText(folder.File("data/privacypolicy.txt")),
            std::string(R"({"m_firstStart":false})"));
  Platform::Files::SetPersistentDataPath(previous);
}

TEST(ShippedContent, WithoutADisplayTheGamePlaysItsDemoVisitAndKeepsPictures) {
  const std::string previous = Platform::Files::PersistentDataPath();
  TestSupport::TempFolder folder;
  // A video driver that does not exist stands for a machine without a display.
  ::setenv("SDL_VIDEODRIVER", "no-such-display", 1);
  // Headless is not set: the program is started as a player would start it and has to cope with
  // the missing display by itself, ending with status 0.
  Options options;
  options.dataDir = folder.File("data");
  EXPECT_EQ(RunProgram(options), 0);
  ::unsetenv("SDL_VIDEODRIVER");
  EXPECT_TRUE(Platform::Files::FileExists(folder.File("data/demo-pictures/frame-000060.png")));
  Platform::Files::SetPersistentDataPath(previous);
}

TEST(ShippedContent, LoadsWithoutProblems) {
  // Default options again mean the shipped content.
  Options options;
  std::vector<std::string> problems;
  EXPECT_TRUE(CheckContent(options, problems));
  // Each problem becomes a failure of its own, so one run lists them all.
  for (const auto& p : problems) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace Quillfern::App

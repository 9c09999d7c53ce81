/*
 * Lets a seeded random player loose on games and checks that it is repeatable, reaches the scenes,
 * handles its fingers properly and reports slow frames. Some tests go through a complete headless
 * run and read the report it hands back. The others drive the monkey by hand around a bare world:
 * BeforeFrame, then the world's frame, then AfterFrame, in that order, with frames counted from 1.
 */
#include "app/monkey.h"

#include <gtest/gtest.h>

#include <map>

#include "app/program.h"
#include "platform/files.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "support/temp_folder.h"

namespace Quillfern::App {
namespace {

// A small game: three scenes of touchable pictures and a button each.
void WriteFixtureContent(const TestSupport::TempFolder& folder) {
  folder.Write("content/build.json", R"({"scenes": ["Boot", "Shop", "Map"]})");
  // The three scenes share this text, and nothing in it leads from one to another: Play is a
  // button without an onClick. A run that sees all three did not get there through the game's own
  // buttons.
  const std::string scene = R"([{"name": "Canvas",
    "components": [{"type": "CanvasScaler", "referenceResolution": [1280, 720], "mode": 0}],
    "children": [
      {"name": "Back", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "components": [{"type": "Image", "color": [1, 1, 1, 1]}]},
      {"name": "Apple", "rect": {"anchoredPosition": [-200, 0], "sizeDelta": [120, 120]},
       "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
      {"name": "Play", "rect": {"anchoredPosition": [200, 0], "sizeDelta": [200, 80]},
       "components": [{"type": "Image", "color": [0, 1, 0, 1]}, {"type": "Button"}]}
    ]}])";
  for (const char* name : {"Boot", "Shop", "Map"})
    folder.Write(std::string("content/scenes/") + name + ".json", scene);
}

// Runs change the process-wide data path, so it is noted on construction and put back in the
// destructor, which is reached even when a test stops early.
class MonkeyRun : public ::testing::Test {
 protected:
  MonkeyRun() : previousData(Platform::Files::PersistentDataPath()) {}
  ~MonkeyRun() override { Platform::Files::SetPersistentDataPath(previousData); }

  // Plays one headless run and returns its monkey report. Each call takes a new data folder by
  // counting up runs; two runs with one seed could otherwise differ because the second found files
  // saved by the first.
  MonkeyReport Run(const std::string& contentDir, long seed, bool fast, long frames) {
    Options options;
    options.headless = true;
    options.contentDir = contentDir;
    options.dataDir = folder.File("data-" + std::to_string(++runs));
    options.frames = frames;
    options.monkey = seed;
    options.monkeyFast = fast;
    // Stalls are what the long release runs look for; here, under the sanitizers and a
    // parallel test run, a slow scene load is no fault.
    options.monkeyStallSeconds = 30.0;
    RunReport report;
    std::string error;
    // EXPECT, not ASSERT, because ASSERT can be used only in functions that return nothing. After
    // a failure the caller gets whatever report there is, or an empty one.
    EXPECT_TRUE(RunHeadless(options, {}, report, error)) << error;
    EXPECT_TRUE(report.monkey);
    return report.monkey.value_or(MonkeyReport{});
  }

  std::string previousData;
  TestSupport::TempFolder folder;
  int runs = 0;
};

TEST_F(MonkeyRun, PlaysEverySceneOfASmallGameAndOneSeedPlaysTheSameEvents) {
  WriteFixtureContent(folder);
  const std::string content = folder.File("content");
  const MonkeyReport first = Run(content, 7, false, 4000);
  EXPECT_EQ(first.frames, 4000);
  EXPECT_EQ(first.buildListSize, 3u);
  EXPECT_EQ(first.framesPerScene.size(), 3u) << MonkeyReportLine(first);
  // 4000 / 120 is 33 in whole numbers, so this asks for more than one gesture in two seconds of
  // play.
  EXPECT_GT(first.gestures, 4000 / 120);  // at least a child's pace
  EXPECT_GT(first.events, first.gestures);
  EXPECT_GT(first.residentEnd, 0u);
  EXPECT_GE(first.residentPeak, first.residentEnd);

  // Repeatability is judged by the digest, which must agree for equal seeds. Seed 8 must give
  // another one, or a digest that never changed would pass as well.
  const MonkeyReport again = Run(content, 7, false, 4000);
  EXPECT_EQ(again.digest, first.digest);
  EXPECT_EQ(again.events, first.events);
  EXPECT_NE(Run(content, 8, false, 4000).digest, first.digest);

  const MonkeyReport fast = Run(content, 7, true, 600);
  EXPECT_GT(fast.gestures, 600);  // several a frame
  EXPECT_EQ(Run(content, 7, true, 600).digest, fast.digest);
}

TEST_F(MonkeyRun, PlaysTheShippedGameAtBothPaces) {
  for (const bool fast : {false, true}) {
    const MonkeyReport report = Run(QUILLFERN_CONTENT_DIR, 1, fast, 3000);
    EXPECT_EQ(report.frames, 3000) << MonkeyReportLine(report);
    // A build list of one scene offers nowhere else to go, so visiting a second is asked for only
    // when there is one.
    if (report.buildListSize > 1) {
      EXPECT_GT(report.framesPerScene.size(), 1u) << MonkeyReportLine(report);
    }
    EXPECT_GT(report.events, 0);
  }
}

// Takes every pointer event on the whole screen, per finger.
class Fingers : public Platform::Component, public Platform::PointerReceiver {
 public:
  void OnPointerEvent(Platform::PointerEventKind kind,
                      const Platform::PointerEventData& data) override {
    // The first event of a finger creates its entry as 0, meaning up. The reference stays good
    // while the code below adds to the other map.
    int& down = pressed[data.pointerId];
    // A release leaves the position alone. That does no harm, since the distance test reads
    // positions only of fingers that are down, and each of those stored one when it was pressed.
    if (kind != Platform::PointerEventKind::PointerUp) at[data.pointerId] = data.position;
    if (kind == Platform::PointerEventKind::PointerDown) {
      if (down) ++pressedTwice;
      down = 1;
      ++presses;
      // Counts each other finger that is down within 30 units of this press, so a single press can
      // add more than one.
      for (const auto& [id, isDown] : pressed)
        if (isDown && id != data.pointerId && Platform::Distance(at[id], data.position) < 30.f)
          ++onAnother;
    } else if (kind == Platform::PointerEventKind::PointerUp) {
      if (!down) ++releasedUnpressed;
      down = 0;
    }
  }
  // Entries stay after a release with the value 0, so the size of this map is the number of
  // different fingers seen so far.
  std::map<int, int> pressed;
  std::map<int, Platform::Vec2> at;
  int presses = 0, pressedTwice = 0, releasedUnpressed = 0;
  int onAnother = 0;  // presses right where another finger is down
};

// The picture spans the canvas, so Fingers sees the presses wherever they land. Its counters then
// show whether some finger went down twice without a release, or came up without a press.
TEST(Monkey, EveryFingerItPressesItReleasesBeforePressingAgain) {
  Platform::World world;
  Platform::Node* canvas = world.CreateRoot("Canvas");
  canvas->AddComponent<Platform::CanvasScaler>();
  Platform::Node* back = canvas->CreateChild("Back");
  back->Rect().SetAnchors({0, 0}, {1, 1});
  back->Rect().SetSizeDelta({0, 0});
  back->AddComponent<Platform::Image>();
  auto* fingers = back->AddComponent<Fingers>();
  // The monkey acts before the first frame is run, so the layout is done by hand here to give the
  // picture its size by then.
  world.LayoutCanvases();

  MonkeyOptions options;
  options.seed = 3;
  options.fast = true;
  options.totalFrames = 2000;
  Monkey monkey(options);
  std::string error;
  for (long frame = 1; frame <= options.totalFrames; ++frame) {
    monkey.BeforeFrame(world, frame);
    world.Frame(1.f / 60.f);
    ASSERT_TRUE(monkey.AfterFrame(world, frame, error)) << error;
  }
  EXPECT_GT(fingers->presses, 1000);
  EXPECT_GT(fingers->pressed.size(), 2u);  // fingers on top of each other
  EXPECT_GT(fingers->onAnother, 20);       // a second finger on what the first one holds
  EXPECT_EQ(fingers->pressedTwice, 0);
  EXPECT_EQ(fingers->releasedUnpressed, 0);
}

// The world is empty, so nothing here can react to a touch; the events counted are those the
// monkey sends, not those that arrive.
TEST(Monkey, KeysCanBeLeftOutWhileFingersPlayOn) {
  for (const bool keys : {true, false}) {
    Platform::World world;
    MonkeyOptions options;
    options.seed = 5;
    options.fast = true;
    options.keys = keys;
    Monkey monkey(options);
    long keyFrames = 0;
    std::string error;
    for (long frame = 1; frame <= 600; ++frame) {
      monkey.BeforeFrame(world, frame);
      world.Frame(1.f / 60.f);
      ASSERT_TRUE(monkey.AfterFrame(world, frame, error)) << error;
      // Counts key presses by asking the world's input after each frame, one key at a time.
      for (const auto key : {Platform::Key::S, Platform::Key::Escape, Platform::Key::Space,
                             Platform::Key::Enter, Platform::Key::Left, Platform::Key::Right,
                             Platform::Key::Up, Platform::Key::Down, Platform::Key::F12})
        if (world.GetInput().KeyWentDown(key)) ++keyFrames;
    }
    // Checks both directions: with keys on at least one press must turn up, with keys off none
    // may.
    EXPECT_EQ(keyFrames > 0, keys);
    EXPECT_GT(monkey.Report().events, 1000);  // the fingers go on either way
  }
}

TEST(Monkey, AFrameOverTheLimitFailsNamingFrameAndScene) {
  Platform::World world;
  MonkeyOptions options;
  // With a limit of zero seconds any real frame is too long, so the failure comes at the first
  // frame without a deliberate delay.
  options.stallSeconds = 0;
  Monkey monkey(options);
  monkey.BeforeFrame(world, 1);
  world.Frame(1.f / 60.f);
  std::string error;
  EXPECT_FALSE(monkey.AfterFrame(world, 1, error));
  EXPECT_NE(error.find("frame 1 took"), std::string::npos) << error;
  // The report is still filled in after the failure, and counts the frame that broke the limit.
  EXPECT_EQ(monkey.Report().slowestFrame, 1);
}

}  // namespace
}  // namespace Quillfern::App

/*
 * Checks tapped, held and scrolled objects by simulated touches on small scenes written as JSON.
 * Each test writes its scene, opens it, touches points on the screen and lets frames pass, then
 * compares what the ear logged, the sounds played, the saved index or the strip's position. The
 * log is cleared after a scene opens, so that only the touches that follow count. Frames run at 60
 * a second, while durations in the scenes are in seconds.
 */
#include "pretend/behaviours/tap_behaviours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "pretend/behaviours/handling_scene.h"

using namespace Halvane::Pretend;
using HandlingTest::HandlingScenes;
using Platform::Vec2;
using PretendTest::Log;

namespace {

// A bell at the centre with a cycle of three entries; an ear that logs every event.
std::string BellScene(const std::string& tapFields) {
  // tapFields is spliced in right behind the m_tapData list, so it must be empty or begin with a
  // comma. The bell covers x from -100 to 100 and the door from -700 to -500, so a touch at 0 or
  // at -600 meets just one of them.
  return R"(
  {"name": "Bell", "rect": {"sizeDelta": [200, 200]},
   "components": [{"type": "PtdObject", "m_isSaveable": true}, {"type": "Image"},
     {"type": "PtdTappable", "m_isPuzzleable": true, "m_puzzleableIdx": 2, "m_tapData": [
        {"m_senderId": "bell", "m_eventId": "a", "m_sfxs": [{"m_sfxName": "ding"}, {"m_sfxName": "pick"}]},
        {"m_senderId": "bell", "m_eventId": "b"},
        {"m_senderId": "bell", "m_eventId": "c", "m_sfxs": [{"m_sfxName": ""}]}])" +
         tapFields + R"(}]},
  {"name": "Ear", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "ear"}]},
  {"name": "Door", "rect": {"anchoredPosition": [-600, 0], "sizeDelta": [200, 200]},
   "components": [{"type": "PtdObject"}, {"type": "Image"},
     {"type": "PtdPressable", "m_duration": 1, "m_hasExceedEv": true,
      "m_exceedDurationEv": {"m_senderId": "door", "m_eventId": "long"},
      "m_hasStartPressEv": true, "m_startPressEv": {"m_senderId": "door", "m_eventId": "down"},
      "m_hasReleaseEv": true, "m_releaseEv": {"m_senderId": "door", "m_eventId": "up"}}]})";
}

class TapTest : public ::testing::Test {
 protected:
  // Reload leaves the shop for a second scene and comes back, so "Other" needs content of its own.
  TapTest() : scenes({"Shop", "Other"}) {
    scenes.world.WriteContent("scenes/Other.json", R"([{"name": "Elsewhere"}])");
  }
  PtdTappable* Tappable() {
    // Looked up on each call, so a test need not hold a pointer across a reload.
    return scenes.Object("Bell")->ComponentSystem->GetComponent<PtdTappable>();
  }
  // The events the ear heard, by id, since the log was last cleared.
  std::vector<std::string> Heard() {
    std::vector<std::string> ids;
    for (const std::string& line : Log()) {
      const std::string prefix = "ear hears ";
      // From "ear hears b global" this takes "b", the word between the prefix and the next space.
      // Lines from other labels are skipped.
      if (line.rfind(prefix, 0) == 0)
        ids.push_back(line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size()));
    }
    return ids;
  }
  std::string SavedIndex() {
    std::string saved;
    scenes.Object("Bell")->ObjectData->TryGetString("tap_idx0", saved);
    return saved;
  }
  HandlingScenes scenes;
};

}  // namespace

TEST_F(TapTest, TapsCycleThroughTheEntriesAndTheIndexSurvivesAReload) {
  scenes.WriteScene("Shop", "shop", BellScene(""));
  ASSERT_TRUE(scenes.Open("Shop"));
  Log().clear();
  // A tap first moves the index on and then fires the entry it reached. From index 0 the first tap
  // therefore fires b and the second c, which is also the puzzle's index 2.
  scenes.Tap({0.f, 0.f});
  scenes.Tap({0.f, 0.f});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(SavedIndex(), "2");
  EXPECT_TRUE(Tappable()->HasSolved());
  // An entry without sounds, and one with an empty name, play nothing.
  EXPECT_TRUE(scenes.Clips().empty());
  // The third tap wraps from 2 to 0, so a fires with its two sounds and the puzzle counts as
  // unsolved again.
  scenes.Tap({0.f, 0.f});
  EXPECT_EQ(scenes.Clips(), (std::vector<std::string>{"ding", "pick"}));
  EXPECT_EQ(SavedIndex(), "0");
  EXPECT_FALSE(Tappable()->HasSolved());
  scenes.Tap({0.f, 0.f});
  // One pair however often it is written.
  EXPECT_EQ(scenes.Object("Bell")->ObjectData->GetStrings("tap_idx0").size(), 1u);

  scenes.Reload("Shop", "Other");
  // Four taps from 0 went through 1, 2 and 0 to 1. The reload must bring back that 1 and not the
  // start index.
  EXPECT_EQ(Tappable()->m_idx, 1);
  Log().clear();
  scenes.Tap({0.f, 0.f});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"c"}));
}

TEST_F(TapTest, TheStartEntryIsKeptInsideTheList) {
  struct Case {
    const char* fields;
    const char* firstEvent;
  };
  // The first tap fires the entry after the start one, so a start of 1 gives c. Starts past the
  // end or below zero must all lead to a, the head of the list.
  for (const Case& c : {Case{R"(, "m_startIdx": 5)", "a"}, Case{R"(, "m_startIdx": 1)", "c"},
                        Case{R"(, "m_startIdx": -1)", "a"}, Case{R"(, "m_startIdx": -7)", "a"}}) {
    SCOPED_TRACE(c.fields);
    // Each case gets its own scenes, so that an index saved by the case before cannot replace the
    // start index under test.
    HandlingScenes fresh({"Shop"});
    fresh.WriteScene("Shop", "shop", BellScene(c.fields));
    ASSERT_TRUE(fresh.Open("Shop"));
    Log().clear();
    fresh.Tap({0.f, 0.f});
    // One tap must log exactly one line. The check is fatal because the next line reads the first
    // element.
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], std::string("ear hears ") + c.firstEvent + " global");
  }
}

TEST_F(TapTest, ASavedIndexOutsideTheListIsIgnored) {
  scenes.WriteScene("Shop", "shop", BellScene(""));
  ASSERT_TRUE(scenes.Open("Shop"));
  // Three entries allow indices 0 to 2, so 3 is the first one too high. The "x" covers text that
  // is no number.
  for (const char* bad : {"7", "3", "-1", "x"}) {
    scenes.Object("Bell")->ObjectData->InsertPair(KVData("tap_idx0", bad));
    // Calling the load hook directly makes the tappable read the planted pair without a full
    // reload.
    Tappable()->OnLoaded();
    EXPECT_EQ(Tappable()->m_idx, 0) << bad;
  }
  Log().clear();
  scenes.Tap({0.f, 0.f});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"b"}));
}

TEST_F(TapTest, TapsDuringTheLockAreIgnoredEntirely) {
  // Starting at 2 makes the first tap wrap to a, the entry with sounds, so a tap that slipped
  // through the lock would show up in the events, the clips and the saved index.
  scenes.WriteScene(
      "Shop", "shop",
      BellScene(R"(, "m_startIdx": 2, "m_hasNextTapDelay": true, "m_delayTapTime": 0.5)"));
  ASSERT_TRUE(scenes.Open("Shop"));
  Log().clear();
  scenes.Tap({0.f, 0.f});
  scenes.world.Frames(10);
  scenes.Tap({0.f, 0.f});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(scenes.Clips().size(), 2u);
  EXPECT_EQ(SavedIndex(), "0");
  // The lock of 0.5 s is 30 frames. The second tap came after 10 and was dropped; 25 more make 35,
  // so the lock is over and the cycle goes on from a to b.
  scenes.world.Frames(25);
  scenes.Tap({0.f, 0.f});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TapTest, AnEmptyCycleIsLoggedAndTapsDoNothing) {
  // The capture has to exist before the scene opens, since the error is logged during opening and
  // not at the tap.
  Platform::LogCapture logs;
  scenes.WriteScene("Shop", "shop", R"(
  {"name": "Bell", "rect": {"sizeDelta": [200, 200]},
   "components": [{"type": "PtdObject"}, {"type": "Image"}, {"type": "PtdTappable"}]},
  {"name": "Ear", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "ear"}]})");
  ASSERT_TRUE(scenes.Open("Shop"));
  EXPECT_TRUE(
      logs.Contains(Platform::LogLevel::Error, "tappable on Canvas/Main/Bell has no tap entries"));
  Log().clear();
  scenes.Tap({0.f, 0.f});
  EXPECT_TRUE(Log().empty());
}

TEST_F(TapTest, AHeldPressFiresAfterEachDurationAndReleaseStartsAgain) {
  scenes.WriteScene("Shop", "shop", BellScene(""));
  ASSERT_TRUE(scenes.Open("Shop"));
  Log().clear();
  scenes.Hold({-600.f, 0.f}, 150);  // 2.5 s
  EXPECT_EQ(Heard(), (std::vector<std::string>{"down", "long", "long", "up"}));
  Log().clear();
  // The first hold left half a second over after its two firings. Were that kept, 0.5 + 0.9 would
  // pass one second and fire "long" here.
  scenes.Hold({-600.f, 0.f}, 54);  // 0.9 s
  EXPECT_EQ(Heard(), (std::vector<std::string>{"down", "up"}));
}

TEST_F(TapTest, AnAdditivePressAddsUpAndFiresOnce) {
  std::string scene = BellScene("");
  // 15 is the length of the text "m_duration": 1 with its quotes, so the replacement swaps exactly
  // that field and leaves the comma behind it.
  scene.replace(scene.find(R"("m_duration": 1)"), 15, R"("m_duration": 1, "m_isAdditive": true)");
  scenes.WriteScene("Shop", "shop", scene);
  ASSERT_TRUE(scenes.Open("Shop"));
  Log().clear();
  // Each short hold is 36 frames or 0.6 s. One is too short, but two add up to 1.2 s, so "long"
  // comes during the second.
  scenes.Hold({-600.f, 0.f}, 36);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"down", "up"}));
  Log().clear();
  scenes.Hold({-600.f, 0.f}, 36);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"down", "long", "up"}));
  Log().clear();
  // Two full seconds fire nothing more, because the additive press has already fired its one time.
  scenes.Hold({-600.f, 0.f}, 120);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"down", "up"}));
}

namespace {
// A shelf with a scroll strip holding a can; `canComponents` are added to the can's.
std::string StripScene(const std::string& canComponents) {
  // canComponents lands behind the can's Image inside the component list, so it must be empty or
  // start with a comma. The strip has no PtdObject of its own, so the can's object parent is the
  // shelf.
  return R"(
  {"name": "Shelf", "components": [{"type": "PtdObject"}], "children": [
    {"name": "Strip", "rect": {"sizeDelta": [1800, 300]},
     "components": [{"type": "Image"}, {"type": "PtdScrollable", "m_axis": 0, "m_limit": [-1500, 0]}],
     "children": [
       {"name": "Can", "rect": {"anchoredPosition": [200, 0], "sizeDelta": [150, 150]},
        "components": [{"type": "PtdObject"}, {"type": "Image"})" +
         canComponents + "]}]}]}";
}
}  // namespace

TEST_F(TapTest, AnObjectTakenOutOfTheStripStopsScrollingIt) {
  scenes.WriteScene("Shop", "shop", StripScene(""));
  ASSERT_TRUE(scenes.Open("Shop"));
  Platform::LayoutRect& strip = scenes.Find("Canvas/Main/Shelf/Strip")->Rect();
  PtdObject* can = scenes.Object("Can");
  PtdObject* shelf = scenes.Object("Shelf");
  ASSERT_EQ(can->Parent, shelf);
  auto settle = [&] {
    // Three seconds let the glide after a swipe run out, so that the position read is a resting
    // one.
    scenes.world.Frames(180);
    return strip.AnchoredPosition().x;
  };
  // A swipe on the can scrolls the strip.
  scenes.Drag({200.f, 0.f}, {-100.f, 0.f});
  const float scrolled = settle();
  EXPECT_LT(scrolled, -250.f);

  can->SetParent(nullptr);  // as a drag does when it lifts the can out
  scenes.world.Frames(1);
  // The can's anchored position is counted from the strip, so the strip's scroll is added to find
  // it on screen. With a scroll of -300 the can is touched at 200 - 300 = -100.
  const Vec2 canAt = can->RootTransform->AnchoredPosition() + Vec2{scrolled, 0.f};
  scenes.Drag(canAt, canAt + Vec2{-300.f, 0.f});
  EXPECT_FLOAT_EQ(settle(), scrolled);

  // Only the object parent has changed between the two swipes, so the scrolling that returns shows
  // that this link decides it.
  can->SetParent(shelf);
  scenes.world.Frames(1);
  scenes.Drag(canAt, canAt + Vec2{-300.f, 0.f});
  EXPECT_LT(settle(), scrolled - 250.f);
}

TEST_F(TapTest, AStripWhoseCellIsDraggedOutStillEndsItsScroll) {
  scenes.WriteScene("Shop", "shop", StripScene(R"(, {"type": "PtdDraggable"})"));
  ASSERT_TRUE(scenes.Open("Shop"));
  Platform::LayoutRect& strip = scenes.Find("Canvas/Main/Shelf/Strip")->Rect();
  auto* scroll = scenes.Find("Canvas/Main/Shelf/Strip")->GetComponent<PtdScrollable>();
  // The can is lifted out by the drag it begins, which also began a scroll of the strip.
  scenes.Drag({200.f, 0.f}, {-300.f, 300.f}, 8);
  // A can without a parent proves that the drag really lifted it, without which the scroll checks
  // below would say nothing about this case.
  EXPECT_EQ(scenes.Object("Can")->Parent, nullptr);
  EXPECT_FALSE(scroll->Scrollable()->IsScrolling());
  scenes.world.Frames(180);
  const float settled = strip.AnchoredPosition().x;
  EXPECT_GE(settled, -1500.f);
  EXPECT_LE(settled, 0.f);
  // The strip itself scrolls and glides on as before.
  scenes.Drag({600.f, 0.f}, {300.f, 0.f});
  scenes.world.Frames(180);
  EXPECT_LT(strip.AnchoredPosition().x, settled - 250.f);
}

// Records written by events and tracked back at scene start, across scenes and app restarts.
#include "pretend/behaviours/record_behaviours.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/engine.h"
#include "core/game_persisters.h"
#include "pretend/behaviours/logic_scene.h"
#include "pretend/ptd_persister.h"

using namespace Halvane::Pretend;
using LogicTest::Heard;
using LogicTest::Listener;
using LogicTest::LogicScenes;
using LogicTest::On;
using PretendTest::Log;

namespace {

// One bought event matches two entries, and the one with an empty id list has to stay silent. The
// two apples trackers share a record and a threshold, but only one is repeatable, which lets a
// test compare them side by side. The pick_ entry is matched by longer ids such as pick_apple.
const std::string kRoom =
    R"(
  {"name": "Tally", "components": [{"type": "PtdObject"},
    {"type": "PtdRecordNumber", "m_recordEvs": [
       {)" +
    On("bought") +
    R"(, "m_recordIds": ["apples"], "m_onRecordedEv": {"m_senderId": "tally", "m_eventId": "recorded"}},
       {)" +
    On("bought") +
    R"(, "m_recordIds": [], "m_onRecordedEv": {"m_senderId": "tally", "m_eventId": "recorded_nothing"}},
       {)" +
    On("peek") + R"(, "m_recordIds": ["seen"], "m_isTemporary": true}]},
    {"type": "PtdRecordString", "m_recordEvs": [{)" +
    On("pick_", 2) + R"(, "m_recordIds": ["choice"]}]}]},
  {"name": "Watch", "components": [{"type": "PtdObject"},
    {"type": "PtdTrackNumber", "m_shouldTrackEvs": [{)" +
    On("check") + R"(}], "m_trackEvs": [
       {"m_recordId": "apples", "m_threshold": 3, "m_onDoneEv": {"m_senderId": "watch", "m_eventId": "enough"}},
       {"m_recordId": "apples", "m_threshold": 3, "m_isRepeatable": true, "m_onDoneEv": {"m_senderId": "watch", "m_eventId": "again"}},
       {"m_recordId": "seen", "m_isTemporary": true, "m_threshold": 1, "m_isRepeatable": true,
        "m_onDoneEv": {"m_senderId": "watch", "m_eventId": "seen_it"}}]},
    {"type": "PtdTrackString", "m_isInactive": true, "m_trackEvs": [{"m_recordId": "choice"}]}]},
  {"name": "Remote", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "remote", "m_receivers": [{"m_eventId": "-"}]}]},
  )" +
    Listener("rec", "recorded") + "," + Listener("enough", "enough") + "," +
    Listener("again", "again") + "," + Listener("seen", "seen_it") + "," +
    Listener("pick", "pick_");

// One run of the app: its own world, with the data folder it is given.
std::unique_ptr<LogicScenes> StartApp(const std::string& savedData = {}) {
  // The app comes back with its scenes written but none opened, so the saved data is in place
  // before Open. The caller owns it and decides when that run of the app ends.
  auto app = std::make_unique<LogicScenes>(std::vector<std::string>{"Room", "Hall"});
  app->WriteScene("Room", "room", kRoom);
  app->WriteScene("Hall", "hall", Listener("nobody"));
  // Empty text stands for a first launch: no file is written at all.
  if (!savedData.empty()) {
    // An ofstream does not create folders, so the data folder has to exist first. The temporary
    // stream closes at the end of its statement, which puts the data on disk before the function
    // returns.
    std::filesystem::create_directories(app->world.DataFolder());
    std::ofstream(app->world.DataFolder() + "/ptddata.txt") << savedData;
  }
  return app;
}

std::string SavedData(const LogicScenes& app) {
  // Call this while the app is still alive: it goes through the running engine to flush.
  Halvane::Core::HalvaneEngine::Instance()
      ->GetSystem<Halvane::Serialization::GamePersisters>()
      ->Serializer()
      .Flush();
  std::ifstream in(app.world.DataFolder() + "/ptddata.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

PtdPersister& Persister() {
  // Looked up again on each call, so it follows the running app. Do not keep the reference across
  // app.reset().
  return *Halvane::Core::HalvaneEngine::Instance()
              ->GetSystem<Halvane::Serialization::GamePersisters>()
              ->GetPersister<PtdPersister>();
}

// Leaves for the hall through ToScene (which saves) and comes back: a new scene start.
void Revisit(LogicScenes& app) {
  app.Controller()->ToScene("Hall");
  app.world.Frames(1);
  Log().clear();
  // A failed ASSERT returns only from this helper; the calling test carries on.
  ASSERT_TRUE(app.Open("Room"));
}

}  // namespace

TEST(RecordTest, ACountReadFromTheSavedFileStopsAtItsLargestValue) {
  for (const char* stored : {"2147483646", "2147483647"}) {
    SCOPED_TRACE(stored);
    // The count is stored as text. From 2147483646 the first event reaches the largest 32-bit
    // value and the second leaves it there; from 2147483647 neither event may wrap it round.
    auto app = StartApp(std::string(R"({"m_records":{"id":"rec","kv":[{"k":"apples","v":")") +
                        stored + R"("}]}})");
    ASSERT_TRUE(app->Open("Room"));
    app->Send("remote", "bought");
    app->Send("remote", "bought");
    std::int32_t apples = 0;
    EXPECT_TRUE(Persister().GetRecord().TryGetInt("apples", apples));
    EXPECT_EQ(apples, 2147483647);
  }
}

TEST(RecordTest, ACountReachesItsThresholdOnceForTheLifeOfTheDataAndRepeatsWhereAsked) {
  auto app = StartApp();
  ASSERT_TRUE(app->Open("Room"));
  Log().clear();
  for (int i = 0; i < 3; ++i) app->Send("remote", "bought");
  std::int32_t apples = 0;
  EXPECT_TRUE(Persister().GetRecord().TryGetInt("apples", apples));
  EXPECT_EQ(apples, 3);
  EXPECT_EQ(Persister().GetRecord().Count(), 1);  // one pair, replaced in place
  // Only the entry with ids reports.
  EXPECT_EQ(Heard("rec"), std::vector<std::string>(3, "rec hears recorded global"));

  // Both trackers see 3 against a threshold of 3 on the first check. On the second only the
  // repeatable one fires, giving totals of 1 and 2.
  app->Send("remote", "check");
  app->Send("remote", "check");
  EXPECT_EQ(Heard("enough").size(), 1u);
  EXPECT_EQ(Heard("again").size(), 2u);

  // No check is sent after the return: the scene start alone makes the trackers look.
  Revisit(*app);
  EXPECT_TRUE(Heard("enough").empty());
  EXPECT_EQ(Heard("again").size(), 1u);

  const std::string saved = SavedData(*app);
  // Stop the old app first. Assignment alone would build the new one while the old still lived,
  // and both reach the engine through one Instance().
  app.reset();
  app = StartApp(saved);
  ASSERT_TRUE(app->Open("Room"));
  EXPECT_TRUE(Heard("enough").empty());
  EXPECT_EQ(Heard("again").size(), 1u);
}

TEST(RecordTest, TemporaryRecordsLastUntilTheAppStopsAndPermanentOnesStay) {
  auto app = StartApp();
  ASSERT_TRUE(app->Open("Room"));
  app->Send("remote", "peek");
  app->Send("remote", "bought");
  Revisit(*app);
  // The temporary record outlives a scene change.
  EXPECT_EQ(Heard("seen").size(), 1u);

  const std::string saved = SavedData(*app);
  app.reset();
  app = StartApp(saved);
  ASSERT_TRUE(app->Open("Room"));
  EXPECT_TRUE(Heard("seen").empty());
  std::int32_t apples = 0;
  EXPECT_TRUE(Persister().GetRecord().TryGetInt("apples", apples));
  EXPECT_EQ(apples, 1);
}

TEST(RecordTest, TheLastEventIdComesBackAtTheNextSceneStartWithNoSender) {
  auto app = StartApp();
  ASSERT_TRUE(app->Open("Room"));
  // A damaged count starts again at 1.
  Persister().GetRecord().InsertPair(KVData("apples", "lots"));
  app->Send("remote", "bought");
  EXPECT_EQ(Persister().GetRecord().GetStrings("apples"), (std::vector<std::string>{"1"}));

  app->Send("remote", "pick_apple");
  app->Send("remote", "pick_pear");
  app->Controller()->ToScene("Hall");
  app->world.Frames(1);
  Log().clear();
  // LoadScene is used instead of Open to leave a gap between loading and starting, in which the
  // hook can be attached. The log line does not show the sender, so the hook collects it.
  app->world.World().LoadScene("Room");
  app->world.Frames(1);  // loaded; it starts in the next frame
  std::vector<std::string> senders;
  app->Behaviour("pick")->onHear = [&senders](const BaseSenderEv& ev) {
    senders.push_back(ev.m_senderId);
  };
  app->world.Frames(1);
  // The tracker is inactive: it tracks at game start all the same.
  EXPECT_EQ(Heard("pick"), (std::vector<std::string>{"pick hears pick_pear global"}));
  EXPECT_EQ(senders, (std::vector<std::string>{""}));
}

/*
 * Runs the rating dialog inside a whole program and checks its counter, its buttons and the store
 * address it opens. A test starts a run, calls the manager to count or show, clicks a button and
 * steps frames until the press tween has ended, since the answer is taken only then. The counter
 * and the stop flag live in a persister that reaches ratedata.txt through SaveAll, so what a run
 * changes without saving is gone in the next. The fixture's data folder outlives the runs and
 * thereby links them.
 */
#include "periphery/rate_game.h"

#include <gtest/gtest.h>

#include <limits>

#include "periphery_fixture.h"
#include "platform/files.h"

namespace RateGameSystem {
namespace {

using PeripheryTest::ProgramRun;

// Builds one dialog button as JSON. The argument goes into both the tween's id and the text handed
// to OnButtonPress: Button("Yes", "ok") gets the tween "onpressok" and sends "ok". The two have to
// match, because a press without its tween takes no answer.
std::string Button(const std::string& name, const std::string& arg) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "Image"},
      {"type": "TweenScale", "m_tweenData": {"m_id": "onpress)" +
         arg + R"("}, "m_type": 2,
       "m_scaleData": [{"m_scale": [1.2, 1.2], "m_tween": {"m_timeData": {"m_duration": {"m_min": 0.2, "m_max": 0.2}}}}]},
      {"type": "Button", "onClick": [{"target": ".:RateGameManager", "action": "OnButtonPress",
                                      "text": ")" +
         arg + R"("}]}]})";
}

class RateGameTest : public ::testing::Test {
 protected:
  // Starts the program with the dialog hidden and a threshold of 5. The first argument selects the
  // text of BillingMode.txt, and the second is the Android address, which may be empty to leave
  // that store without a page.
  std::unique_ptr<ProgramRun> Start(
      bool amazon = false, const std::string& androidUrl = "https://store.example/android") {
    // Besides the three real buttons the view holds "Odd", which sends the text "maybe" and has no
    // press tween.
    const std::string rate = R"({"name": "Rate", "components": [{"type": "RateGameManager",
        "m_viewObj": "View", "m_buttonClose": "View/Close", "m_buttonYes": "View/Yes",
        "m_buttonNo": "View/No", "m_showCounter": 5, "m_rateGameUrlAndroid": ")" +
                             androidUrl + R"(",
        "m_rateGameUrlAmazon": "https://store.example/amazon"}],
      "children": [{"name": "View", "active": false, "components": [
          {"type": "TweenFade", "m_tweenData": {"m_id": "tw_show"}, "m_type": 0,
           "m_fadeData": [{"m_alpha": 1, "m_tween": {"m_timeData": {"m_duration": {"m_min": 0.2, "m_max": 0.2}}}}]}],
        "children": [)" + Button("Close", "close") +
                             "," + Button("Yes", "ok") + "," + Button("No", "no") +
                             R"(, {"name": "Odd", "components": [{"type": "Button", "onClick": [
                 {"target": ".:RateGameManager", "action": "OnButtonPress", "text": "maybe"}]}]}]}]})";
    return std::make_unique<ProgramRun>(
        data.File("data"),
        std::vector<std::pair<std::string, std::string>>{
            {"build.json", R"({"scenes": ["Boot"]})"},
            {"sounds.json", R"({"sfx/pop": {"source": "pop.ogg", "length": 0.25}})"},
            {"templates/systems/persisters.json", R"({"name": "Persisters",
                "components": [{"type": "GamePersisters"}],
                "children": [{"name": "Rate", "components": [{"type": "RatePersister"}]}]})"},
            {"templates/systems/ptd.json",
             R"({"name": "Ptd", "components": [{"type": "PtdSystem"}]})"},
            {"resources/BillingMode.txt", amazon ? "Amazon" : "GooglePlay"},
            {"templates/systems/audio.json",
             R"({"name": "Audio", "components": [{"type": "AudioSystem"}],
                "children": [{"name": "Sfx", "components": [{"type": "SfxManager", "m_path": "sfx",
                    "m_sources": ["Sfx/S0:CSound", "Sfx/S1:CSound"]}],
                  "children": [{"name": "S0", "components": [{"type": "SoundSource"},
                                   {"type": "CSound", "m_audioSource": "Sfx/S0"}]},
                               {"name": "S1", "components": [{"type": "SoundSource"},
                                   {"type": "CSound", "m_audioSource": "Sfx/S1"}]}]}]})"},
            {"templates/systems/rate.json", rate}},
        R"("systems/persisters", "systems/ptd", "systems/audio", "systems/rate")");
  }
  std::string File() const {
    return Platform::Files::ReadText(data.File("data/ratedata.txt")).value_or("<none>");
  }
  // Searched anew on each call, because every restart builds a new node tree.
  static Platform::Node* View() {
    return Halvane::Core::HalvaneEngine::Instance()->GetNode()->Find("Rate/View");
  }

  TestSupport::TempFolder data;
};

TEST_F(RateGameTest, TheCounterSurvivesRestartsAndOpensTheDialogAtTheThreshold) {
  {
    auto run = Start();
    ASSERT_TRUE(run->started);
    EXPECT_EQ(File(), R"({"m_stopRateGame":false,"m_counter":0})");
    auto* rate = run->System<RateGameManager>();
    // Four counts stay one short of the threshold, so the restart has to bring back exactly 4 for
    // the single count below to reach 5.
    for (int i = 0; i < 4; ++i) rate->AddCount();
    run->System<Halvane::Serialization::GamePersisters>()->SaveAll();
    EXPECT_EQ(File(), R"({"m_stopRateGame":false,"m_counter":4})");
  }
  auto run = Start();
  auto* rate = run->System<RateGameManager>();
  EXPECT_FALSE(rate->IsExceedCounter());
  // With true, Show respects the counter: at 4 it does nothing. At 5 the threshold counts as
  // exceeded, the dialog opens and the counter starts again from 0.
  rate->Show(true);
  EXPECT_FALSE(View()->ActiveSelf());
  rate->AddCount();
  EXPECT_TRUE(rate->IsExceedCounter());
  rate->Show(true);
  EXPECT_TRUE(View()->ActiveSelf());
  EXPECT_EQ(rate->Persister()->RateGameCount(), 0);
  // The reset reaches the file only with the next save.
  EXPECT_EQ(File(), R"({"m_stopRateGame":false,"m_counter":4})");
}

TEST_F(RateGameTest, EachButtonAnswersAfterItsPressTweenAndYesOpensTheStorePage) {
  // One button with what its answer must cause: whether the dialog is stopped for good, and which
  // addresses have been opened.
  struct Case {
    const char* button;
    bool stops;
    std::vector<std::string> opened;
  };
  // The runs share one data folder, but nothing here calls SaveAll. The stop set by "No" therefore
  // stays in that run's memory, and the "Yes" run can open the dialog again.
  for (const Case& c : {Case{"Close", false, {}}, Case{"No", true, {}},
                        Case{"Yes", true, {"https://store.example/android"}}}) {
    SCOPED_TRACE(c.button);
    auto run = Start();
    auto* rate = run->System<RateGameManager>();
    // With false, Show ignores the counter, which is 0 here.
    rate->Show(false);
    run->Click(View()->Find(c.button));
    run->world.Frames(6);  // the press tween is still playing
    // Six frames are 0.1 s of the 0.2 s tween: the sound has already played, but the dialog is
    // open and nothing is decided. The 12 frames after that bring it to 0.3 s, past the tween's
    // end.
    EXPECT_EQ(run->world.Audio().PlayCount("pop"), 1u);
    EXPECT_TRUE(View()->ActiveSelf());
    EXPECT_FALSE(rate->IsStopShowRate());
    run->world.Frames(12);
    EXPECT_FALSE(View()->ActiveSelf());
    EXPECT_EQ(rate->IsStopShowRate(), c.stops);
    EXPECT_EQ(run->world.Links().Opened(), c.opened);
    // Asking again shows the difference between the answers: after "Close" the dialog opens once
    // more, after "No" or "Yes" it stays hidden even without regard to the counter.
    rate->Show(false);
    EXPECT_EQ(View()->ActiveSelf(), !c.stops);
  }
}

TEST_F(RateGameTest, APressWithoutAFreePressTweenTakesNoAnswer) {
  auto run = Start();
  auto* rate = run->System<RateGameManager>();
  rate->Show(false);
  run->Click(View()->Find("Odd"));  // no tween of its own
  run->world.Frames(20);
  EXPECT_TRUE(View()->ActiveSelf());
  EXPECT_FALSE(rate->IsStopShowRate());
  run->Click(View()->Find("No"));
  // Three frames are 0.05 s, so the first press is still bouncing when the second arrives.
  run->world.Frames(3);
  run->Click(View()->Find("No"));  // its tween is playing: ignored
  run->world.Frames(20);
  // One sound for each of the three presses, "Odd" and the ignored "No" included: the sound
  // belongs to the press and not to the answer.
  EXPECT_EQ(run->world.Audio().PlayCount("pop"), 3u);
  EXPECT_FALSE(View()->ActiveSelf());
  EXPECT_TRUE(rate->IsStopShowRate());
  EXPECT_TRUE(run->world.Links().Opened().empty());
}

// The template holds both store addresses, so the billing mode alone decides which one opens.
TEST_F(RateGameTest, TheAmazonBuildRatesOnItsOwnStore) {
  auto run = Start(true);
  run->System<RateGameManager>()->Show(false);
  run->Click(View()->Find("Yes"));
  run->world.Frames(20);
  EXPECT_EQ(run->world.Links().Opened(), std::vector<std::string>{"https://store.example/amazon"});
}

TEST_F(RateGameTest, ACounterReadFromTheFileStopsAtItsLargestValue) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  for (const std::int32_t stored : {kMax - 1, kMax}) {
    // Written before the start, because the run takes its counter from this file. It also replaces
    // whatever the previous round left.
    data.Write("data/ratedata.txt",
               R"({"m_stopRateGame":false,"m_counter":)" + std::to_string(stored) + "}");
    auto run = Start();
    auto* rate = run->System<RateGameManager>();
    rate->AddCount();
    // From one below the maximum, the first count reaches it and the second must change nothing;
    // from the maximum, both must change nothing. A counter that wrapped round would turn
    // negative, fall below 5 and keep the dialog shut.
    rate->AddCount();
    EXPECT_EQ(rate->Persister()->RateGameCount(), kMax);
    EXPECT_TRUE(rate->IsExceedCounter());
    rate->Show(true);
    EXPECT_TRUE(View()->ActiveSelf());
  }
}

TEST_F(RateGameTest, WithoutAStoreAddressTheDialogHasNoYesButton) {
  for (const char* url : {"", "https://store.example/android"}) {
    auto run = Start(false, url);
    run->System<RateGameManager>()->Show(false);
    // The second address is the counter-check: the button is hidden for the empty address only,
    // and "No" remains in both cases so the dialog can still be answered.
    EXPECT_EQ(View()->Find("Yes")->ActiveSelf(), url[0] != '\0') << url;
    EXPECT_TRUE(View()->Find("No")->ActiveSelf());
  }
}

}  // namespace
}  // namespace RateGameSystem

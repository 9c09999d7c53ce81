/*
 * Runs the consent panel inside a whole program and checks when it appears, when it takes taps and
 * what it leaves in its file. Each test starts a run over the fixture's data folder, steps frames
 * past the delay and the fades, clicks the buttons and reads privacypolicy.txt back. Since the
 * folder belongs to the fixture and not to the run, starting again within a test acts as a restart
 * that finds the earlier answer. A run has to end before the next one starts, which is why the
 * earlier runs sit in their own blocks.
 */
#include "periphery/privacy_policy.h"

#include <gtest/gtest.h>

#include "periphery_fixture.h"
#include "platform/files.h"
#include "platform/ui_components.h"

namespace PrivacyPolicy {
namespace {

using PeripheryTest::ProgramRun;

// The panel: content fading in and out over 0.5 s, three buttons bound to the manager.
constexpr const char* kPanel = R"({"name": "Privacy",
  "components": [{"type": "PrivacyPolicyManager", "m_appearDelay": 1.0, "m_content": "Content",
                  "m_privacyPolicyURL": "https://example.org/privacy",
                  "m_termsOfServiceURL": "https://example.org/terms"}],
  "children": [{"name": "Content", "components": [
      {"type": "CanvasGroup"},
      {"type": "TweenFade", "m_tweenData": {"m_id": "tw_appear"}, "m_type": 1,
       "m_fadeData": [{"m_alpha": 1, "m_tween": {"m_timeData": {"m_duration": {"m_min": 0.5, "m_max": 0.5}}}}]},
      {"type": "TweenFade", "m_tweenData": {"m_id": "tw_disappear"}, "m_type": 1,
       "m_fadeData": [{"m_alpha": 0, "m_tween": {"m_timeData": {"m_duration": {"m_min": 0.5, "m_max": 0.5}}}}]}],
    "children": [
      {"name": "PP", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
          {"target": ".:PrivacyPolicyManager", "action": "PPClick", "object": "Content/PP"}]}]},
      {"name": "TOS", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
          {"target": ".:PrivacyPolicyManager", "action": "TOSClick", "object": "Content/TOS"}]}]},
      {"name": "Accept", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
          {"target": ".:PrivacyPolicyManager", "action": "AcceptClick", "object": "Content/Accept"}]}]}
    ]}]})";

class PrivacyPolicyTest : public ::testing::Test {
 protected:
  // Starts the program over the shared data folder. The flag sets m_PPTOSActive on the pretend
  // system, and the panel can be replaced by a changed template; the rest of the content stays the
  // same between runs.
  std::unique_ptr<ProgramRun> Start(bool switchOn = true, const std::string& panel = kPanel) {
    return std::make_unique<ProgramRun>(
        data.File("data"),
        std::vector<std::pair<std::string, std::string>>{
            {"build.json", R"({"scenes": ["Boot"]})"},
            {"templates/systems/persisters.json", R"({"name": "Persisters",
                "components": [{"type": "GamePersisters"}],
                "children": [{"name": "Privacy", "components": [{"type": "PrivacyPolicyPersister"}]}]})"},
            {"templates/systems/ptd.json", std::string(R"({"name": "Ptd", "components": [
                {"type": "PtdSystem", "m_PPTOSActive": )") +
                                               (switchOn ? "true" : "false") + "}]}"},
            {"templates/systems/privacy.json", panel}},
        R"("systems/persisters", "systems/ptd", "systems/privacy")");
  }
  std::string File() const {
    return Platform::Files::ReadText(data.File("data/privacypolicy.txt")).value_or("<none>");
  }
  // Looks the panel up under the engine root afresh, so the result belongs to the run that is
  // alive now; a pointer kept from an earlier run would be stale.
  static Platform::Node* Panel() {
    return Halvane::Core::HalvaneEngine::Instance()->GetNode()->Find("Privacy");
  }
  static float Alpha() {
    return Panel()->Find("Content")->GetComponent<Platform::CanvasGroup>()->Alpha();
  }

  TestSupport::TempFolder data;
};

TEST_F(PrivacyPolicyTest, FirstStartFadesInAfterTheDelayAndIgnoresTapsUntilOpen) {
  auto run = Start();
  ASSERT_TRUE(run->started);
  EXPECT_EQ(File(), R"({"m_firstStart":true})");
  ASSERT_TRUE(Panel()->ActiveSelf());
  EXPECT_FLOAT_EQ(Alpha(), 0.f);

  // Waiting: links and accept do nothing.
  run->world.Frames(30);
  // At 60 frames a second, 30 frames are half of the one-second delay, so the content is still
  // fully transparent here.
  run->Click(Panel()->Find("Content/PP"));
  run->Click(Panel()->Find("Content/Accept"));
  EXPECT_TRUE(run->world.Links().Opened().empty());
  EXPECT_EQ(File(), R"({"m_firstStart":true})");

  // Fading in (1 s delay, then 0.5 s): still locked half way.
  run->world.Frames(45);
  // 75 frames have passed, or 1.25 s: the delay is over and 0.25 s of the 0.5 s fade has run, so
  // alpha lies strictly between its ends.
  EXPECT_GT(Alpha(), 0.f);
  EXPECT_LT(Alpha(), 1.f);
  run->Click(Panel()->Find("Content/TOS"));
  EXPECT_TRUE(run->world.Links().Opened().empty());

  // This makes 105 frames, or 1.75 s, which is past the 1.5 s that delay and fade take together.
  run->world.Frames(30);
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  run->Click(Panel()->Find("Content/PP"));
  run->Click(Panel()->Find("Content/TOS"));
  EXPECT_EQ(run->world.Links().Opened(),
            (std::vector<std::string>{"https://example.org/privacy", "https://example.org/terms"}));
}

TEST_F(PrivacyPolicyTest, AcceptingIsSavedAtOnceAndTheNextStartShowsNothing) {
  {
    auto run = Start();
    run->world.Frames(120);
    Platform::Node* accept = Panel()->Find("Content/Accept");
    // Gives the button the size of a held one, so that the check below proves accepting puts the
    // scale back to 1.
    accept->Rect().SetLocalScale({0.95f, 0.95f, 1.f});
    run->Click(accept);
    EXPECT_EQ(accept->Rect().LocalScale(), Platform::Vec3(1.f, 1.f, 1.f));
    EXPECT_EQ(File(), R"({"m_firstStart":false})");
    // A second tap while fading out takes nothing.
    run->Click(accept);
    // The fade out lasts 0.5 s, about 30 frames: after 20 the panel must still be active, and
    // after 50 it must have switched itself off.
    run->world.Frames(20);
    EXPECT_TRUE(Panel()->ActiveSelf());
    run->world.Frames(30);
    EXPECT_FALSE(Panel()->ActiveSelf());
    // Saving every persister does not touch the answer's file.
    Platform::Files::WriteText(data.File("data/privacypolicy.txt"), R"({"m_firstStart":true})");
    // The file was just set to the opposite of the accepted answer. Had SaveAll written this
    // persister, the file would say false again; it keeps true, so the hand-written text was left
    // alone.
    run->System<Halvane::Serialization::GamePersisters>()->SaveAll();
    EXPECT_EQ(File(), R"({"m_firstStart":true})");
    // Puts the accepted answer back, because the restart below reads this file.
    Platform::Files::WriteText(data.File("data/privacypolicy.txt"), R"({"m_firstStart":false})");
  }
  auto again = Start();
  EXPECT_FALSE(Panel()->ActiveSelf());
  // Waits well beyond delay and fade, so a panel that merely opened late would be caught too.
  again->world.Frames(120);
  EXPECT_FALSE(Panel()->ActiveSelf());
}

TEST_F(PrivacyPolicyTest, ClosingWithoutAcceptingAsksAgainAndTheSwitchOverridesTheFile) {
  {
    auto run = Start();
    // The panel is open by now, but the run ends without a click on Accept, so the file keeps
    // m_firstStart true.
    run->world.Frames(120);
  }
  {
    auto run = Start();
    EXPECT_TRUE(Panel()->ActiveSelf());
  }
  // The file still asks for consent, yet with the switch off the panel stays hidden. The stored
  // value is not changed by that, so the question is still open for a later run with the switch
  // on.
  auto off = Start(false);
  EXPECT_FALSE(Panel()->ActiveSelf());
  EXPECT_EQ(File(), R"({"m_firstStart":true})");
}

TEST_F(PrivacyPolicyTest, APanelWithoutFadesOpensAndClosesAtOnceInsteadOfStayingLocked) {
  std::string plain = kPanel;
  // Renames both fade ids, for example "tw_appear" to "xx_appear", so the fades are still there
  // but no longer carry the ids of the normal panel. The three letters are swapped for three
  // others and the rest of the JSON keeps its place.
  for (const char* id : {"tw_appear", "tw_disappear"}) plain.replace(plain.find(id), 3, "xx_");
  auto run = Start(true, plain);
  // Two frames more than the one-second delay: too few for a 0.5 s fade, so an open panel with
  // alpha 1 shows that no fade was awaited.
  run->world.Frames(62);
  EXPECT_FALSE(run->System<PrivacyPolicyManager>()->IsLocked());
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
  run->Click(Panel()->Find("Content/Accept"));
  run->world.Frames(1);
  EXPECT_FALSE(Panel()->ActiveSelf());
  EXPECT_EQ(File(), R"({"m_firstStart":false})");
}

}  // namespace
}  // namespace PrivacyPolicy

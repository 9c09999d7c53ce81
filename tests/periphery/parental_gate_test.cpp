/*
 * Tests for a gate that stands between a link and the opener that would follow it. A link goes
 * into the gated opener, which hands it to the panel; the panel asks for a number written in
 * words, and the right digits pass the link on to a recording opener. The tests play the user by
 * sending clicks to the panel's buttons and pass time by calling UpdateSystem. What reached the
 * recorder shows whether a link got out, whereas the result of Open does not: it is true as soon
 * as the gate has taken the link.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "periphery/parental_gate_panel.h"
#include "platform/links.h"
#include "platform/log.h"
#include "platform/ui_components.h"
#include "platform/world.h"

namespace Halvane::Periphery {
namespace {

// Holds the chain of openers and a world that uses it. No panel exists until a test calls
// AddPanel, so a test can also check the gate without one.
class ParentalGateTest : public ::testing::Test {
 protected:
  ParentalGateTest()
      : gated(recorder), world(Platform::Services{nullptr, nullptr, &gated, nullptr}) {}

  // Builds the panel's nodes and then calls InitSystem, which must come last because it works on
  // the fields set before it. The key labels are created empty, and the panel writes the digits
  // into them.
  void AddPanel(std::size_t keys = 10, std::int32_t digits = 3) {
    Platform::Node* node = world.CreateRoot("Gate");
    panel = node->AddComponent<ParentalGatePanel>();
    panel->m_prompt = node->CreateChild("Prompt")->AddComponent<Platform::Text>();
    panel->m_entry = node->CreateChild("Entry")->AddComponent<Platform::Text>();
    for (std::size_t i = 0; i < keys; ++i) {
      Platform::Node* key = node->CreateChild("Key" + std::to_string(i));
      panel->m_choices.push_back(key->AddComponent<Platform::Button>());
      key->CreateChild("Label")->AddComponent<Platform::Text>();
    }
    panel->m_close = node->CreateChild("Close")->AddComponent<Platform::Button>();
    panel->m_digits = digits;
    panel->InitSystem();
  }
  // Calls the button's handler directly, so a test can also press a key whose node is inactive.
  void Tap(Platform::Button* button) {
    button->OnPointerEvent(Platform::PointerEventKind::Click, Platform::PointerEventData{});
  }
  // Uses each digit as an index into the keys, so the text must hold digits only and the panel
  // needs a key for each of them; nothing here checks the range.
  void Type(const std::string& digits) {
    for (char d : digits) Tap(panel->m_choices[static_cast<std::size_t>(d - '0')]);
  }
  std::string Right() const { return std::to_string(panel->Answer()); }
  // Same length as the answer, differs in the last digit.
  std::string Wrong() const {
    // 352 becomes 353 and 349 becomes 348. The length must stay the same, because the panel judges
    // a number when its last digit arrives.
    std::string w = Right();
    w.back() = w.back() == '9' ? '8' : static_cast<char>(w.back() + 1);
    return w;
  }
  // Steps of 0.25 add up without rounding error in a float, so Wait(4) is exactly 16 updates.
  void Wait(float seconds) {
    for (float t = 0.f; t < seconds; t += 0.25f) panel->UpdateSystem(0.25f);
  }

  // The order of these members matters: gated is built on recorder, and world is given a pointer
  // to gated. Members are built in this order and destroyed in reverse, so neither outlives what
  // it refers to.
  Platform::RecordingUrlOpener recorder;
  Platform::GatedUrlOpener gated;
  Platform::World world;
  ParentalGatePanel* panel = nullptr;
};

TEST_F(ParentalGateTest, IsOnByDefaultAndRefusesLinksWhenNoGateCanBeShown) {
  Platform::LogCapture log;
  EXPECT_TRUE(gated.GateEnabled());
  // No panel was added, so nobody can be asked: the link is refused and one error is logged.
  EXPECT_FALSE(gated.Open("https://store.example/app"));
  EXPECT_TRUE(recorder.Opened().empty());
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);
  // Switched off, links pass straight through.
  gated.SetGateEnabled(false);
  EXPECT_TRUE(gated.Open("https://store.example/app"));
  EXPECT_EQ(recorder.Opened(), std::vector<std::string>{"https://store.example/app"});
}

TEST_F(ParentalGateTest, OnlyTheWholeNumberWrittenInWordsLetsTheLinkOut) {
  AddPanel();
  EXPECT_EQ(gated.Gate(), panel);
  EXPECT_FALSE(panel->IsOpen());
  for (std::size_t i = 0; i < 10; ++i)
    EXPECT_EQ(
        panel->m_choices[i]->GetNode()->Find("Label")->GetComponent<Platform::Text>()->GetText(),
        std::to_string(i));
  // Each round asks anew, so the checks can meet different numbers. The recorder is cleared first
  // because the checks below count its links.
  for (int round = 0; round < 10; ++round) {
    recorder.Clear();
    ASSERT_TRUE(gated.Open("https://store.example/app"));
    ASSERT_TRUE(panel->IsOpen());
    // Three digits, never a leading zero; the prompt holds words only.
    ASSERT_EQ(Right().size(), 3u);
    const std::string prompt = panel->m_prompt->GetText();
    EXPECT_NE(prompt.find(NumberInWords(panel->Answer())), std::string::npos) << prompt;
    EXPECT_TRUE(std::none_of(prompt.begin(), prompt.end(), [](char c) {
      return c >= '0' && c <= '9';
    })) << prompt;
    // Part of the number is not enough, and shows what was typed.
    Type(Right().substr(0, 2));
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(recorder.Opened().empty());
    // With 305 as the answer, the entry reads "3 0 _" after two keys: typed digits, then a mark
    // for the open place.
    EXPECT_EQ(panel->m_entry->GetText(), Right().substr(0, 1) + " " + Right().substr(1, 1) + " _");
    // The last digit settles the question by itself; there is no key to confirm.
    Type(Right().substr(2));
    EXPECT_EQ(recorder.Opened(), std::vector<std::string>{"https://store.example/app"});
    EXPECT_FALSE(panel->IsOpen());
    // Taps after the panel closed take nothing.
    Type(Right());
    EXPECT_EQ(recorder.Opened().size(), 1u);
  }
}

TEST_F(ParentalGateTest, AWrongNumberStartsAGrowingWaitAndAnImmediateRetryIsRefused) {
  AddPanel();
  // Each pass of the loop adds one wrong answer with no right one between, so the waits grow from
  // pass to pass.
  const float expected[] = {5.f, 30.f, 60.f};
  for (float wait : expected) {
    gated.Open("https://store.example/app");
    Type(Wrong());
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FLOAT_EQ(panel->WaitLeft(), wait);
    // Asked again at once: the panel says to wait, shows no keys and takes no number.
    gated.Open("https://store.example/app");
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_NE(panel->m_prompt->GetText().find("try again"), std::string::npos);
    EXPECT_FALSE(panel->m_choices[1]->GetNode()->ActiveSelf());
    // Tries 000, 111 and so on up to 999 while the panel waits, then the answer itself. None may
    // let the link out or count as a further wrong answer, or the next wait would be longer than
    // expected.
    for (int digit = 0; digit < 10; ++digit) Type(std::string(3, static_cast<char>('0' + digit)));
    Type(Right());
    EXPECT_TRUE(recorder.Opened().empty());
    Tap(panel->m_close);
    // Closing the panel does not end the wait. For the first one, 4 s leave it running, and
    // another 1.5 s bring the total to 5.5 s, past its end.
    Wait(wait - 1.f);
    EXPECT_TRUE(panel->IsWaiting());
    Wait(1.5f);
    EXPECT_FALSE(panel->IsWaiting());
  }
  // After the wait a question comes again; a right number opens and ends the growth.
  gated.Open("https://store.example/app");
  EXPECT_TRUE(panel->m_choices[1]->GetNode()->ActiveSelf());
  Type(Right());
  EXPECT_EQ(recorder.Opened().size(), 1u);
  gated.Open("https://store.example/app");
  Type(Wrong());
  // This would be the fourth wrong answer, with a wait of 120 s, had the right one not set the
  // count back.
  EXPECT_FLOAT_EQ(panel->WaitLeft(), 5.f);
}

// After the first wait of 5 s, the second is 30 s and each further one doubles: the seventh is 30
// times 32, or 960 s. The eighth would be 1920 s and is held at 1800 s, and a count of 1000 must
// give the same bound instead of overflowing.
TEST(ParentalGateWait, GrowsAndStaysBounded) {
  const std::pair<int, float> cases[] = {{0, 0.f},   {1, 5.f},   {2, 30.f},   {3, 60.f},
                                         {4, 120.f}, {7, 960.f}, {8, 1800.f}, {1000, 1800.f}};
  for (const auto& [wrong, seconds] : cases)
    EXPECT_FLOAT_EQ(ParentalGatePanel::WaitAfter(wrong), seconds) << wrong;
}

TEST_F(ParentalGateTest, ClosingDropsTheLinkAndANewLinkReplacesAnOpenQuestion) {
  AddPanel();
  gated.Open("https://a.example");
  Tap(panel->m_close);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_TRUE(recorder.Opened().empty());
  EXPECT_FALSE(panel->IsWaiting());  // closing is no wrong answer

  gated.Open("https://a.example");
  Type(Right().substr(0, 1));
  // The second link starts a fresh entry. If the earlier digit stayed, the number would be full
  // after two more keys and judged wrong.
  gated.Open("https://b.example");
  Type(Right());  // the digit typed for the first question does not count
  EXPECT_EQ(recorder.Opened(), std::vector<std::string>{"https://b.example"});
}

// The number of possible entries is the key count raised to the digit count. 10 keys with 3 digits
// give 1000 and 4 keys with 5 digits give 1024, which pass; 10 with 2 give 100 and 4 with 3 give
// 64, which are refused. More than ten keys, no keys, a negative digit count and seven digits are
// refused as well.
TEST(ParentalGateSettings, ThoseChanceCouldPassOrThatCannotBeDrawnAreReported) {
  struct Case {
    std::size_t keys;
    std::int32_t digits;
    bool sound;
  };
  const Case cases[] = {{10, 3, true}, {10, 6, true}, {4, 5, true},   {10, 2, false},
                        {4, 3, false}, {4, 1, false}, {21, 3, false}, {11, 3, false},
                        {1, 9, false}, {0, 3, false}, {10, 7, false}, {10, -1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(ParentalGatePanel::SettingsProblem(c.keys, c.digits).empty(), c.sound)
        << c.keys << " keys, " << c.digits << " digits";
}

TEST_F(ParentalGateTest, ImpossibleSettingsDropTheLinkAtOnceInsteadOfHanging) {
  AddPanel(21, 3);
  Platform::LogCapture log;
  // Open still returns true because the gate took the link, but the panel drops it without
  // opening. The log capture starts after AddPanel, so the one error counted comes from this call.
  EXPECT_TRUE(gated.Open("https://store.example/app"));
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);
  Type("111");
  EXPECT_TRUE(recorder.Opened().empty());
}

// Tens and units are joined by a hyphen, and no "and" follows the hundreds. From 1000000 on the
// words give way to digits; the longest number the settings allow has six digits, so it stays
// below that.
TEST(NumberInWords, NamesEveryNumberTheGateAsks) {
  const std::pair<int, const char*> cases[] = {{0, "zero"},
                                               {13, "thirteen"},
                                               {40, "forty"},
                                               {47, "forty-seven"},
                                               {100, "one hundred"},
                                               {305, "three hundred five"},
                                               {999, "nine hundred ninety-nine"},
                                               {1000, "one thousand"},
                                               {12345, "twelve thousand three hundred forty-five"},
                                               {1000000, "1000000"}};
  for (const auto& [n, words] : cases) EXPECT_EQ(NumberInWords(n), words);
}

}  // namespace
}  // namespace Halvane::Periphery

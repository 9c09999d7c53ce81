#include <gtest/gtest.h>

#include <algorithm>

#include "periphery/parental_gate_panel.h"
#include "platform/links.h"
#include "platform/log.h"
#include "platform/ui_components.h"
#include "platform/world.h"

namespace Halvane::Periphery {
namespace {

class ParentalGateTest : public ::testing::Test {
 protected:
  ParentalGateTest()
      : gated(recorder), world(Platform::Services{nullptr, nullptr, &gated, nullptr}) {}

  void AddPanel() {
    Platform::Node* node = world.CreateRoot("Gate");
    panel = node->AddComponent<ParentalGatePanel>();
    panel->m_prompt = node->CreateChild("Prompt")->AddComponent<Platform::Text>();
    for (int i = 0; i < 4; ++i) {
      Platform::Node* choice = node->CreateChild("Choice" + std::to_string(i));
      panel->m_choices.push_back(choice->AddComponent<Platform::Button>());
      choice->CreateChild("Label")->AddComponent<Platform::Text>();
    }
    panel->m_close = node->CreateChild("Close")->AddComponent<Platform::Button>();
    panel->InitSystem();
  }
  void Tap(Platform::Button* button) {
    button->OnPointerEvent(Platform::PointerEventKind::Click, Platform::PointerEventData{});
  }
  std::string Label(std::size_t i) const {
    return panel->m_choices[i]->GetNode()->Find("Label")->GetComponent<Platform::Text>()->GetText();
  }
  std::size_t ChoiceOf(int number) const {
    for (std::size_t i = 0; i < 4; ++i)
      if (Label(i) == std::to_string(number)) return i;
    return 99;
  }

  Platform::RecordingUrlOpener recorder;
  Platform::GatedUrlOpener gated;
  Platform::World world;
  ParentalGatePanel* panel = nullptr;
};

TEST_F(ParentalGateTest, IsOnByDefaultAndRefusesLinksWhenNoGateCanBeShown) {
  Platform::LogCapture log;
  EXPECT_TRUE(gated.GateEnabled());
  EXPECT_FALSE(gated.Open("https://store.example/app"));
  EXPECT_TRUE(recorder.Opened().empty());
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);
  // Switched off, links pass straight through.
  gated.SetGateEnabled(false);
  EXPECT_TRUE(gated.Open("https://store.example/app"));
  EXPECT_EQ(recorder.Opened(), std::vector<std::string>{"https://store.example/app"});
}

TEST_F(ParentalGateTest, OnlyTheWrittenNumberLetsTheLinkOut) {
  AddPanel();
  EXPECT_EQ(gated.Gate(), panel);
  EXPECT_FALSE(panel->IsOpen());
  for (int round = 0; round < 20; ++round) {
    recorder.Clear();
    ASSERT_TRUE(gated.Open("https://store.example/app"));
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_TRUE(recorder.Opened().empty());
    // The number is written in words only, and its digits are one of four distinct choices.
    const std::string prompt = panel->m_prompt->GetText();
    EXPECT_NE(prompt.find(NumberInWords(panel->Answer())), std::string::npos) << prompt;
    EXPECT_EQ(
        std::find_if(prompt.begin(), prompt.end(), [](char c) { return c >= '0' && c <= '9'; }),
        prompt.end());
    std::vector<std::string> labels{Label(0), Label(1), Label(2), Label(3)};
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(std::unique(labels.begin(), labels.end()), labels.end());
    const std::size_t right = ChoiceOf(panel->Answer());
    ASSERT_LT(right, 4u);
    if (round % 2 == 0) {
      Tap(panel->m_choices[right]);
      EXPECT_EQ(recorder.Opened(), std::vector<std::string>{"https://store.example/app"});
    } else {
      Tap(panel->m_choices[(right + 1) % 4]);
      EXPECT_TRUE(recorder.Opened().empty());
    }
    EXPECT_FALSE(panel->IsOpen());
    // Taps after the panel closed take nothing.
    Tap(panel->m_choices[right]);
    EXPECT_LE(recorder.Opened().size(), 1u);
  }
}

TEST_F(ParentalGateTest, ClosingDropsTheLinkAndANewLinkReplacesAnOpenQuestion) {
  AddPanel();
  gated.Open("https://a.example");
  Tap(panel->m_close);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_TRUE(recorder.Opened().empty());

  gated.Open("https://a.example");
  gated.Open("https://b.example");
  Tap(panel->m_choices[ChoiceOf(panel->Answer())]);
  EXPECT_EQ(recorder.Opened(), std::vector<std::string>{"https://b.example"});
}

}  // namespace
}  // namespace Halvane::Periphery

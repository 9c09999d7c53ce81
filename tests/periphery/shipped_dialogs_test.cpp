// The periphery's templates as the game ships them, running together under one engine root.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

#include "periphery/cross_promo_manager.h"
#include "periphery/parental_gate_panel.h"
#include "periphery/privacy_policy.h"
#include "periphery/rate_game.h"
#include "periphery_fixture.h"
#include "platform/files.h"

namespace Halvane::Periphery {
namespace {

// Reads one template from the game's content folder. A file that cannot be read gives an empty
// string here, so the trouble shows only when the program is started with it.
std::string Shipped(const std::string& name) {
  return Platform::Files::ReadText(std::string(QUILLFERN_CONTENT_DIR) + "/templates/periphery/" +
                                   name + ".json")
      .value_or("");
}

// A one-scene program with the persisters, the pretend system and the named shipped
// periphery templates.
std::vector<std::pair<std::string, std::string>> ShippedContent(
    std::initializer_list<const char*> periphery) {
  // The persisters node takes its children from the template "periphery/persisters", so callers
  // have to include "persisters" in their list. The switch m_PPTOSActive is on, which lets the
  // consent panel appear.
  std::vector<std::pair<std::string, std::string>> content{
      {"build.json", R"({"scenes": ["Boot"]})"},
      {"templates/systems/persisters.json",
       R"({"name": "GamePersisters", "components": [{"type": "GamePersisters"}],
          "children": [{"template": "periphery/persisters"}]})"},
      {"templates/systems/ptd.json",
       R"({"name": "Ptd", "components": [{"type": "PtdSystem", "m_PPTOSActive": true}]})"}};
  // Each text keeps its place below templates/, so the name "periphery/rate" in the list of
  // systems leads to the shipped rate.json.
  for (const char* name : periphery)
    content.emplace_back(std::string("templates/periphery/") + name + ".json", Shipped(name));
  return content;
}

TEST(ShippedDialogs, ConsentAndRatingWorkFromTheShippedTemplates) {
  TestSupport::TempFolder data;
  const auto content =
      ShippedContent({"persisters", "parentalgate", "crosspromo", "rate", "privacy"});
  // "periphery/persisters" is part of the content but not of this list, because it comes in as a
  // child of "systems/persisters".
  PeripheryTest::ProgramRun run(data.File("data"), content,
                                R"("systems/persisters", "systems/ptd", "periphery/parentalgate",
                                   "periphery/crosspromo", "periphery/rate", "periphery/privacy")");
  ASSERT_TRUE(run.started);
  Platform::Node* root = Core::HalvaneEngine::Instance()->GetNode();
  // The gate and the promotion's banner must start hidden, or they would lie over the dialogs
  // tested below.
  EXPECT_FALSE(root->Find("ParentalGate")->ActiveSelf());
  EXPECT_FALSE(root->Find("CrossPromo/Banner")->ActiveSelf());

  // Consent: fades in after its delay, then the accept button's relay takes the answer.
  auto* privacy = run.System<PrivacyPolicy::PrivacyPolicyManager>();
  // The delay and the fade come from the shipped template, and 100 frames have to cover both. An
  // unlocked manager shows that the panel has finished opening and takes taps.
  run.world.Frames(100);
  EXPECT_FALSE(privacy->IsLocked());
  Platform::Node* accept = root->Find("PrivacyPolicy/Content/Panel/Accept");
  auto* relay = accept->GetComponent<Platform::InputRelay>();
  // Goes through the relay as a finger would: pressing shrinks the button to 0.95, and only the
  // click that follows gives the answer.
  relay->OnPointerEvent(Platform::PointerEventKind::PointerDown, {});
  EXPECT_EQ(accept->Rect().LocalScale(), Platform::Vec3(0.95f, 0.95f, 1.f));
  relay->OnPointerEvent(Platform::PointerEventKind::Click, {});
  // No frame has run since the click, so the answer must have been written within the click itself
  // and not at the end of the fade.
  EXPECT_EQ(Platform::Files::ReadText(data.File("data/privacypolicy.txt")),
            std::string(R"({"m_firstStart":false})"));
  run.world.Frames(40);
  EXPECT_FALSE(root->Find("PrivacyPolicy")->ActiveSelf());

  // Rating: shown on request, answered by its buttons after their press bounce.
  auto* rate = run.System<RateGameSystem::RateGameManager>();
  rate->Show(false);
  EXPECT_TRUE(root->Find("RateGame/View")->ActiveSelf());
  // The rating buttons are Button components, so the fixture's Click reaches them directly. The 20
  // frames let the press bounce end, since the answer waits for it.
  run.Click(root->Find("RateGame/View/Panel/No"));
  run.world.Frames(20);
  EXPECT_FALSE(root->Find("RateGame/View")->ActiveSelf());
  EXPECT_TRUE(rate->IsStopShowRate());
}

// Opens the policy and the terms from the shipped panel and expects them on a page inside the
// game. The page is one node that both buttons use, so the second round also proves that its text
// is replaced.
TEST(ShippedDialogs, WithoutAddressesThePolicyAndTermsShowTheShippedTextsInTheGame) {
  TestSupport::TempFolder data;
  auto content = ShippedContent({"persisters", "parentalgate", "privacy"});
  std::map<std::string, std::string> texts;
  for (const char* name : {"PrivacyPolicy", "TermsOfService"}) {
    texts[name] = Platform::Files::ReadText(std::string(QUILLFERN_CONTENT_DIR) + "/resources/" +
                                            name + ".txt")
                      .value_or("");
    // An empty text would make the comparison with the page below pass without showing anything,
    // so a missing resource stops the test here.
    ASSERT_FALSE(texts[name].empty()) << name;
    content.emplace_back(std::string("resources/") + name + ".txt", texts[name]);
  }
  PeripheryTest::ProgramRun run(
      data.File("data"), content,
      R"("systems/persisters", "systems/ptd", "periphery/parentalgate", "periphery/privacy")");
  ASSERT_TRUE(run.started);
  run.world.Frames(100);
  Platform::Node* root = Core::HalvaneEngine::Instance()->GetNode();
  Platform::Node* pageNode = root->Find("PrivacyPolicy/Content/Page");
  auto* page = pageNode->GetComponent<PrivacyPolicy::PolicyPage>();
  EXPECT_FALSE(page->IsOpen());
  // Pairs the name of the button's node in the panel with the name of the text resource it must
  // open.
  const std::pair<const char*, const char*> buttons[] = {{"Policy", "PrivacyPolicy"},
                                                         {"Terms", "TermsOfService"}};
  for (const auto& [button, text] : buttons) {
    SCOPED_TRACE(button);
    root->Find(std::string("PrivacyPolicy/Content/Panel/") + button)
        ->GetComponent<Platform::InputRelay>()
        ->OnPointerEvent(Platform::PointerEventKind::Click, {});
    ASSERT_TRUE(page->IsOpen());
    EXPECT_EQ(page->m_text->GetText(), texts[text]);
    // A long text scrolls under the finger, no further than its end and its start.
    EXPECT_GT(page->ScrollRange(), 0.f);
    // Dragging up by far more than any text is long must stop exactly at ScrollRange, a drag of 30
    // back has to move away from that end, and a huge drag down must stop at 0. The order matters,
    // as each step starts where the one before stopped.
    Platform::PointerEventData drag;
    drag.delta = {0.f, 100000.f};
    page->OnPointerEvent(Platform::PointerEventKind::Drag, drag);
    EXPECT_FLOAT_EQ(page->Scrolled(), page->ScrollRange());
    drag.delta = {0.f, -30.f};
    page->OnPointerEvent(Platform::PointerEventKind::Drag, drag);
    EXPECT_LT(page->Scrolled(), page->ScrollRange());
    drag.delta = {0.f, -100000.f};
    page->OnPointerEvent(Platform::PointerEventKind::Drag, drag);
    EXPECT_FLOAT_EQ(page->Scrolled(), 0.f);
    // The page has to be closed before the next button, so that IsOpen in the next round tells of
    // that click and not of this one.
    run.Click(pageNode->Find("Close"));
    EXPECT_FALSE(page->IsOpen());
  }
  // Nothing left the game, and no grown-up was asked.
  EXPECT_TRUE(run.world.Links().Opened().empty());
  // The gate would stand before a link that leaves the game, and here no link is opened.
  EXPECT_FALSE(root->Find("ParentalGate")->ActiveSelf());
}

}  // namespace
}  // namespace Halvane::Periphery

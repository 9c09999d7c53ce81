// The periphery's templates as the game ships them, running together under one engine root.
#include <gtest/gtest.h>

#include "periphery/cross_promo_manager.h"
#include "periphery/parental_gate_panel.h"
#include "periphery/privacy_policy.h"
#include "periphery/rate_game.h"
#include "periphery_fixture.h"
#include "platform/files.h"

namespace Halvane::Periphery {
namespace {

std::string Shipped(const std::string& name) {
  return Platform::Files::ReadText(std::string(QUILLFERN_CONTENT_DIR) + "/templates/periphery/" +
                                   name + ".json")
      .value_or("");
}

TEST(ShippedDialogs, ConsentAndRatingWorkFromTheShippedTemplates) {
  TestSupport::TempFolder data;
  std::vector<std::pair<std::string, std::string>> content{
      {"build.json", R"({"scenes": ["Boot"]})"},
      {"templates/systems/persisters.json",
       R"({"name": "GamePersisters", "components": [{"type": "GamePersisters"}],
          "children": [{"template": "periphery/persisters"}]})"},
      {"templates/systems/ptd.json",
       R"({"name": "Ptd", "components": [{"type": "PtdSystem", "m_PPTOSActive": true}]})"}};
  for (const char* name : {"persisters", "parentalgate", "crosspromo", "rate", "privacy"})
    content.emplace_back(std::string("templates/periphery/") + name + ".json", Shipped(name));
  PeripheryTest::ProgramRun run(data.File("data"), content,
                                R"("systems/persisters", "systems/ptd", "periphery/parentalgate",
                                   "periphery/crosspromo", "periphery/rate", "periphery/privacy")");
  ASSERT_TRUE(run.started);
  Platform::Node* root = Core::HalvaneEngine::Instance()->GetNode();
  EXPECT_FALSE(root->Find("ParentalGate")->ActiveSelf());
  EXPECT_FALSE(root->Find("CrossPromo/Banner")->ActiveSelf());

  // Consent: fades in after its delay, then the accept button's relay takes the answer.
  auto* privacy = run.System<PrivacyPolicy::PrivacyPolicyManager>();
  run.world.Frames(100);
  EXPECT_FALSE(privacy->IsLocked());
  Platform::Node* accept = root->Find("PrivacyPolicy/Content/Panel/Accept");
  auto* relay = accept->GetComponent<Platform::InputRelay>();
  relay->OnPointerEvent(Platform::PointerEventKind::PointerDown, {});
  EXPECT_EQ(accept->Rect().LocalScale(), Platform::Vec3(0.95f, 0.95f, 1.f));
  relay->OnPointerEvent(Platform::PointerEventKind::Click, {});
  EXPECT_EQ(Platform::Files::ReadText(data.File("data/privacypolicy.txt")),
            std::string(R"({"m_firstStart":false})"));
  run.world.Frames(40);
  EXPECT_FALSE(root->Find("PrivacyPolicy")->ActiveSelf());

  // Rating: shown on request, answered by its buttons after their press bounce.
  auto* rate = run.System<RateGameSystem::RateGameManager>();
  rate->Show(false);
  EXPECT_TRUE(root->Find("RateGame/View")->ActiveSelf());
  run.Click(root->Find("RateGame/View/Panel/No"));
  run.world.Frames(20);
  EXPECT_FALSE(root->Find("RateGame/View")->ActiveSelf());
  EXPECT_TRUE(rate->IsStopShowRate());
}

}  // namespace
}  // namespace Halvane::Periphery

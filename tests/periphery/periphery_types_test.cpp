/*
 * Checks that the periphery's component types can be created by name from a registry and that a
 * cloned node tree carries their configuration along. The one test first asks the registry for
 * each name, then builds a small tree by hand, clones it through the same registry and compares
 * the copy with what was set. Plain values must arrive equal, while pointers to nodes and
 * components must lead to their counterparts inside the copy and not back into the source tree.
 */
#include "periphery/periphery_types.h"

#include <gtest/gtest.h>

#include "periphery/cross_promo_manager.h"
#include "periphery/cross_promo_views.h"
#include "periphery/parental_gate_panel.h"
#include "periphery/privacy_policy.h"
#include "periphery/rate_game.h"
#include "platform/clone.h"
#include "platform/type_registry.h"
#include "platform/ui_components.h"

namespace Halvane::Periphery {
namespace {

TEST(PeripheryTypes, AreRegisteredAndTheirConfigurationFollowsACopy) {
  Platform::TypeRegistry registry;
  // The platform's types are needed as well, because the tree below also holds an Image, a
  // CanvasGroup and a Button.
  Platform::RegisterPlatformTypes(registry);
  RegisterPeripheryTypes(registry);
  for (const char* name :
       {"CrossPromoPersister", "CrossPromoManager", "CrossPromoBanner", "CrossPromoPopup",
        "BannerIcon", "PopupIcon", "RatePersister", "RateGameManager", "PrivacyPolicyPersister",
        "PrivacyPolicyManager", "ParentalGatePanel"})
    EXPECT_NE(registry.Create(name), nullptr) << name;

  Platform::Node root("Promo");
  auto* manager = root.AddComponent<CrossPromo::CrossPromoManager>();
  Platform::Node* bannerNode = root.CreateChild("Banner");
  auto* banner = bannerNode->AddComponent<CrossPromo::CrossPromoBanner>();
  Platform::Node* iconNode = bannerNode->CreateChild("Icon");
  auto* icon = iconNode->AddComponent<CrossPromo::BannerIcon>();
  icon->m_image = iconNode->AddComponent<Platform::Image>();
  // One reference names a component on the icon's node and this one the node itself, so both kinds
  // of pointer have to be redirected by the copy.
  icon->m_adText = iconNode;
  banner->m_icons = {icon};
  banner->m_position = CrossPromo::CrossPromoBanner::Position::left;
  manager->m_banner = banner;
  manager->m_isActive = true;
  manager->m_loadJsonInterval = 600;
  manager->m_indexScenePopup = {2, 4};
  auto* rate = root.AddComponent<RateGameSystem::RateGameManager>();
  rate->m_viewObj = bannerNode;
  rate->m_showCounter = 5;
  rate->m_rateGameUrlAmazon = "https://a.example";
  auto* privacy = root.AddComponent<PrivacyPolicy::PrivacyPolicyManager>();
  privacy->m_content = root.AddComponent<Platform::CanvasGroup>();
  privacy->m_appearDelay = 1.5f;
  auto* gate = root.AddComponent<ParentalGatePanel>();
  gate->m_choices = {iconNode->AddComponent<Platform::Button>()};

  std::string error;
  auto copy = Platform::CloneTree(root, registry, &error);
  ASSERT_NE(copy, nullptr) << error;
  // The expected targets are looked up in the copy. A pointer that still led into the source tree
  // would have the right type and equal contents, yet fail these comparisons.
  Platform::Node* copiedIcon = copy->Find("Banner/Icon");
  auto* m = copy->GetComponent<CrossPromo::CrossPromoManager>();
  EXPECT_EQ(m->m_banner, copy->Find("Banner")->GetComponent<CrossPromo::CrossPromoBanner>());
  EXPECT_TRUE(m->m_isActive);
  EXPECT_EQ(m->m_loadJsonInterval, 600);
  EXPECT_EQ(m->m_indexScenePopup, (std::vector<std::int32_t>{2, 4}));
  EXPECT_EQ(m->m_banner->m_position, CrossPromo::CrossPromoBanner::Position::left);
  ASSERT_EQ(m->m_banner->m_icons.size(), 1u);
  EXPECT_EQ(m->m_banner->m_icons[0], copiedIcon->GetComponent<CrossPromo::BannerIcon>());
  EXPECT_EQ(m->m_banner->m_icons[0]->m_image, copiedIcon->GetComponent<Platform::Image>());
  EXPECT_EQ(m->m_banner->m_icons[0]->m_adText, copiedIcon);
  auto* r = copy->GetComponent<RateGameSystem::RateGameManager>();
  EXPECT_EQ(r->m_viewObj, copy->Find("Banner"));
  EXPECT_EQ(r->m_showCounter, 5);
  EXPECT_EQ(r->m_rateGameUrlAmazon, "https://a.example");
  auto* p = copy->GetComponent<PrivacyPolicy::PrivacyPolicyManager>();
  EXPECT_EQ(p->m_content, copy->GetComponent<Platform::CanvasGroup>());
  EXPECT_FLOAT_EQ(p->m_appearDelay, 1.5f);
  // Pointers held in a vector are redirected one by one, just like single ones; the button lives
  // on the icon's node, so it is searched there.
  EXPECT_EQ(copy->GetComponent<ParentalGatePanel>()->m_choices,
            std::vector<Platform::Button*>{copiedIcon->GetComponent<Platform::Button>()});
}

}  // namespace
}  // namespace Halvane::Periphery

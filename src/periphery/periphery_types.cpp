/*
 * Enters the scripts of this folder in the type registry, so that they can be referred to by a
 * string.
 */
#include "periphery/periphery_types.h"

#include "periphery/cross_promo_manager.h"
#include "periphery/cross_promo_persister.h"
#include "periphery/cross_promo_views.h"
#include "periphery/parental_gate_panel.h"
#include "periphery/privacy_policy.h"
#include "periphery/rate_game.h"
#include "platform/type_registry.h"

namespace Halvane::Periphery {

// Each string repeats the class name without its namespace, but it is separate from the class:
// renaming a class does not change the string, and the two have to be kept in step by hand.
// PopupIcon adds nothing to CrossPromoIcon yet has its own entry, as BannerIcon does.
void RegisterPeripheryTypes(Platform::TypeRegistry& registry) {
  registry.Register<CrossPromo::CrossPromoPersister>("CrossPromoPersister");
  registry.Register<CrossPromo::CrossPromoManager>("CrossPromoManager");
  registry.Register<CrossPromo::CrossPromoBanner>("CrossPromoBanner");
  registry.Register<CrossPromo::CrossPromoPopup>("CrossPromoPopup");
  registry.Register<CrossPromo::BannerIcon>("BannerIcon");
  registry.Register<CrossPromo::PopupIcon>("PopupIcon");
  registry.Register<ParentalGatePanel>("ParentalGatePanel");
  registry.Register<PrivacyPolicy::PrivacyPolicyPersister>("PrivacyPolicyPersister");
  registry.Register<PrivacyPolicy::PrivacyPolicyManager>("PrivacyPolicyManager");
  registry.Register<PrivacyPolicy::PolicyPage>("PolicyPage");
  registry.Register<RateGameSystem::RatePersister>("RatePersister");
  registry.Register<RateGameSystem::RateGameManager>("RateGameManager");
}

}  // namespace Halvane::Periphery

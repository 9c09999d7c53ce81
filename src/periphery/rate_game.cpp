/*
 * Counts good moments in the persister, decides from them when the rating dialog may open, and
 * acts on the button pressed. StartSystem must run first: it finds the persister, fills the two
 * tween chainers and picks the store address. UpdateSystem then has to keep running, because it
 * moves the tweens on. Without a persister nothing is counted and the dialog stays shut.
 */
#include "periphery/rate_game.h"

#include <limits>

#include "audio/sfx_manager.h"
#include "periphery/system_lookups.h"
#include "pretend/ptd_system.h"

namespace RateGameSystem {

namespace {
constexpr const char* kWho = "rate game";
}

void RateGameManager::StartSystem(Halvane::Core::HalvaneEngine* engine) {
  using namespace Halvane::Periphery;
  m_system = FindPtdSystem(engine, kWho);
  m_sfxManager = FindSfxManager(engine, kWho);
  m_persister = FindPersister<RatePersister>(engine, kWho, "rate persister");
  for (Platform::Node* button : {m_buttonClose, m_buttonYes, m_buttonNo})
    if (button) m_buttonPressTweener.Add(button, true);
  if (m_viewObj) m_visibilityTweener.Add(m_viewObj, true);
  // Without a pretend system this falls back to the Android address.
  m_url = m_system && m_system->IsAmazon() ? m_rateGameUrlAmazon : m_rateGameUrlAndroid;
}

void RateGameManager::UpdateSystem(float dt) {
  m_buttonPressTweener.Update(dt);
  m_visibilityTweener.Update(dt);
}

void RateGameManager::AddCount() {
  // The count comes from a file; at its largest it stays there instead of wrapping.
  if (m_persister && m_persister->RateGameCount() < std::numeric_limits<std::int32_t>::max())
    m_persister->SetRateGameCount(m_persister->RateGameCount() + 1);
}

bool RateGameManager::IsExceedCounter() const {
  // With m_showCounter at 3, counts 0 to 2 give false and 3 gives true.
  return m_persister && m_persister->RateGameCount() >= m_showCounter;
}

bool RateGameManager::IsStopShowRate() const { return m_persister && m_persister->StopRateGame(); }

void RateGameManager::Show(bool checkCounter) {
  // A given answer blocks the dialog even when the caller skips the counter check.
  if (!m_persister || m_persister->StopRateGame()) return;
  if (checkCounter && m_persister->RateGameCount() < m_showCounter) return;
  // Starting again at zero means a dialog closed without an answer needs m_showCounter new moments
  // before a checked Show opens it.
  m_persister->SetRateGameCount(0);
  if (m_viewObj) m_viewObj->SetActive(true);
  // Without a store address there is nothing to rate on: no button leads nowhere.
  if (m_buttonYes) m_buttonYes->SetActive(!m_url.empty());
  m_visibilityTweener.PlayExistingTween("tw_show", {});
}

void RateGameManager::Hide() {
  if (m_viewObj) m_viewObj->SetActive(false);
  m_visibilityTweener.PlayExistingTween("tw_hide", {});
}

void RateGameManager::OnButtonPress(const std::string& buttonName) {
  if (m_sfxManager) m_sfxManager->PlaySound("pop", 1, 0.f, false, {});
  // The tween's name is built from the button's, so "ok" plays "onpressok". The lambda keeps its
  // own copy of the name because it runs after this call's argument may be gone.
  m_buttonPressTweener.PlayExistingTween("onpress" + buttonName, [this, buttonName] {
    Hide();
    // Any other button only hides the dialog, so the invitation can come back later.
    if (buttonName != "ok" && buttonName != "no") return;
    if (m_persister) m_persister->SetStopRateGame(true);
    if (buttonName == "ok") Halvane::Core::HalvaneEngine::OpenURLiOS(m_url);
  });
}

void RateGameManager::Actions(Platform::ActionList& list) {
  list.Add("OnButtonPress", std::function<void(const std::string&)>(
                                [this](const std::string& n) { OnButtonPress(n); }));
  list.Add("Hide", std::function<void()>([this] { Hide(); }));
}

void RateGameManager::Reflect(Platform::FieldVisitor& v) {
  v("m_viewObj", m_viewObj);
  v("m_buttonClose", m_buttonClose);
  v("m_buttonYes", m_buttonYes);
  v("m_buttonNo", m_buttonNo);
  v("m_showCounter", m_showCounter);
  v("m_checkCounterOnChangeScene", m_checkCounterOnChangeScene);
  v("m_rateGameUrlIOS", m_rateGameUrlIOS);
  v("m_rateGameUrlAndroid", m_rateGameUrlAndroid);
  v("m_rateGameUrlAmazon", m_rateGameUrlAmazon);
}

}  // namespace RateGameSystem

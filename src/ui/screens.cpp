#include "ui/screens.h"

#include "audio/audio_system.h"
#include "audio/sfx_manager.h"
#include "core/engine.h"
#include "platform/log.h"

namespace Halvane::UI {

void CScreen::Setup(Core::ISceneStarter* /*sceneStarter*/, IViewManager* viewManager) {
  m_viewManager = viewManager;
  // Collected before AddView, which walks Tweens() to set each one up.
  m_tweens = GetNode()->GetComponentsInChildren<Tween::ITween>(true);
  if (m_viewManager) m_viewManager->AddView(this, m_data.m_isDefault);
}

void CScreen::Reflect(Platform::FieldVisitor& v) { v("m_data", m_data); }

void ScreenNavigator::Setup(Core::ISceneStarter* sceneStarter, IViewManager* viewManager) {
  Core::HalvaneEngine* engine = sceneStarter ? sceneStarter->Engine() : nullptr;
  auto* audio = engine ? engine->GetSystem<Audio::AudioSystem>() : nullptr;
  m_sfxManager = audio ? audio->GetManager<Audio::SfxManager>() : nullptr;
  if (!m_sfxManager)
    Platform::Log::Error("screen navigator " + GetNode()->Path() +
                         ": no sound-effect manager, taps stay silent");
  m_viewManager = viewManager;
  m_tapHandler = std::make_unique<CGestureHandler>(*GetNode());
  m_tapHandler->SetTappable();
  m_tapHandler->OnTapListeners.Add(this, 0, [this](Platform::Vec2 pos) { OnTap(pos); });
  if (!m_listeners.empty() && m_viewManager) m_viewManager->AddViewListener(this);
}

void ScreenNavigator::OnTap(Platform::Vec2 /*pos*/) {
  if (!m_viewManager || !m_viewManager->SwitchView(m_data.m_viewId, m_data.m_flag)) return;
  if (m_sfxManager) m_sfxManager->PlaySound(m_data.m_sfx);
}

void ScreenNavigator::OnChangeVisibility(const std::string& viewId, ViewState state) {
  if (viewId != m_data.m_viewId) return;
  // The nodes follow the start of a transition: WillAppear already shows them and WillDisappear
  // already hides them, and the later Did states only repeat that.
  const bool shown = state == ViewState::WillAppear || state == ViewState::DidAppear;
  for (Platform::Node* node : m_listeners)
    if (node) node->SetActive(shown);
}

void ScreenNavigator::Reflect(Platform::FieldVisitor& v) {
  v("m_data", m_data);
  v("m_listeners", m_listeners);
}

void CScreenManager::InitSceneController(Core::ISceneStarter* sceneStarter) {
  // The configured fields are handed over here, so changing them afterwards does not reach this
  // view manager.
  m_viewManager = std::make_unique<CViewManager>(m_transitionType, m_isStackable, m_onShowTweenId,
                                                 m_onHideTweenId);
  m_viewManager->SetupViewComponents(sceneStarter, m_viewComponents);
}

void CScreenManager::UpdateSceneController(float dt) {
  if (m_viewManager) m_viewManager->UpdateViewManager(dt);
}

// False means that nothing was switched: the scene is not initialised, the id is unknown, the view
// already has that visibility, or a transition blocks the change.
bool CScreenManager::ShowScreen(const std::string& screenId, bool flag) {
  return m_viewManager && m_viewManager->SwitchView(screenId, flag);
}

void CScreenManager::AddScreenListener(IViewListener* listener) {
  // A listener passed before InitSceneController is dropped, not kept for later.
  if (m_viewManager) m_viewManager->AddViewListener(listener);
}

void CScreenManager::Reflect(Platform::FieldVisitor& v) {
  v("m_transitionType", m_transitionType);
  v("m_viewComponents", m_viewComponents);
  v("m_isStackable", m_isStackable);
  v("m_onShowTweenId", m_onShowTweenId);
  v("m_onHideTweenId", m_onHideTweenId);
}

}  // namespace Halvane::UI

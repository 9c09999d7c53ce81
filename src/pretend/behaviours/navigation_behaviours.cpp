/*
 * Turns matched events into a scene switch or into calls on the rate game counter, and runs a
 * separate link button. The event behaviours look up what they need once, in InitComponent, and
 * keep bare pointers that may be null. On an event the base class goes first, then the active
 * state is checked, then the configured entries are searched. The button builds its tap handler
 * and its pulse in Start and depends on Update to advance the pulse.
 */
#include "pretend/behaviours/navigation_behaviours.h"

#include "audio/sfx_manager.h"
#include "core/engine.h"
#include "core/scene_starter.h"
#include "platform/links.h"
#include "platform/log.h"
#include "pretend/behaviours/media_behaviours.h"
#include "pretend/controller_interfaces.h"
#include "tween/chainer.h"
#include "tween/kinds.h"
#include "ui/gesture_handler.h"

namespace Halvane::Pretend {

namespace {

// Null when the scene starter, the engine or the system is absent. The error is logged here, at
// init, and the callers then only test the pointer.
IRateGameCounter* FindRateGame(Core::ISceneStarter* sceneStarter, const Platform::Node& node) {
  Core::HalvaneEngine* engine = sceneStarter ? sceneStarter->Engine() : nullptr;
  IRateGameCounter* system = engine ? engine->GetSystem<IRateGameCounter>() : nullptr;
  if (!system)
    Platform::Log::Error("rate game behaviour on " + node.Path() + " finds no rate game manager");
  return system;
}

enum UrlButtonListener { kTap = 1 };

}  // namespace

// ---- PtdNavigatorScene ----

void PtdNavigatorScene::InitComponent(Core::ISceneStarter* sceneStarter,
                                      IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_gameController = gameController;
  m_sfxManager = EngineSfxManager();
}

bool PtdNavigatorScene::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  // The base handler runs before IsActive is read, so any change it makes to the active state
  // already counts for this event.
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  const NavigatorSceneEv* entry = FirstMatch(m_navSceneEvs, ev, scope);
  if (!entry) return false;
  if (m_sfxManager && !entry->m_sfxs.empty()) m_sfxManager->PlaySound(entry->m_sfxs);
  // A matched event is answered with true even when there is no game controller to switch the
  // scene.
  if (m_gameController) m_gameController->ToScene(entry->m_sceneId);
  return true;
}

void PtdNavigatorScene::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_navSceneEvs);
}

void PtdNavigatorScene::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_navSceneEvs", m_navSceneEvs);
}

// ---- PtdRateGameCounter ----

void PtdRateGameCounter::InitComponent(Core::ISceneStarter* sceneStarter,
                                       IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_system = FindRateGame(sceneStarter, *GetNode());
}

bool PtdRateGameCounter::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive() || !FirstMatch(m_onAddCount, ev, scope)) return false;
  if (m_system) {
    m_system->AddCount();
    // The counter is read after the add, so with a threshold of 5 the fifth matching event already
    // sends m_onExceedMaxEv. Later ones send it again for as long as IsExceedCounter stays true.
    if (m_system->IsExceedCounter()) BroadcastEvent(m_onExceedMaxEv);
  }
  return true;
}

void PtdRateGameCounter::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_onAddCount);
}

void PtdRateGameCounter::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_onAddCount", m_onAddCount);
  v("m_onExceedMaxEv", m_onExceedMaxEv);
}

// ---- PtdShowRateGame ----

void PtdShowRateGame::InitComponent(Core::ISceneStarter* sceneStarter,
                                    IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_system = FindRateGame(sceneStarter, *GetNode());
}

bool PtdShowRateGame::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive() || !FirstMatch(m_shouldShowRateGame, ev, scope)) return false;
  // The event counts as handled whether or not a manager was found, so the answer does not tell if
  // a dialog opened.
  if (m_system) m_system->Show(m_isCheckCounter);
  return true;
}

void PtdShowRateGame::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_shouldShowRateGame);
}

void PtdShowRateGame::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_shouldShowRateGame", m_shouldShowRateGame);
  v("m_isCheckCounter", m_isCheckCounter);
}

// ---- UrlButton ----

UrlButton::UrlButton() = default;
// Defined here, where the gesture and tween types are complete: the header only declares them, and
// unique_ptr needs the full type to delete its object.
UrlButton::~UrlButton() = default;

void UrlButton::Start() {
  m_tapHandler = std::make_unique<UI::CGestureHandler>(*GetNode());
  m_tapHandler->SetTappable();
  m_tapHandler->OnTapListeners.Add(this, kTap, [this](Platform::Vec2 pos) { OnTap(pos); });
  m_pulse = std::make_unique<Tween::CTweenScale>(
      GetNode(), Platform::Vec2{1.1f, 1.1f}, 1.f, Tween::LoopData(-1, Tween::Loop::Yoyo), 0.f,
      Tween::Easing::OutQuad, Tween::TargetType::LayoutRect);
  m_tweener = std::make_unique<Tween::CTweenChainer>();
  // The button keeps the tween in m_pulse and hands the chainer a bare pointer. The loop count of
  // -1 with Yoyo makes the scale swing to 1.1 and back without end.
  m_tweener->PlayOnly({m_pulse.get()}, nullptr);
}

void UrlButton::Update(float dt) {
  // The tweener exists only after Start, so an earlier tick does nothing.
  if (m_tweener) m_tweener->Update(dt);
}

void UrlButton::OnTap(Platform::Vec2) {
  // A children's app leaves only for web pages, whatever the content says.
  if (!Platform::IsWebLink(LinkAndroid)) {
    Platform::Log::Error("url button " + GetNode()->Path() + " opens no link \"" + LinkAndroid +
                         "\"");
    return;
  }
  Core::HalvaneEngine::OpenURLiOS(LinkAndroid);
}

void UrlButton::Reflect(Platform::FieldVisitor& v) {
  v("LinkAndroid", LinkAndroid);
  v("LinkIOS", LinkIOS);
}

}  // namespace Halvane::Pretend

/*
 * Turns taps on the map, the doors and the menu into scene changes. On the map, a tile's tap goes
 * to SelectAisle with the tile's own ids; the map records the choice on QGRSystem, then loads the
 * scene or explains why not. InitComponent has to run first, because it finds the system and gives
 * each tile its controller. The menu and the more-games button share the system's link and offer
 * nothing while it is empty. The two decorations at the end work on their own, from frame updates
 * and pointer events.
 */
#include "game/map_menu.h"

#include "audio/sfx_manager.h"
#include "core/engine.h"
#include "game/activity_kit.h"
#include "game/constants.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "tween/chainer.h"
#include "ui/alert.h"
#include "ui/gesture_handler.h"

namespace Quillfern::Supermarket {

namespace {
void LoadScene(const Platform::NodeScript& from, const std::string& scene) {
  if (Platform::World* world = from.GetWorld()) world->LoadScene(scene);
}
}  // namespace

// --- map aisle -------------------------------------------------------------------------------

QGRIncrementalMapAisle::QGRIncrementalMapAisle() = default;
QGRIncrementalMapAisle::~QGRIncrementalMapAisle() = default;

void QGRIncrementalMapAisle::Reflect(Platform::FieldVisitor& v) {
  v("m_sceneId", m_sceneId);
  v("m_aisleId", m_aisleId);
}

void QGRIncrementalMapAisle::InitMapAisle(QGRIncrementalMap* controller) {
  m_controller = controller;
  m_tapHandler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_tapHandler->SetTappable();
  m_tapHandler->OnTapListeners.Add(this, 0, [this](Platform::Vec2) {
    if (m_controller) m_controller->SelectAisle(m_sceneId, m_aisleId);
  });
}

void QGRIncrementalMapAisle::ShowShopped(bool shopped) {
  Platform::Node* tick = GetNode()->Find(kTickName);
  // With nothing to hide, no node is built. A tick built earlier is found again by its name, so
  // repeated calls don't stack up copies.
  if (!tick && !shopped) return;
  if (!tick) {
    // A tick in the tile's top right corner.
    tick = GetNode()->AddChild(std::make_unique<Platform::Node>(kTickName));
    Platform::LayoutRect& rect = tick->Rect();
    rect.SetAnchorMin({1.f, 1.f});
    rect.SetAnchorMax({1.f, 1.f});
    // With kTickSize 90 this moves the tick 27 units left and 27 down from the corner.
    rect.SetAnchoredPosition({-kTickSize * 0.3f, -kTickSize * 0.3f});
    rect.SetSizeDelta({kTickSize, kTickSize});
    auto* image = tick->AddComponent<Platform::Image>();
    // The tick lies over the tile; as a raycast target it would catch the taps meant for the
    // aisle.
    image->SetRaycastTarget(false);
    image->SetPreserveAspect(true);
    image->SetColor({1.f, 1.f, 1.f, 1.f});
    const Platform::World* world = GetWorld();
    if (world && world->GetServices().resources)
      image->SetSprite(world->GetServices().resources->GetSprite(kTickSprite));
  }
  tick->SetActive(shopped);
}

// --- door ------------------------------------------------------------------------------------

QGRDoor::QGRDoor() = default;
QGRDoor::~QGRDoor() = default;

void QGRDoor::Reflect(Platform::FieldVisitor& v) {
  v("m_sceneId", m_sceneId);
  v("m_voice", m_voice);
}

void QGRDoor::Start() {
  m_tapHandler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_tapHandler->SetTappable();
  m_tapHandler->OnTapListeners.Add(this, 0, [this](Platform::Vec2) { OnTapped(); });
}

// With a voice, the first tap only speaks and sets m_spoken, and the second falls through to Open;
// with no voice, the first tap opens at once.
void QGRDoor::OnTapped() {
  Halvane::Audio::SfxManager* sfx = GameSfx();
  if (m_opening) return;
  if (!m_spoken && !m_voice.empty()) {
    // The first tap says where the door goes.
    m_spoken = true;
    PlaySfxOnce(sfx, Constants::SfxPop);
    PlaySfxOnce(sfx, m_voice);
    return;
  }
  Open();
}

void QGRDoor::Open() {
  // Set before anything else, so that a further tap or the next Update can't leave the scene a
  // second time.
  m_opening = true;
  PlaySfxOnce(GameSfx(), Constants::SfxButton);
  LeaveScene(*GetNode(), m_sceneId);
}

void QGRDoor::Update(float) {
  // Heard to its end, it opens by itself.
  if (!m_spoken || m_opening) return;
  Halvane::Audio::SfxManager* sfx = GameSfx();
  // Without a sound manager the voice counts as finished, so the door still opens and doesn't wait
  // for a sound that can't end. A door with no voice never gets here, since m_spoken stays false.
  if (!sfx || !sfx->IsSoundPlaying(m_voice)) Open();
}

// --- map -------------------------------------------------------------------------------------

void QGRIncrementalMap::Reflect(Platform::FieldVisitor& v) { v("m_alert", m_alert); }

void QGRIncrementalMap::Actions(Platform::ActionList& list) {
  list.Add("SelectCashier", std::function<void()>([this] { SelectCashier(); }));
}

void QGRIncrementalMap::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                                      Halvane::Pretend::IGameController* gameController) {
  PtdComponentBase::InitComponent(sceneStarter, gameController);
  m_system = FindGameSystem(sceneStarter, *GetNode());
  m_sfxManager = m_system ? m_system->SfxManager() : nullptr;
  if (m_alert) m_alert->InitAlert();
  const Platform::World* world = GetWorld();
  m_data = IncrementalMapData(world ? world->ActiveSceneName() : std::string());
  m_aisles = GetNode()->GetComponentsInChildren<QGRIncrementalMapAisle>(true);
  m_data.AisleIds.assign(m_aisles.size(), std::string());
  for (std::size_t i = 0; i < m_aisles.size(); ++i) {
    m_aisles[i]->InitMapAisle(this);
    m_data.AisleIds[i] = m_aisles[i]->m_aisleId;
    m_aisles[i]->ShowShopped(m_system &&
                             m_system->GetCurrentGroceriesTotal(m_aisles[i]->m_aisleId) > 0);
  }
}

// Opens the aisle's scene while its cart total is below the limit: one item short of it still
// opens, exactly at it brings up the alert. An empty id is logged and dropped without a sound.
void QGRIncrementalMap::SelectAisle(const std::string& sceneId, const std::string& aisleId) {
  if (aisleId.empty()) {
    Platform::Log::Error("cant find aisle data in QGRSystem with id = " + aisleId);
    return;
  }
  if (m_system) {
    m_system->SetSelectedAisle(aisleId);
    if (m_system->GetCurrentGroceriesTotal(aisleId) < Constants::IncrementalMaxPerAisleItem) {
      // Handed over before LoadScene, so that the system already holds this map's scene name and
      // aisle ids when the next scene starts.
      m_system->SelectedIncrementalMap() = m_data;
      LoadScene(*this, sceneId);
    } else if (m_alert) {
      PlaySfxOnce(m_sfxManager, Constants::SfxVoiceLaneFull);
      m_alert->Show(true)
          .SetDescription("You already have " +
                          std::to_string(Constants::IncrementalMaxPerAisleItem) +
                          " items from this lane in your cart! Time for another lane!")
          .BindYes([this] { PlayButtonSound(); });
    }
  }
  PlayButtonSound();
}

void QGRIncrementalMap::SelectCashier() {
  PlayButtonSound();
  // Asks for a count over this map's aisle ids, not for the cart as a whole. A missing system is
  // treated like an empty cart.
  if (m_system && m_system->GetGroceriesCount(m_data.AisleIds) > 0) {
    LoadScene(*this, Constants::SceneCashier);
    return;
  }
  PlaySfxOnce(m_sfxManager, Constants::SfxVoiceCartEmpty);
  if (m_alert)
    m_alert->Show(true)
        .SetTitle("Empty cart!")
        .SetDescription(
            "Your cart is empty! Choose a lane and do some shopping before checking out!")
        .BindYes([this] { PlayButtonSound(); });
}

void QGRIncrementalMap::PlayButtonSound() { PlaySfxOnce(m_sfxManager, Constants::SfxPop); }

// --- lady ------------------------------------------------------------------------------------

void QGRLadyMap::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                               Halvane::Pretend::IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  QGRSystem* system = FindGameSystem(sceneStarter, *GetNode());
  if (!system) return;
  Halvane::Audio::SfxManager* sfx = system->SfxManager();
  // Read before the flag is set below, or every visit would look like a later one.
  const bool firstVisit = !system->HasEnteredMap;
  GetNode()->SetActive(firstVisit);
  if (firstVisit) {
    system->HasEnteredMap = true;
    PlaySfxOnce(sfx, Constants::SfxVoiceLetShop, ActivityKit::kVoiceDelay);
  } else {
    PlaySfxOnce(sfx, Constants::SfxVoiceMoreShop);
  }
}

// --- menu ------------------------------------------------------------------------------------

void QGRMenu::Reflect(Platform::FieldVisitor& v) {
  v("m_soundOffBtn", m_soundOffBtn);
  v("m_defaultPlayScene", m_defaultPlayScene);
  v("m_moreGamesBtn", m_moreGamesBtn);
}

void QGRMenu::Actions(Platform::ActionList& list) {
  list.Add("ToGame", std::function<void()>([this] { ToGame(); }));
  list.Add("ToggleSound", std::function<void()>([this] { ToggleSound(); }));
  list.Add("OnMoreGames1", std::function<void()>([this] { OnMoreGames1(); }));
  list.Add("PlayButtonSound", std::function<void()>([this] { PlayButtonSound(); }));
}

void QGRMenu::StartSceneController(Halvane::Core::ISceneStarter* sceneStarter) {
  m_system = FindGameSystem(sceneStarter, *GetNode());
  RenderSoundBtn();
  // A button that leads nowhere would only put up the grown-ups' check for nothing.
  if (m_moreGamesBtn) m_moreGamesBtn->SetActive(m_system && !m_system->MoreGamesLink().empty());
}

void QGRMenu::RenderSoundBtn() {
  // The node marks sound as off, so it shows when sound is off and also when there is no system to
  // ask.
  if (m_soundOffBtn) m_soundOffBtn->SetActive(!(m_system && m_system->IsSoundOn()));
}

void QGRMenu::ToggleSound() {
  if (m_system) m_system->SetIsSoundOn(!m_system->IsSoundOn());
  RenderSoundBtn();
}

void QGRMenu::PlayButtonSound() {
  if (m_system) PlaySfxOnce(m_system->SfxManager(), Constants::SfxButton);
}

void QGRMenu::ToGame() { LoadScene(*this, m_defaultPlayScene); }

void QGRMenu::OnMoreGames1() {
  if (m_system && !m_system->MoreGamesLink().empty())
    Halvane::Core::HalvaneEngine::OpenURLiOS(m_system->MoreGamesLink());
}

// --- more games ------------------------------------------------------------------------------

QGRMoreGames::QGRMoreGames() = default;
QGRMoreGames::~QGRMoreGames() = default;

void QGRMoreGames::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                                 Halvane::Pretend::IGameController* gameController) {
  PtdComponentBase::InitComponent(sceneStarter, gameController);
  m_system = FindGameSystem(sceneStarter, *GetNode());
  // The link is checked once, when the component is set up: without one the node is hidden and no
  // tap handler is made.
  if (!m_system || m_system->MoreGamesLink().empty()) {
    GetNode()->SetActive(false);
    return;
  }
  m_tapHandler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_tapHandler->SetTappable();
  m_tapHandler->OnTapListeners.Add(this, 0, [this](Platform::Vec2) {
    if (m_system) Halvane::Core::HalvaneEngine::OpenURLiOS(m_system->MoreGamesLink());
  });
}

}  // namespace Quillfern::Supermarket

namespace Quillfern::Pretend {

ButtonPressMenu::ButtonPressMenu() = default;
ButtonPressMenu::~ButtonPressMenu() = default;

void ButtonPressMenu::Start() {
  m_tweener = std::make_unique<Halvane::Tween::CTweenChainer>();
  m_tweener->Add(GetNode(), true);
}

void ButtonPressMenu::Update(float dt) {
  if (m_tweener) m_tweener->Update(dt);
}

void ButtonPressMenu::OnPointerEvent(Platform::PointerEventKind kind,
                                     const Platform::PointerEventData& data) {
  if (m_tweener && kind == Platform::PointerEventKind::PointerDown) {
    // Ends whatever still plays, so that a quick release doesn't leave the squeeze and the return
    // working on the button at once.
    m_tweener->Stop();
    m_tweener->PlayExistingTween("tw_scale_down", {});
  } else if (m_tweener && kind == Platform::PointerEventKind::PointerUp) {
    m_tweener->Stop();
    m_tweener->PlayExistingTween("tw_scale_normal", {});
  }
  // The squeeze is only a look: the button's own handler behind it still does the work.
  bool behind = false;
  // Components are walked in node order. With this one first, then a disabled receiver, then two
  // enabled ones, the first enabled one gets the event and the walk ends; receivers placed before
  // this one are passed over. Skipping itself also keeps the call from recursing without end.
  for (const auto& component : GetNode()->Components()) {
    if (component.get() == this) {
      behind = true;
      continue;
    }
    auto* next = dynamic_cast<Platform::PointerReceiver*>(component.get());
    if (behind && next && component->Enabled()) {
      next->OnPointerEvent(kind, data);
      return;
    }
  }
}

void ClipLooper::Reflect(Platform::FieldVisitor& v) {
  v("m_enabled", m_enabled);
  v("m_image", m_image);
  v("m_clips", m_clips);
  v("m_clipSpeed", m_clipSpeed);
  v("m_currentIndex", m_currentIndex);
}

void ClipLooper::Update(float dt) {
  if (!m_enabled || !IsActiveAndEnabled() || !m_image) return;
  const int count = static_cast<int>(m_clips.size());
  // One frame (or none) has nowhere to turn: hold it.
  if (count < 2) {
    if (count == 1) m_image->SetSprite(m_clips[0]);
    return;
  }
  m_timer += dt;
  if (m_timer < m_clipSpeed) return;
  // Starts from zero and drops any time over m_clipSpeed, so a long frame moves the loop by one
  // clip and doesn't skip ahead: at 0.08 s, an update of 0.2 s still makes one step.
  m_timer = 0.f;
  // The index is configurable, so it may lie outside the clips. With three clips an index of 7
  // becomes 0, and this same step then shows clip 1.
  if (m_currentIndex < 0 || m_currentIndex >= count) m_currentIndex = 0;
  int step = 1;
  // Turns at either end without showing the end clip twice. With three clips: at 2 going forwards,
  // m_reverse is set and the step is -1, giving 1; then 0; there m_reverse is cleared and the step
  // is +1, giving 1 again.
  if (m_reverse) {
    if (m_currentIndex == 0)
      m_reverse = false;
    else
      step = -1;
  } else if (m_currentIndex == count - 1) {
    m_reverse = true;
    step = -1;
  }
  m_currentIndex += step;
  m_image->SetSprite(m_clips[static_cast<std::size_t>(m_currentIndex)]);
}

}  // namespace Quillfern::Pretend

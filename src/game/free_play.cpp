/*
 * Watches over the groceries of the free-play shop. InitComponent gathers them once from below
 * m_items, and from then on UpdateComponent checks each one's position every frame. PutBack is the
 * shared way home, used both for a single stray grocery and for the whole room when the tidy
 * button is held long enough. Positions are compared in world units, while heights come in layout
 * units and are first multiplied by the canvas scale.
 */
#include "game/free_play.h"

#include "game/activity_kit.h"
#include "game/constants.h"
#include "game/game_system.h"
#include "platform/layout_rect.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/behaviours/clone_behaviours.h"
#include "pretend/behaviours/motion_behaviours.h"
#include "pretend/ptd_object.h"
#include "ui/gesture_handler.h"

namespace Quillfern::Supermarket {

namespace {
// Screen pixels a grocery may stick out past the screen's edges before it counts as lost.
constexpr float kRoomMargin = 40.f;

// Turns layout heights into world units: 200 high at scale 0.5 covers 100. A missing root or a
// scale of zero or less counts as 1, so sizes never collapse or flip.
float RootScale(Platform::Node& node) {
  const Platform::Node* root = Platform::CanvasRootOf(node);
  const float scale = root ? root->Rect().LocalScale().x : 1.f;
  return scale > 0.f ? scale : 1.f;
}
}  // namespace

QGRFreePlayRoom::QGRFreePlayRoom() = default;
QGRFreePlayRoom::~QGRFreePlayRoom() = default;

void QGRFreePlayRoom::Reflect(Platform::FieldVisitor& v) {
  PtdComponentBase::Reflect(v);
  v("m_items", m_items);
  v("m_floor", m_floor);
  v("m_tidyButton", m_tidyButton);
  v("m_tidyHoldTime", m_tidyHoldTime);
}

void QGRFreePlayRoom::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                                    Halvane::Pretend::IGameController* gameController) {
  PtdComponentBase::InitComponent(sceneStarter, gameController);
  m_sfxManager = ActivityKit::Sfx(sceneStarter, *GetNode());
  if (m_items) {
    for (auto* respawn :
         m_items->GetNode()->GetComponentsInChildren<Halvane::Pretend::PtdRespawnable>(true)) {
      // Gravity is optional. A grocery without it still gets the screen check in KeepInRoom but
      // skips the floor check.
      Thing thing{respawn, nullptr};
      if (respawn->Owner() && respawn->Owner()->ComponentSystem)
        thing.gravity =
            respawn->Owner()->ComponentSystem->GetComponent<Halvane::Pretend::PtdGravityable>();
      m_things.push_back(thing);
    }
  }
  if (m_tidyButton) {
    m_tidyHandler = std::make_unique<Halvane::UI::CGestureHandler>(*m_tidyButton->GetNode());
    m_tidyHandler->SetPressable();
    m_tidyHandler->OnStartPressListeners.Add(this, 0, [this] {
      m_held = 0.f;
      m_tidied = false;
    });
    m_tidyHandler->OnPressingListeners.Add(this, 1, [this](float dt) {
      m_held += dt;
      // m_held goes on growing while the press lasts, so m_tidied is what stops a second tidy;
      // only a new press clears both.
      if (m_tidied || m_held < m_tidyHoldTime) return;
      m_tidied = true;
      TidyUp();
    });
  }
}

void QGRFreePlayRoom::PutBack(const Thing& thing) {
  Halvane::Pretend::PtdObject* owner = thing.respawn->Owner();
  if (!owner || !owner->RootTransform) return;
  // Falling is switched off before the return, so the grocery stands still at its origin and does
  // not drop from there.
  if (thing.gravity) thing.gravity->SetShouldFall(false);
  thing.respawn->ReturnToOrigin(*owner, thing.respawn->ReturnPosition(), 1.f);
}

void QGRFreePlayRoom::TidyUp() {
  for (const Thing& thing : m_things) PutBack(thing);
  PlaySfxOnce(m_sfxManager, Constants::SfxRestock);
}

void QGRFreePlayRoom::KeepInRoom() {
  Platform::World* world = GetWorld();
  if (!world) return;
  const Platform::Vec2 screen = world->ScreenSize();
  for (const Thing& thing : m_things) {
    Halvane::Pretend::PtdObject* owner = thing.respawn->Owner();
    if (!owner || !owner->RootTransform || !owner->GetNode()->ActiveInHierarchy()) continue;
    const Platform::Vec2 at = owner->RootTransform->WorldPosition();
    // Tests the root's position, not its edges. On a screen 800 wide, x = 840 still counts as
    // inside and 841 is sent back.
    if (at.x < -kRoomMargin || at.x > screen.x + kRoomMargin || at.y < -kRoomMargin ||
        at.y > screen.y + kRoomMargin) {
      PutBack(thing);
      continue;
    }
    // Only a falling grocery is checked against the floor; one at rest or held without gravity may
    // be lower.
    if (!m_floor || !thing.gravity || !thing.gravity->ShouldFall()) continue;
    // Past the whole floor: it would fall for ever. Set it down on the floor's top, from where
    // it lands as usual.
    const float scale = RootScale(*m_floor->GetNode());
    const float floorBottom = m_floor->WorldPosition().y - m_floor->Height() * 0.5f * scale;
    if (at.y >= floorBottom) continue;
    const float floorTop = m_floor->WorldPosition().y + m_floor->Height() * 0.5f * scale;
    // Half its own height lifts the grocery so that it stands on the floor and not in it. With the
    // floor's top at 140 and a height of 50 at scale 1, it is placed at 165; x is kept.
    const float half = owner->RootTransform->Height() * 0.5f * RootScale(*owner->GetNode());
    owner->RootTransform->SetWorldPosition({at.x, floorTop + half});
  }
}

void QGRFreePlayRoom::UpdateComponent(float dt) {
  // The handler exists only when a tidy button is set. It goes first, so groceries put back by a
  // tidy in this call are checked in the same frame.
  if (m_tidyHandler) m_tidyHandler->UpdateHandler(dt);
  KeepInRoom();
}

}  // namespace Quillfern::Supermarket

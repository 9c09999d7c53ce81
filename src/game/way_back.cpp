/*
 * Leaves a scene by a tap or the Escape key. Start picks one of two ways: a PtdTappable already on
 * the node does the leaving, or a tap handler made here leads to m_sceneId. Update sends Escape
 * through the same GoBack when the node can be reached, and otherwise to the first alert found.
 */
#include "game/way_back.h"

#include "game/constants.h"
#include "game/game_system.h"
#include "platform/input.h"
#include "platform/layout_rect.h"
#include "platform/log.h"
#include "platform/world.h"
#include "pretend/behaviours/tap_behaviours.h"
#include "ui/alert.h"
#include "ui/gesture_handler.h"

namespace Quillfern::Supermarket {

QGRWayBack::QGRWayBack() = default;
QGRWayBack::~QGRWayBack() = default;

void QGRWayBack::Reflect(Platform::FieldVisitor& v) { v("m_sceneId", m_sceneId); }

void QGRWayBack::Start() {
  m_tappable = GetNode()->GetComponent<Halvane::Pretend::PtdTappable>();
  if (m_tappable) return;
  if (m_sceneId.empty()) Platform::Log::Error(GetNode()->Path() + ": a way back to nowhere");
  m_tapHandler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_tapHandler->SetTappable();
  m_tapHandler->OnTapListeners.Add(this, 0, [this](Platform::Vec2) { GoBack(); });
}

void QGRWayBack::Update(float) {
  Platform::World* world = GetWorld();
  if (!world || !world->GetInput().KeyWentDown(Platform::Key::Escape)) return;
  if (IsReachable()) {
    GoBack();
    return;
  }
  // Under a message of the scene: "back" answers it, as its yes button would.
  for (auto* alert : world->FindAll<Halvane::UI::UIAlert>(false)) {
    alert->OnYes();
    return;
  }
}

// Asks the input which node would receive a touch at this position, so a node covered by another
// does not count as reachable.
bool QGRWayBack::IsReachable() const {
  Platform::World* world = GetWorld();
  if (!world || !GetNode()->ActiveInHierarchy()) return false;
  Platform::Node* receiver = world->GetInput().ReceiverAt(GetNode()->Rect().WorldPosition());
  return receiver == GetNode();
}

void QGRWayBack::GoBack() {
  // One way out per scene: a second press while the load is pending does nothing.
  if (m_gone) return;
  if (m_tappable) {
    if (!m_tappable->IsTappable()) return;
    // Set only once the tappable accepts taps, so a refused press leaves the way open for a later
    // one.
    m_gone = true;
    m_tappable->OnTap(GetNode()->Rect().WorldPosition());
    return;
  }
  if (m_sceneId.empty()) return;
  m_gone = true;
  PlaySfxOnce(GameSfx(), Constants::SfxButton);
  LeaveScene(*GetNode(), m_sceneId);
}

}  // namespace Quillfern::Supermarket

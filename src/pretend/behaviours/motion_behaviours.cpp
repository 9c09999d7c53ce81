/*
 * Moves and orders pretend objects by changing their layout rects. The gravity behaviour carries
 * one speed and one target height through fall, landing, bounce and push up from the bottom edge:
 * the landing decision sets them, and HasGrounded then plays them out tick by tick. It moves the
 * owner's root rect, while contact with a ground is tested on an area that may be a different one.
 * Children on a path get one unit each, which steps a pathway and copies its position to the
 * child.
 */
#include "pretend/behaviours/motion_behaviours.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/node.h"
#include "pretend/ptd_object.h"
#include "util/layout_ext.h"

namespace Halvane::Pretend {

namespace {

using Ext = LayoutRectExtensions;

void SetY(Platform::LayoutRect& rt, float y) {
  rt.SetAnchoredPosition({rt.AnchoredPosition().x, y});
}

}  // namespace

// ---- PtdGravityable ----

void PtdGravityable::InitComponent(Core::ISceneStarter*, IGameController*) {
  m_groundArea = GroundedArea();
  if (m_useOtherArea) {
    if (Platform::LayoutRect* generated = m_otherArea.Generate().m_area) {
      m_groundArea = generated;
    } else {
      Platform::Log::Error("gravityable on " + GetNode()->Path() + " lands with its whole object");
    }
  }
  m_speed = m_initialSpeed;
}

Platform::LayoutRect* PtdGravityable::GroundedArea() const {
  return Owner() ? Owner()->RootTransform : nullptr;
}

Platform::CenterRect PtdGravityable::GroundBound() const {
  return m_groundArea ? Ext::RectAgainstRoot(*m_groundArea) : Platform::CenterRect{};
}

void PtdGravityable::SetShouldFall(bool fall) {
  m_shouldFall = fall;
  // Starting a fall leaves the speed as it is; ending one puts it back to 120, so that the next
  // fall does not inherit it.
  if (fall) return;
  m_speed = m_initialSpeed;
  m_beganLanded = false;
}

void PtdGravityable::SetBeganLanded(bool landed) {
  m_beganLanded = landed;
  Platform::LayoutRect* root = GroundedArea();
  if (!root) return;
  const float y = Ext::Y(*root);
  if (Ext::IsOutOfHeight(*root, {0.f, -m_minDistanceFromBottom})) {
    // Below the screen's bottom edge: rise until the bottom sits just above it.
    m_shouldBounce = true;
    m_posY = Ext::AnchoredPosFromRoot(*root, {0.f, -1.f}, {0.f, m_minDistanceFromBottom}).y;
    // Negative speed is upwards. The push grows with the depth but is at least 500: 100 units
    // below the target gives -700, 20 units gives -500 rather than -140.
    m_speed = std::min(-7.f * (m_posY - y), -m_minSpeedToPushUp);
  } else if (landed && m_speed >= m_minSpeedToBounce) {
    // A third of the landing speed goes back up, 1200 becoming -400, and m_posY keeps the height
    // where the bounce ends.
    m_shouldBounce = true;
    m_speed = -m_speed / 3.f;
    m_posY = y;
  } else {
    m_shouldBounce = false;
  }
}

void PtdGravityable::OnFalling(float dt) {
  Platform::LayoutRect* root = GroundedArea();
  if (!root) return;
  // Gravity is added before the move: from 120, with a dt of 0.02, the first tick falls at 180,
  // which is 3.6 units.
  m_speed += m_gravitySpeed;
  SetY(*root, Ext::Y(*root) - m_speed * dt);
}

bool PtdGravityable::HasGrounded(float dt) {
  Platform::LayoutRect* root = GroundedArea();
  if (!root) return true;
  const bool wasBouncing = m_shouldBounce;
  if (m_shouldBounce) {
    m_speed += m_gravitySpeed;
    float y = Ext::Y(*root) - m_speed * dt;
    // The bounce ends only on the way down. A push from the bottom edge starts under m_posY, and
    // without the speed test it would jump there on its first tick.
    if (m_speed > 0.f && y <= m_posY) {
      y = m_posY;
      m_speed = 0.f;
      m_shouldBounce = false;
    }
    SetY(*root, y);
  }
  if (Ext::IsOutOfWidth(*root)) {
    const float x = Ext::X(*root);
    Ext::SetX(*root, x + (x <= 0.f ? 1.f : -1.f) * m_backSpeed * dt);
    return false;
  }
  // The flag was read before the step, so the tick that ends a bounce still answers false.
  return !wasBouncing;
}

bool PtdGravityable::StopMotion() {
  if (!m_shouldFall) return false;
  SetShouldFall(false);
  return true;
}

void PtdGravityable::Reflect(Platform::FieldVisitor& v) {
  v("m_useOtherArea", m_useOtherArea);
  v("m_otherArea", m_otherArea);
}

// ---- PtdGroundable ----

void PtdGroundable::InitComponent(Core::ISceneStarter*, IGameController*) {
  if (!m_groundArea)
    Platform::Log::Error("groundable on " + GetNode()->Path() + " has no ground area");
}

bool PtdGroundable::IsGrounded(const IGravityable& gravityable) const {
  if (!m_groundArea) return false;
  return RectExt::Intersects(Ext::RectAgainstRoot(*m_groundArea), gravityable.GroundBound());
}

void PtdGroundable::Reflect(Platform::FieldVisitor& v) { v("m_groundArea", m_groundArea); }

// ---- PtdLayerable ----

void PtdLayerable::InitComponent(Core::ISceneStarter*, IGameController*) {
  m_layerArea = m_layerableArea;
  if (!m_layerArea) {
    Platform::Log::Error("layerable on " + GetNode()->Path() +
                         " has no layer area, its object's is used");
    m_layerArea = Owner() ? Owner()->RootTransform : nullptr;
  }
}

float PtdLayerable::Pivot() const {
  const Platform::LayoutRect* root = Owner() ? Owner()->RootTransform : nullptr;
  if (!root) return 0.f;
  // At y 50 with an area 80 high the pivot is 10; this takes the area to be centred on the root.
  const float half = m_layerArea ? m_layerArea->Height() / 2.f : 0.f;
  return Ext::Y(*root) - half;
}

void PtdLayerable::SortLayer() {
  if (Owner() && Owner()->RootTransform) Owner()->RootTransform->GetNode()->SetAsLastSibling();
}

void PtdLayerable::Reflect(Platform::FieldVisitor& v) { v("m_layerableArea", m_layerableArea); }

// ---- MovableUnit ----

MovableUnit::MovableUnit(Platform::LayoutRect* layoutRect,
                         const std::vector<Platform::Vec2>& points, float speed, bool shouldLoop)
    : m_layoutRect(layoutRect), m_pathway(points, speed), m_shouldLoop(shouldLoop) {
  m_pathway.SetProgress(Ext::Pos(*m_layoutRect));
}

void MovableUnit::Move(float dt) {
  if (m_pathway.Moving(dt, false)) {
    Ext::SetPos(*m_layoutRect, m_pathway.Cur);
  } else if (m_shouldLoop) {
    m_pathway.Reset();
  }
}

// ---- PtdMovable ----

void PtdMovable::InitComponent(Core::ISceneStarter*, IGameController*) {
  m_points.clear();
  for (const Platform::LayoutRect* point : m_pointReferences) {
    // Positions are read once, here, so moving a point later does not bend the path.
    if (point) m_points.push_back(Ext::Pos(*point));
  }
  if (m_points.size() < 2) {
    Platform::Log::Error("movable on " + GetNode()->Path() +
                         " needs two points, its children stay put");
  }
}

void PtdMovable::UpdateComponent(float dt) {
  Platform::Node* node = GetNode();
  const auto count = static_cast<std::int32_t>(node->ChildCount());
  // Units hold bare pointers to child rects, so when the count changes they are dropped before any
  // of them moves. A new unit takes its progress from where its child stands.
  if (count != m_childCount) {
    m_childCount = count;
    m_children.clear();
    for (const auto& child : node->Children()) {
      m_children.push_back(
          std::make_unique<MovableUnit>(&child->Rect(), m_points, m_speed, m_shouldLoop));
    }
    return;
  }
  for (const auto& unit : m_children) unit->Move(dt);
}

void PtdMovable::Reflect(Platform::FieldVisitor& v) {
  v("m_pointReferences", m_pointReferences);
  v("m_speed", m_speed);
  v("m_shouldLoop", m_shouldLoop);
}

}  // namespace Halvane::Pretend

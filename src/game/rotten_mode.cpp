/*
 * Runs a scene in which products are dragged from a shelf into a bin, section by section. Each
 * section shows a random draw of its products and tracks those left. A drop goes from the product
 * to its section, which tests it against the bin, and the section tells the mode when its list is
 * empty. The mode keeps the sections still to clear in a queue whose front is the current one,
 * while m_segments keeps them all so that finished sections go on animating. One hand is shared by
 * all sections and hidden whenever a product is picked up.
 */
#include "game/rotten_mode.h"

#include <algorithm>

#include "game/activity_kit.h"
#include "game/constants.h"
#include "game/feedback.h"
#include "game/game_system.h"
#include "game/restock_mode.h"
#include "platform/log.h"
#include "platform/world.h"
#include "tween/kinds.h"
#include "ui/gesture_handler.h"
#include "util/layout_ext.h"
#include "util/math_extensions.h"

namespace Quillfern::Supermarket {

using Halvane::LayoutRectExtensions;

namespace {
constexpr float kShrinkTime = 0.2f;
constexpr float kHintTime = 1.f;
// An anchored position relative to the bin, which is the product's parent by the time it is used.
const Platform::Vec2 kInBin{0.f, 50.f};
}  // namespace

// --- product ---------------------------------------------------------------------------------

QGRRottenItem::QGRRottenItem() = default;
// Defined where the tween and gesture handler types are complete, as the header only
// forward-declares them and unique_ptr must destroy them.
QGRRottenItem::~QGRRottenItem() = default;

// Runs only for products drawn by the section. The others keep a null m_layout, no handler and no
// pulse, and stay hidden.
void QGRRottenItem::InitRottenItem(QGRRottenSegment* controller) {
  m_controller = controller;
  m_layout = &GetNode()->Rect();
  // Read before any drag and kept, so that each missed drop glides back to the same place.
  m_posInit = m_layout->AnchoredPosition();
  m_dragHandler = ActivityKit::MakeDragHandler(
      *GetNode(), this, [this](const auto& d) { OnStartSwipe(d); },
      [this](const auto& d) { OnSwiping(d); }, [this](const auto& d) { OnEndSwipe(d); });
  SetPulse(true);
  m_isDraggable = true;
}

void QGRRottenItem::SetPulse(bool flag) {
  if (flag)
    m_tweenPulse = ActivityKit::StartPulse(GetNode(), ActivityKit::kPulseTime, -1);
  else
    m_tweenPulse.reset();
}

void QGRRottenItem::UpdateRottenItem(float dt) {
  // Skips products that were not drawn, since the section steps its whole list.
  if (!m_layout) return;
  ActivityKit::StepGlide(m_lerper, *m_layout, dt);
  ActivityKit::StepTween(m_tweenPulse, dt);
  ActivityKit::StepTween(m_tweenScale, dt);
}

void QGRRottenItem::OnStartSwipe(const Halvane::UI::SwipeEventData&) {
  if (!m_isDraggable) return;
  // The finger wins over the glide back: the item follows it from where it is.
  m_lerper.reset();
  GetNode()->SetAsLastSibling();
  GetNode()->SetDrawnOnTop(true);
  if (m_controller) m_controller->OnItemStartDrag(*this);
  // The pulse is not started again after a missed drop. With it gone, the shrink in OnEndSwipe is
  // the only tween left on the product's scale.
  SetPulse(false);
}

void QGRRottenItem::OnSwiping(const Halvane::UI::SwipeEventData& data) {
  if (!m_isDraggable) return;
  LayoutRectExtensions::SetScaledPos(*m_layout, data.Delta);
}

void QGRRottenItem::OnEndSwipe(const Halvane::UI::SwipeEventData&) {
  GetNode()->SetDrawnOnTop(false);
  if (!m_isDraggable) return;
  // A hit has side effects: the product already hangs under the bin when this returns, and the
  // next section may have been started.
  const bool trashed = m_controller && m_controller->IsItemTrashed(*this);
  m_isDraggable = !trashed;
  if (!trashed) {
    m_lerper = ActivityKit::GlideFromHere(*m_layout, m_posInit, ActivityKit::kGlideBackTime);
    return;
  }
  // Has to follow IsItemTrashed: the start and the target are then both measured from the bin.
  // Before the change of parent, kInBin would mean a place in the section.
  m_lerper = ActivityKit::GlideFromHere(*m_layout, kInBin, ActivityKit::kGlideBackTime);
  // Shrinks to nothing from the scale the product has now. The node is neither destroyed nor
  // deactivated, so the section can go on stepping it.
  m_tweenScale = std::make_unique<Halvane::Tween::CTweenScale>(
      GetNode(), Platform::Vec2{0.f, 0.f}, kShrinkTime, 0.f, Halvane::Tween::Easing::Linear,
      Halvane::Tween::TargetType::LayoutRect);
  m_tweenScale->Play();
}

// --- section ---------------------------------------------------------------------------------

void QGRRottenSegment::Reflect(Platform::FieldVisitor& v) { v("m_maxItem", m_maxItem); }

void QGRRottenSegment::InitRottenSegment(Halvane::Audio::SfxManager* sfxManager,
                                         QGRRottenMode* controller, Platform::LayoutRect* trashArea,
                                         QGRHandPointer* pointer) {
  m_sfxManager = sfxManager;
  m_controller = controller;
  m_pointer = pointer;
  // Collected once, before any product moves to the bin, so a trashed product still gets its
  // updates although it has left this section's node.
  m_rottenItems = GetNode()->GetComponentsInChildren<QGRRottenItem>(true);
  for (QGRRottenItem* item : m_rottenItems) item->GetNode()->SetActive(false);
  const auto drawn = Halvane::MathExtensions::GetUniqueRandomValue(
      0, static_cast<int>(m_rottenItems.size()), m_maxItem);
  // Each value is used as an index and must occur once: a repeated one would list a product twice
  // in m_remainingRottens.
  for (int index : drawn) {
    QGRRottenItem* item = m_rottenItems[static_cast<std::size_t>(index)];
    item->InitRottenItem(this);
    item->GetNode()->SetActive(true);
    m_remainingRottens.push_back(item);
  }
  m_trashArea = trashArea;
}

void QGRRottenSegment::UpdateRottenSegment(float dt) {
  for (QGRRottenItem* item : m_rottenItems) item->UpdateRottenItem(dt);
}

// Tests the two rectangles at their real size, so touching the bin with an edge of the product can
// be enough. A miss changes nothing, and the hand stays hidden.
bool QGRRottenSegment::IsItemTrashed(QGRRottenItem& item) {
  if (!m_trashArea || !item.Layout()) return false;
  if (!Halvane::RectExt::Intersects(LayoutRectExtensions::RectWorldPos(*m_trashArea),
                                    LayoutRectExtensions::RectWorldPos(*item.Layout())))
    return false;
  // From here on the product follows the bin and not the section, which matters for the last one,
  // since OnSegmentDone starts the shelf glide right away.
  item.GetNode()->SetParent(m_trashArea->GetNode(), true);
  // Must come before the test below, or the last product would never finish the section and the
  // hint could start from the one just trashed.
  std::erase(m_remainingRottens, &item);
  if (!m_remainingRottens.empty())
    MovePointer();
  else if (m_controller)
    m_controller->OnSegmentDone();
  PlaySfxOnce(m_sfxManager, Constants::SfxItemDrop);
  return true;
}

void QGRRottenSegment::MovePointer() {
  if (m_remainingRottens.empty() || !m_pointer || !m_trashArea) return;
  // The start point is read once, so the shelf should be at rest when this is called. Show(true)
  // keeps the old move, and Move then replaces it.
  m_pointer->Show(true).Move(m_remainingRottens.front()->GetNode()->Rect().WorldPosition(),
                             m_trashArea->WorldPosition(), kHintTime);
}

void QGRRottenSegment::OnItemStartDrag(const QGRRottenItem&) {
  if (m_pointer) m_pointer->Show(false);
  if (m_controller && !m_controller->m_sfxPickUp.empty())
    PlaySfxOnce(m_sfxManager, m_controller->m_sfxPickUp);
}

// --- mode ------------------------------------------------------------------------------------

void QGRRottenMode::Reflect(Platform::FieldVisitor& v) {
  v("m_bgGroup", m_bgGroup);
  v("m_trashArea", m_trashArea);
  v("m_segments", m_segments);
  v("m_handPointer", m_handPointer);
  v("m_toSceneOnDone", m_toSceneOnDone);
  v("m_segmentMovementRatio", m_segmentMovementRatio);
  v("m_sfxPickUp", m_sfxPickUp);
}

void QGRRottenMode::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                                  Halvane::Pretend::IGameController* gameController) {
  PtdComponentBase::InitComponent(sceneStarter, gameController);
  m_sfxManager = ActivityKit::Sfx(sceneStarter, *GetNode());
  if (m_handPointer) m_handPointer->InitHandPointer();
  bool first = true;
  // Null entries are left out of the queue, so its front can be used without a check. Of the
  // sections A, null, B, the queue holds A and B, and only A starts active.
  for (QGRRottenSegment* segment : m_segments) {
    if (!segment) continue;
    segment->InitRottenSegment(m_sfxManager, this, m_trashArea, m_handPointer);
    segment->GetNode()->SetActive(first);
    m_queueSegments.push_back(segment);
    first = false;
  }
  if (m_queueSegments.empty())
    Platform::Log::Error(GetNode()->Path() + ": no expired-food section");
  if (m_bgGroup) m_moveLimitX = ActivityKit::PlaceShelf(*m_bgGroup);
  // The first hint once the shelf is in place, so that it starts on the product.
  if (!m_queueSegments.empty()) m_queueSegments.front()->MovePointer();
  PlaySfxOnce(m_sfxManager, Constants::SfxVoiceRotten, ActivityKit::kVoiceDelay);
}

void QGRRottenMode::OnSegmentDone() {
  if (m_queueSegments.empty()) return;
  m_queueSegments.pop_front();
  if (m_queueSegments.empty()) {
    if (m_handPointer) m_handPointer->Show(false);
    PlaySfxOnce(m_sfxManager, Constants::SfxDone);
    Celebrate(*GetNode(), m_sfxManager);
    m_timerDone.emplace(ActivityKit::kFinishTime);
    return;
  }
  // The finished section is not deactivated. The hint for the new one is left to UpdateComponent,
  // because the products are about to move with the shelf.
  m_queueSegments.front()->GetNode()->SetActive(true);
  ActivityKit::GlideToNextSection(m_lerperBg, m_bgGroup, m_segmentMovementRatio * -m_moveLimitX,
                                  ActivityKit::kShelfGlideTime, Owner(), "next", m_sfxManager);
}

void QGRRottenMode::UpdateComponent(float dt) {
  // A section that shows nothing to clear would hold the child forever: move on.
  if (!m_queueSegments.empty() && !m_queueSegments.front()->HasRemaining()) {
    Platform::Log::Error(m_queueSegments.front()->GetNode()->Path() +
                         ": expired-food section has nothing to clear");
    OnSegmentDone();
  }
  // Steps all sections, not just the queue: the last product of a section is still shrinking after
  // its section has been popped.
  for (QGRRottenSegment* segment : m_segments)
    if (segment) segment->UpdateRottenSegment(dt);
  // The queue is tested too, because after the last section there is no front to hint at.
  if (m_bgGroup && ActivityKit::StepGlide(m_lerperBg, *m_bgGroup, dt) && !m_queueSegments.empty())
    m_queueSegments.front()->MovePointer();
  if (m_handPointer) m_handPointer->UpdateHandPointer(dt);
  if (m_timerDone && !m_timerDone->UpdateTimer(dt)) {
    // Reset first, so the scene is requested once and not on every later update.
    m_timerDone.reset();
    if (Platform::World* world = GetWorld()) world->LoadScene(m_toSceneOnDone);
  }
}

}  // namespace Quillfern::Supermarket

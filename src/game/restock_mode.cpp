/*
 * Runs a drag-and-drop shelf scene where each section draws random spots at init and reserves one
 * tray slot for every drawn spot. When a section's turn comes, its slots are lit. A drop travels
 * from the slot through the mode to the current section, which fills a matching spot and, once
 * none is left, calls back into the mode to advance m_segmentIdx. That callback runs before the
 * drop returns to the slot, so the slot still counts as lit and visible meanwhile. Slots must be
 * initialised before sections, and the glides, pulses and timers kept here advance from
 * UpdateComponent.
 */
#include "game/restock_mode.h"

#include <algorithm>

#include "game/activity_kit.h"
#include "game/constants.h"
#include "game/feedback.h"
#include "game/game_system.h"
#include "platform/log.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "tween/kinds.h"
#include "ui/gesture_handler.h"
#include "util/layout_ext.h"
#include "util/math_extensions.h"
#include "util/string_ext.h"

namespace Quillfern::Supermarket {

using Halvane::LayoutRectExtensions;

namespace {
constexpr float kTwitchTime = 0.1f;
// Scales width and height alike: an image 50 by 40 takes drops over 400 by 320, which reaches 200
// to either side of its centre.
constexpr float kSpotAreaFactor = 8.f;
const Platform::Color kSilhouette{0.f, 0.f, 0.f, 1.f};
const Platform::Color kLit{1.f, 1.f, 1.f, 1.f};
}  // namespace

// --- hand -----------------------------------------------------------------------------------

QGRHandPointer::QGRHandPointer() = default;
// Defined here because the header only forward-declares the tween class, and unique_ptr needs the
// complete type to destroy it. The tray slot's destructor is here for the same reason.
QGRHandPointer::~QGRHandPointer() = default;

// Has to run before the first Move: without m_layoutRect, UpdateHandPointer leaves the hand where
// it is.
void QGRHandPointer::InitHandPointer() {
  m_layoutRect = &GetNode()->Rect();
  Show(false);
}

// Showing leaves a running move alone, so Move and Show(true) may be chained in either order, but
// a Move followed by Show(false) is lost.
QGRHandPointer& QGRHandPointer::Show(bool flag) {
  GetNode()->SetActive(flag);
  if (!flag) {
    m_lerper.reset();
    m_tweenPulse.reset();
    m_timerMoveDelay.reset();
  }
  return *this;
}

// Replaces a move already under way, and the rest timer with it, so a new hint starts from its own
// beginning.
QGRHandPointer& QGRHandPointer::Move(Platform::Vec2 from, Platform::Vec2 to, float duration) {
  m_lerper.emplace(from, to, duration);
  m_timerMoveDelay.emplace(duration);
  return *this;
}

QGRHandPointer& QGRHandPointer::Pulse() {
  m_tweenPulse = ActivityKit::StartPulse(GetNode(), ActivityKit::kPulseTime, -1);
  return *this;
}

void QGRHandPointer::UpdateHandPointer(float dt) {
  if (m_lerper && m_layoutRect) {
    Platform::Vec2 cur;
    // The rest timer is ticked only in the branch where the glide has ended. With a duration of 1
    // the hand glides for 1, rests for 1, and so starts over about every 2.
    if (m_lerper->IsLerping(dt, cur)) {
      m_layoutRect->SetWorldPosition(cur);
    } else if (m_timerMoveDelay && !m_timerMoveDelay->UpdateTimer(dt)) {
      // Rested at the target as long as the move took: jump back and show it again.
      m_timerMoveDelay->Reset();
      m_lerper->Replay();
    }
  }
  ActivityKit::StepTween(m_tweenPulse, dt);
}

// --- shelf spot ------------------------------------------------------------------------------

QGRRestockItem::QGRRestockItem() = default;
QGRRestockItem::~QGRRestockItem() = default;

void QGRRestockItem::Reflect(Platform::FieldVisitor& v) { v("m_id", m_id); }

// Needed before Rect() and Sprite() are of use: without m_image, Sprite() returns null and Rect()
// falls back to the node's own rectangle. Only drawn spots get this call.
void QGRRestockItem::InitRestockItem() {
  m_image = GetNode()->GetComponentInChildren<Platform::Image>(true);
}

void QGRRestockItem::Show(bool flag) {
  GetNode()->SetActive(flag);
  if (flag) m_tweenTwitch = ActivityKit::StartPulse(GetNode(), kTwitchTime, 1);
}

void QGRRestockItem::UpdateRestockItem(float dt) { ActivityKit::StepTween(m_tweenTwitch, dt); }

Platform::CenterRect QGRRestockItem::Rect() const {
  const Platform::LayoutRect& rt = m_image ? m_image->Rect() : GetNode()->Rect();
  const Platform::Vec2 world = rt.WorldPosition();
  return {world.x, world.y, rt.Width() * kSpotAreaFactor, rt.Height() * kSpotAreaFactor};
}

const Platform::Sprite* QGRRestockItem::Sprite() const {
  return m_image ? m_image->GetSprite() : nullptr;
}

// --- tray slot -------------------------------------------------------------------------------

QGRInventoryItem::QGRInventoryItem() = default;
QGRInventoryItem::~QGRInventoryItem() = default;

void QGRInventoryItem::Reflect(Platform::FieldVisitor& v) { v("m_content", m_content); }

Platform::LayoutRect& QGRInventoryItem::Layout() const { return GetNode()->Rect(); }

// Starts the slot hidden and without an id. SetData shows it, so a slot that no spot claims stays
// out of sight.
void QGRInventoryItem::InitInventoryItem(QGRRestockMode* controller) {
  m_controller = controller;
  Show(false);
}

void QGRInventoryItem::Show(bool flag) { GetNode()->SetActive(flag); }

void QGRInventoryItem::SetData(const std::string& id, const Platform::Sprite* sprite) {
  Show(true);
  m_isDraggable = false;
  if (m_content) m_content->SetColor(kSilhouette);
  // The home position for a missed drop. It is read here, before the slot can be dragged, and not
  // updated later, so picking the item up again in mid-glide does not shift its home.
  m_posInit = Layout().AnchoredPosition();
  m_id = id;
  if (m_content) {
    m_content->SetSprite(sprite);
    // Native size comes before the limit; the other way round it would overwrite the limited size.
    m_content->SetNativeSize();
    LayoutRectExtensions::SetMaxSize(m_content->Rect(), m_maxSize);
  }
  // Created once and kept if SetData is called again. The callbacks capture this, and the slot
  // owns the handler.
  if (!m_dragHandler) {
    m_dragHandler = ActivityKit::MakeDragHandler(
        *GetNode(), this, [this](const auto& d) { OnStartSwipe(d); },
        [this](const auto& d) { OnSwiping(d); }, [this](const auto& d) { OnEndSwipe(d); });
  }
}

// Keeps the flag and the tint in step, so what looks lit is also what can be dragged.
void QGRInventoryItem::Activate(bool flag) {
  m_isDraggable = flag;
  if (m_content) m_content->SetColor(flag ? kLit : kSilhouette);
}

void QGRInventoryItem::UpdateInventoryItem(float dt) {
  ActivityKit::StepGlide(m_lerper, Layout(), dt);
}

void QGRInventoryItem::OnStartSwipe(const Halvane::UI::SwipeEventData&) {
  if (!m_isDraggable) {
    // Still dark: its section comes later.
    QGRShake::Refuse(*GetNode(), GameSfx());
    return;
  }
  // The finger wins over the glide back: the item follows it from where it is.
  m_lerper.reset();
  // Changes the sibling order in the scene only. m_inventories was collected at init, so the order
  // in which slots are searched stays the same.
  GetNode()->SetAsLastSibling();
  GetNode()->SetDrawnOnTop(true);
  if (m_controller) m_controller->OnDragStartInventory(*this);
}

void QGRInventoryItem::OnSwiping(const Halvane::UI::SwipeEventData& data) {
  if (!m_isDraggable) return;
  LayoutRectExtensions::SetScaledPos(Layout(), data.Delta);
}

void QGRInventoryItem::OnEndSwipe(const Halvane::UI::SwipeEventData&) {
  // Comes before the draggable check, so the raised drawing order is cleared however the swipe
  // ends.
  GetNode()->SetDrawnOnTop(false);
  if (!m_isDraggable) return;
  // More than a query: a hit fills the spot and may finish the section and light the next one. All
  // of that happens while this slot is still active and draggable, and the code that searches the
  // tray has to allow for it.
  const bool placed = m_controller && m_controller->IsInSegment(*this);
  m_isDraggable = !placed;
  if (placed)
    Show(false);
  else
    m_lerper = ActivityKit::GlideFromHere(Layout(), m_posInit, ActivityKit::kGlideBackTime);
}

// --- section ---------------------------------------------------------------------------------

void QGRRestockSegment::Reflect(Platform::FieldVisitor& v) { v("m_maxItem", m_maxItem); }

// Draws the missing spots and claims a tray slot for each. Every spot is hidden first, and only
// those in m_remainingItems can be shown again by a drop.
void QGRRestockSegment::InitRestockSegment(Halvane::Audio::SfxManager* sfxManager,
                                           QGRRestockMode* controller) {
  m_sfxManager = sfxManager;
  m_controller = controller;
  m_items = GetNode()->GetComponentsInChildren<QGRRestockItem>(true);
  for (QGRRestockItem* item : m_items) item->Show(false);
  const auto drawn =
      Halvane::MathExtensions::GetUniqueRandomValue(0, static_cast<int>(m_items.size()), m_maxItem);
  // The drawn values index m_items directly, so they must lie below its size. A repeated value
  // would claim two tray slots for a single spot.
  for (int index : drawn) {
    QGRRestockItem* spot = m_items[static_cast<std::size_t>(index)];
    spot->InitRestockItem();
    // A spot the tray has no slot for could never be filled: leave it out so the section
    // can still be finished.
    if (!m_controller || !m_controller->SetInventoryItem(spot->m_id, spot->Sprite())) {
      Platform::Log::Error(GetNode()->Path() + ": no free tray slot for " + spot->m_id);
      continue;
    }
    m_remainingItems.push_back(spot);
  }
}

void QGRRestockSegment::ActivateSegment() {
  if (!m_controller) return;
  for (const QGRRestockItem* spot : m_items) m_controller->ActivateInventoryItem(spot->m_id);
}

// Fills at most one spot per drop. A miss changes nothing and leaves `nextItem` null, so the
// caller cannot tell a miss from a finished section by `nextItem` alone and needs the return
// value.
bool QGRRestockSegment::IsItemInSegment(const QGRInventoryItem& inventoryItem,
                                        QGRRestockItem*& nextItem) {
  nextItem = nullptr;
  // Any empty spot of that product under it: with two of one product either may come first.
  const auto dropped = LayoutRectExtensions::RectWorldPos(inventoryItem.Layout());
  const auto found =
      std::find_if(m_remainingItems.begin(), m_remainingItems.end(), [&](const QGRRestockItem* s) {
        return Halvane::StringExt::IsEqual(s->m_id, inventoryItem.Id()) &&
               Halvane::RectExt::Intersects(s->Rect(), dropped);
      });
  if (found == m_remainingItems.end()) return false;
  // Copied out of the iterator, because the erase below invalidates it.
  QGRRestockItem* spot = *found;
  PlaySfxOnce(m_sfxManager, Constants::SfxRestock);
  spot->Show(true);
  // Erased before the emptiness test, so that the last spot finishes the section. The others keep
  // their draw order, which decides the next hint.
  m_remainingItems.erase(found);
  if (!m_remainingItems.empty())
    nextItem = GetFirstItem();
  else if (m_controller)
    m_controller->OnSegmentDone();
  return true;
}

QGRRestockItem* QGRRestockSegment::GetFirstItem() const {
  return m_remainingItems.empty() ? nullptr : m_remainingItems.front();
}

void QGRRestockSegment::UpdateRestockSegment(float dt) {
  // Goes through m_items and not m_remainingItems: a spot leaves the latter at the moment its
  // twitch starts.
  for (QGRRestockItem* spot : m_items) spot->UpdateRestockItem(dt);
}

// --- mode ------------------------------------------------------------------------------------

void QGRRestockMode::Reflect(Platform::FieldVisitor& v) {
  v("m_bgGroup", m_bgGroup);
  v("m_pointer", m_pointer);
  v("m_segments", m_segments);
  v("m_toSceneOnDone", m_toSceneOnDone);
  v("m_segmentMovementRatio", m_segmentMovementRatio);
  v("m_sfxPickUp", m_sfxPickUp);
}

// Builds the scene in dependent steps: slots are hidden, then sections fill them, then the first
// section is lit. Initialising the slots after the sections would hide the filled ones again, and
// lighting earlier would find no ids to match.
void QGRRestockMode::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                                   Halvane::Pretend::IGameController* gameController) {
  PtdComponentBase::InitComponent(sceneStarter, gameController);
  m_sfxManager = ActivityKit::Sfx(sceneStarter, *GetNode());
  if (m_pointer) m_pointer->InitHandPointer();
  m_inventories = GetNode()->GetComponentsInChildren<QGRInventoryItem>(true);
  for (QGRInventoryItem* slot : m_inventories) slot->InitInventoryItem(this);
  for (QGRRestockSegment* segment : m_segments)
    if (segment) segment->InitRestockSegment(m_sfxManager, this);
  ActivateCurSegment();
  if (m_bgGroup) m_moveLimitX = ActivityKit::PlaceShelf(*m_bgGroup);
  PlaySfxOnce(m_sfxManager, Constants::SfxVoiceRestock, ActivityKit::kVoiceDelay);
}

void QGRRestockMode::ActivateCurSegment() {
  if (m_segmentIdx >= static_cast<int>(m_segments.size()) ||
      !m_segments[static_cast<std::size_t>(m_segmentIdx)]) {
    Platform::Log::Error(GetNode()->Path() + ": no restock section " +
                         std::to_string(m_segmentIdx));
    return;
  }
  m_segments[static_cast<std::size_t>(m_segmentIdx)]->ActivateSegment();
}

// Hands out slots in order and does not reuse them. Sections claim in the order of m_segments:
// with 6 slots and two sections drawing 4 each, the first gets 4, the second gets 2 and leaves out
// its other 2 spots.
bool QGRRestockMode::SetInventoryItem(const std::string& id, const Platform::Sprite* sprite) {
  if (m_inventoryIdx >= static_cast<int>(m_inventories.size())) return false;
  m_inventories[static_cast<std::size_t>(m_inventoryIdx)]->SetData(id, sprite);
  ++m_inventoryIdx;
  return true;
}

void QGRRestockMode::ActivateInventoryItem(const std::string& id) {
  // Spare slots hold no product and match nothing. Two spots of one product light two slots:
  // the first that is still in the tray and not lit yet.
  for (QGRInventoryItem* slot : m_inventories) {
    if (slot->Id().empty() || !Halvane::StringExt::IsEqual(slot->Id(), id)) continue;
    // An inactive slot has already been placed. The slot whose drop has just finished the previous
    // section is still active here, but also still draggable, so it is passed over even if the new
    // section needs the same product.
    if (!slot->GetNode()->ActiveSelf() || slot->IsDraggable()) continue;
    slot->Activate(true);
    return;
  }
}

void QGRRestockMode::OnDragStartInventory(const QGRInventoryItem&) {
  // Also drops the move, so after a missed drop the hand stays away until a later placement sets a
  // new one.
  if (m_pointer) m_pointer->Show(false);
  if (!m_sfxPickUp.empty()) PlaySfxOnce(m_sfxManager, m_sfxPickUp);
}

bool QGRRestockMode::IsInSegment(const QGRInventoryItem& item) {
  if (m_segmentIdx >= static_cast<int>(m_segments.size())) return false;
  QGRRestockSegment* segment = m_segments[static_cast<std::size_t>(m_segmentIdx)];
  if (!segment) return false;
  QGRRestockItem* next = nullptr;
  const bool placed = segment->IsItemInSegment(item, next);
  // With 4 spots in the first section, placements 1 to 3 yield a next spot and a hint. The fourth
  // yields null, and by then m_segmentIdx is already 1.
  if (next && m_segmentIdx == 0) MovePointer(*next, &item);
  return placed;
}

void QGRRestockMode::MovePointer(const QGRRestockItem& restockItem,
                                 const QGRInventoryItem* justPlaced) {
  if (!m_pointer) return;
  // From the product still in the tray that fills that spot, whatever order the child chose.
  const QGRInventoryItem* source = nullptr;
  for (const QGRInventoryItem* slot : m_inventories) {
    // `justPlaced` needs its own test because OnEndSwipe has not yet hidden it or cleared its
    // flag. With two of one product, the hand would otherwise start from the slot just used up.
    if (slot == justPlaced || !slot->GetNode()->ActiveSelf() || !slot->IsDraggable()) continue;
    if (!Halvane::StringExt::IsEqual(slot->Id(), restockItem.m_id)) continue;
    source = slot;
    break;
  }
  if (!source) return;
  // Both positions are read once, so the hand does not follow anything that moves afterwards.
  m_pointer
      ->Move(source->Layout().WorldPosition(), restockItem.GetNode()->Rect().WorldPosition(),
             m_durationMovePointer)
      .Show(true);
}

// Called by the section on its last drop, or by UpdateComponent for a section with nothing to
// fill. After the last section the index stays equal to the section count, which makes IsInSegment
// refuse drops and keeps UpdateComponent from advancing again.
void QGRRestockMode::OnSegmentDone() {
  ++m_segmentIdx;
  if (m_segmentIdx >= static_cast<int>(m_segments.size())) {
    if (m_pointer) m_pointer->Show(false);
    PlaySfxOnce(m_sfxManager, Constants::SfxDone);
    Celebrate(*GetNode(), m_sfxManager);
    m_timerDone.emplace(ActivityKit::kFinishTime);
    return;
  }
  if (m_pointer) m_pointer->Show(false);
  ActivateCurSegment();
  // The offset is negated: a ratio of 0.5 and a limit of 800 pass -400. Without m_bgGroup the
  // limit stays 0.
  ActivityKit::GlideToNextSection(m_lerperBg, m_bgGroup, m_segmentMovementRatio * -m_moveLimitX,
                                  ActivityKit::kShelfGlideTime, Owner(), "next", m_sfxManager);
}

void QGRRestockMode::UpdateComponent(float dt) {
  // A section left with nothing to fill (its spots found no tray slot) would hold the child
  // forever: move on.
  if (m_segmentIdx < static_cast<int>(m_segments.size())) {
    QGRRestockSegment* current = m_segments[static_cast<std::size_t>(m_segmentIdx)];
    // Advances by one section per call, so two empty sections in a row take two updates.
    if (current && !current->HasRemaining()) {
      Platform::Log::Error(current->GetNode()->Path() + ": restock section has nothing to fill");
      OnSegmentDone();
    }
  }
  for (QGRRestockSegment* segment : m_segments)
    if (segment) segment->UpdateRestockSegment(dt);
  for (QGRInventoryItem* slot : m_inventories) slot->UpdateInventoryItem(dt);
  if (m_pointer) m_pointer->UpdateHandPointer(dt);
  if (m_bgGroup) ActivityKit::StepGlide(m_lerperBg, *m_bgGroup, dt);
  if (m_timerDone && !m_timerDone->UpdateTimer(dt)) {
    // Cleared before loading, so that later updates do not request the scene again.
    m_timerDone.reset();
    if (Platform::World* world = GetWorld()) world->LoadScene(m_toSceneOnDone);
  }
}

}  // namespace Quillfern::Supermarket

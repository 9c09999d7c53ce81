/*
 * Turns taps, presses and swipes into events and scrolling. InitComponent hooks lambdas into
 * gesture handlers: the tappable and the pressable use their owner's, while the scroll container
 * has its own and, through its cells, also listens on the handlers of the objects inside it. The
 * tappable steps through its entries and stores its position in the owner's ObjectData, from which
 * OnLoaded restores it. UpdateComponent runs the delay between taps, the check of the cells and
 * the scroll movement.
 */
#include "pretend/behaviours/tap_behaviours.h"

#include "audio/sfx_manager.h"
#include "platform/log.h"
#include "platform/node.h"
#include "pretend/ptd_object.h"

namespace Halvane::Pretend {

namespace {

// Ids that, together with an owner pointer, name a listener when it is added and removed. Cells
// register with the container as owner, so they must use the same ids in AddListeners and
// RemoveListeners.
enum GestureListener {
  kTap = 1,
  kStartPress,
  kPressing,
  kEndPress,
  kBeginScroll,
  kScroll,
  kEndScroll
};

}  // namespace

// ---- PtdTappable ----

void PtdTappable::InitComponent(Core::ISceneStarter* sceneStarter,
                                IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_tapArea.Resize();
  // A start past the end is pulled back to the last entry: with 3 entries, a start of 5 becomes 2,
  // and the first tap then goes on to entry 0.
  const auto count = static_cast<std::int32_t>(m_tapData.size());
  if (count == 0) {
    // Nothing to cycle through: taps do nothing.
    Platform::Log::Error("tappable on " + GetNode()->Path() + " has no tap entries");
    m_idx = 0;
  } else {
    // A negative start is left as it is: the first tap wraps it to entry 0.
    m_idx = m_startIdx >= count ? count - 1 : m_startIdx;
  }
  UI::CGestureHandler& gestures = Owner()->InitGestureHandler();
  gestures.SetTappable();
  gestures.OnTapListeners.Add(this, kTap, [this](Platform::Vec2 pos) { OnTap(pos); });
  m_sfxManager = FindSfxManager();
}

// Used for both saving and loading. Changing how the key is built cuts off positions that are
// already saved.
std::string PtdTappable::IndexKey() const { return SaveKeys::TappableIndex + ComponentId(); }

void PtdTappable::OnTap(Platform::Vec2) {
  if (!IsTappable() || m_tapData.empty()) return;
  // The index moves before the entry is used, so m_idx names the entry sent last and a start of 0
  // sends entry 1 on the first tap, if there is one. Past the last entry it wraps: with 3 entries,
  // 2 becomes 3 and then 0.
  ++m_idx;
  if (m_idx >= static_cast<std::int32_t>(m_tapData.size()) || m_idx < 0) m_idx = 0;
  const TapSenderEv& entry = m_tapData[static_cast<std::size_t>(m_idx)];
  for (const Audio::SfxData& sfx : entry.m_sfxs) PlaySfx(m_sfxManager, sfx);
  BroadcastEvent(entry);
  // While this timer exists IsTappable is false and taps are dropped, not queued. Only
  // UpdateComponent removes it, so even a delay of 0 blocks taps until the next update.
  if (m_hasNextTapDelay) m_tapDelayTimer = std::make_unique<Chrono::Timer>(m_delayTapTime);
  Owner()->ObjectData->InsertPair(KVData(IndexKey(), m_idx));
}

void PtdTappable::UpdateComponent(float dt) {
  if (m_tapDelayTimer && !m_tapDelayTimer->UpdateTimer(dt)) m_tapDelayTimer.reset();
}

void PtdTappable::OnLoaded() {
  PtdComponentActive::OnLoaded();
  std::int32_t saved = 0;
  // With nothing saved, the start chosen by InitComponent stands. InitComponent sets m_idx itself,
  // so it has to run before this. Restoring plays no sound and sends no event.
  if (!Owner()->ObjectData->TryGetInt(IndexKey(), saved)) return;
  // A damaged file or a shortened list must not point past the entries.
  if (saved >= 0 && saved < static_cast<std::int32_t>(m_tapData.size())) m_idx = saved;
}

void PtdTappable::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_tapData", m_tapData);
  v("m_startIdx", m_startIdx);
  v("m_isPuzzleable", m_isPuzzleable);
  v("m_puzzleableIdx", m_puzzleableIdx);
  v("m_hasNextTapDelay", m_hasNextTapDelay);
  v("m_delayTapTime", m_delayTapTime);
  v("m_tapArea", m_tapArea);
}

// ---- PtdPressable ----

void PtdPressable::InitComponent(Core::ISceneStarter* sceneStarter,
                                 IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_tapArea.Resize();
  UI::CGestureHandler& gestures = Owner()->InitGestureHandler();
  gestures.SetPressable();
  gestures.OnStartPressListeners.Add(this, kStartPress, [this] { OnStartPress(); });
  gestures.OnPressingListeners.Add(this, kPressing, [this](float dt) { OnPress(dt); });
  gestures.OnEndPressListeners.Add(this, kEndPress, [this](float total) { OnReleasePress(total); });
  m_timer = std::make_unique<Chrono::Timer>(m_duration);
}

void PtdPressable::OnStartPress() {
  if (IsActive() && m_hasStartPressEv) BroadcastEvent(m_startPressEv);
}

void PtdPressable::OnPress(float dt) {
  if (!m_timer) return;
  // A true result means the duration has not run out yet.
  if (m_timer->UpdateTimer(dt)) return;
  // An additive timer sums up several presses and is dropped when it runs out, so the event comes
  // once: with a duration of 2, a press of 1.5 and then one of 1 send it half a second into the
  // second. Otherwise the timer restarts and a long press reports again: held for 5, it reports at
  // about 2 and 4.
  if (m_isAdditive) {
    m_timer.reset();
  } else {
    m_timer->Reset();
  }
  // IsActive holds back the event only; the time counts either way.
  if (IsActive() && m_hasExceedEv) BroadcastEvent(m_exceedDurationEv);
}

void PtdPressable::OnReleasePress(float) {
  // Without adding up, each press is measured from zero, so short presses never sum to the
  // duration.
  if (!m_isAdditive && m_timer) m_timer->Reset();
  if (IsActive() && m_hasReleaseEv) BroadcastEvent(m_releaseEv);
}

void PtdPressable::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_duration", m_duration);
  v("m_hasStartPressEv", m_hasStartPressEv);
  v("m_startPressEv", m_startPressEv);
  v("m_hasReleaseEv", m_hasReleaseEv);
  v("m_releaseEv", m_releaseEv);
  v("m_hasExceedEv", m_hasExceedEv);
  v("m_exceedDurationEv", m_exceedDurationEv);
  v("m_tapArea", m_tapArea);
  v("m_isAdditive", m_isAdditive);
}

// ---- ScrollableCell ----

ScrollableCell::ScrollableCell(PtdScrollable* container, PtdObject* ptdObject)
    : m_container(container), m_object(ptdObject), m_parent(ptdObject->Parent) {
  m_object->InitGestureHandler().SetDraggable();
  AddListeners();
}

void ScrollableCell::AddListeners() {
  // UpdateCell comes here on every update while the object is in the strip, so the flag keeps the
  // listeners from being added over and over.
  if (m_isListenerAdded) return;
  m_isListenerAdded = true;
  m_endListening = false;
  UI::CGestureHandler& gestures = m_object->InitGestureHandler();
  // The lambdas capture the container and not the cell: cells live in a vector that moves them as
  // it grows, which would leave a captured cell pointer dangling.
  PtdScrollable* container = m_container;
  gestures.OnStartSwipeListeners.Add(
      container, kBeginScroll,
      [container](const UI::SwipeEventData& ev) { container->OnBeginScroll(ev); });
  gestures.OnSwipingListeners.Add(
      container, kScroll, [container](const UI::SwipeEventData& ev) { container->OnScroll(ev); });
  gestures.OnEndSwipeListeners.Add(
      container, kEndScroll,
      [container](const UI::SwipeEventData& ev) { container->OnEndScroll(ev); });
}

void ScrollableCell::RemoveListeners(bool keepEnd) {
  // Still goes on when only the end listener is left. An object taken out in mid-swipe first loses
  // the start and move listeners; once the swipe is over, a later update calls this with keepEnd
  // false, which removes the end listener too. After that there is nothing left to do.
  if (!m_isListenerAdded && !m_endListening) return;
  UI::CGestureHandler& gestures = m_object->InitGestureHandler();
  gestures.OnStartSwipeListeners.Remove(m_container, kBeginScroll);
  gestures.OnSwipingListeners.Remove(m_container, kScroll);
  if (!keepEnd) gestures.OnEndSwipeListeners.Remove(m_container, kEndScroll);
  m_isListenerAdded = false;
  m_endListening = keepEnd;
}

void ScrollableCell::UpdateCell() {
  // Compares with the parent noted when the cell was made, so an object put back under it scrolls
  // the strip again.
  if (m_object->Parent == m_parent) {
    AddListeners();
    return;
  }
  // Taken out of the strip, it scrolls it no more; but the swipe that took it out began a
  // scroll, whose end the strip must still hear to glide on and settle.
  RemoveListeners(m_object->Gestures && m_object->Gestures->IsSwiping());
}

// ---- PtdScrollable ----

void PtdScrollable::InitComponent(Core::ISceneStarter*, IGameController*) {
  m_gestureHandler = std::make_unique<UI::CGestureHandler>(*GetNode());
  m_gestureHandler->SetDraggable();
  m_gestureHandler->OnStartSwipeListeners.Add(
      this, kBeginScroll, [this](const UI::SwipeEventData& ev) { OnBeginScroll(ev); });
  m_gestureHandler->OnSwipingListeners.Add(this, kScroll,
                                           [this](const UI::SwipeEventData& ev) { OnScroll(ev); });
  m_gestureHandler->OnEndSwipeListeners.Add(
      this, kEndScroll, [this](const UI::SwipeEventData& ev) { OnEndScroll(ev); });
  m_cells.clear();
  // Cells are made only here; an object placed in the strip later has none, and swipes on it are
  // not passed on by a cell.
  for (PtdObject* object : GetNode()->GetComponentsInChildren<PtdObject>(true))
    m_cells.emplace_back(this, object);
  m_scrollable = std::make_unique<UI::CScrollable>(&GetNode()->Rect(),
                                                   static_cast<std::int32_t>(m_axis), m_limit);
}

void PtdScrollable::UpdateComponent(float dt) {
  // Changes of parent are found by looking on each update, before the scroll itself moves.
  for (ScrollableCell& cell : m_cells) cell.UpdateCell();
  if (m_scrollable) m_scrollable->UpdateScroll(dt);
}

void PtdScrollable::OnBeginScroll(const UI::SwipeEventData&) {
  if (m_scrollable) m_scrollable->OnBeginScroll();
}

// Swipes on the strip and swipes on its objects both end up here and drive the same m_scrollable.
void PtdScrollable::OnScroll(const UI::SwipeEventData& ev) {
  if (m_scrollable) m_scrollable->OnScroll(ev.Delta);
}

void PtdScrollable::OnEndScroll(const UI::SwipeEventData&) {
  if (m_scrollable) m_scrollable->OnEndScroll();
}

void PtdScrollable::Reflect(Platform::FieldVisitor& v) {
  v("m_axis", m_axis);
  v("m_limit", m_limit);
}

}  // namespace Halvane::Pretend

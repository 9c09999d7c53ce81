/*
 * Components that keep one piece of scene state each and change it when something happens. Those
 * that listen for events share one path: OnReceiveEvent hands the event to the base class, stops
 * if the component is not active, looks for a matching entry in its configured lists, applies it,
 * and returns true when an entry matched. Many answer with BroadcastEvent, so one component's
 * result can be another's trigger. The sequence, the puzzle check and the picture strip also do
 * work in UpdateComponent, on state that InitComponent must have built before.
 */
#include "pretend/behaviours/state_behaviours.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/clone.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/resources.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/ptd_object.h"
#include "ui/scrollable.h"
#include "util/graphic_ext.h"
#include "util/math_extensions.h"

namespace Halvane::Pretend {

namespace {

// Ids under which PtdSelection adds its listeners, together with its own pointer as the key. They
// have to differ from each other within one component.
enum SelectionListener { kTap = 1, kBeginScroll, kScroll, kEndScroll };

}  // namespace

// ---- PtdActivator ----

bool PtdActivator::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  // The base class gets every event, even while this component is inactive, and gets it before
  // IsActive is asked, so the answer below already includes whatever the base did with the event.
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  const VisibilityEv* entry = FirstMatch(m_visibilityEv, ev, scope);
  if (!entry) return false;
  // An entry without its own target acts on the owner's node. One entry is applied per event, so
  // further entries that match the same event have no effect.
  Platform::Node* target = entry->m_otherObject ? entry->m_otherObject : Owner()->GetNode();
  target->SetActive(entry->m_flag);
  return true;
}

void PtdActivator::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  // Has to name the same lists that OnReceiveEvent searches; a list added there belongs here too.
  out.Add(m_visibilityEv);
}

void PtdActivator::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_visibilityEv", m_visibilityEv);
}

// ---- PtdToggleActive ----

bool PtdToggleActive::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive() || !FirstMatch(m_toggleEvs, ev, scope)) return false;
  Platform::Node* node = Owner()->GetNode();
  // The new state comes from the node's present one, not from a remembered flag, so the flip stays
  // right when something else, such as a PtdActivator, has shown or hidden the node in between.
  node->SetActive(!node->ActiveSelf());
  return true;
}

void PtdToggleActive::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_toggleEvs);
}

void PtdToggleActive::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_toggleEvs", m_toggleEvs);
}

// ---- PtdCounter ----

bool PtdCounter::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  // Delta entries are tried before max entries, so an event that matches both lists moves the
  // count and leaves the maximum alone.
  if (const CounterDeltaEv* delta = FirstMatch(m_deltaEvs, ev, scope)) {
    // With m_cur at 5 and a delta of 2 the count becomes 7, or 2 if the entry resets first. The
    // count is stored before the broadcast, so a listener that sends another delta event back
    // builds on the new value.
    m_cur = (delta->m_resetFirst ? 0 : m_cur) + delta->m_delta;
    // The test is "at or over" and nothing marks the report as sent: with a maximum of 3, counts
    // of 3, 4 and 5 each send the event.
    if (m_hasMaxEv && m_cur >= m_maxCounter) BroadcastEvent(m_onExceedMaxEv);
    return true;
  }
  if (const CounterMaxEv* max = FirstMatch(m_maxEvs, ev, scope)) {
    // The count is not compared here. Lowering the maximum below the present count reports nothing
    // until the next delta event arrives.
    m_maxCounter = max->m_max;
    return true;
  }
  return false;
}

void PtdCounter::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_deltaEvs);
  out.Add(m_maxEvs);
}

// Visits the settings only. m_cur is left out, so a visitor neither sees nor sets the running
// count.
void PtdCounter::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_deltaEvs", m_deltaEvs);
  v("m_maxEvs", m_maxEvs);
  v("m_hasMaxEv", m_hasMaxEv);
  v("m_maxCounter", m_maxCounter);
  v("m_onExceedMaxEv", m_onExceedMaxEv);
}

// ---- PtdRandomNumber ----

std::int32_t PtdRandomNumber::Draw(std::int32_t a, std::int32_t b) {
  // 64-bit span: the whole 32-bit range must not overflow, and a reversed range still works.
  const std::int64_t lo = std::min(a, b);
  const std::int64_t hi = std::max(a, b);
  // The + 1 makes both ends reachable: Draw(3, 1) gives lo 1, hi 3 and a span of 3, hence offsets
  // 0, 1 and 2.
  const std::int64_t span = hi - lo + 1;
  RandomGenerator random = MathExtensions::GetRandom();
  // The cast drops the fraction: with a span of 3, a random value of 0.5 gives 1.5, so offset 1
  // and, from lo 1, the result 2. For a product that rounds up to the full span, the min below
  // holds the result at hi.
  const auto offset = static_cast<std::int64_t>(random.NextDouble() * static_cast<double>(span));
  return static_cast<std::int32_t>(std::min(lo + offset, hi));
}

void PtdRandomNumber::OnStartGame() {
  if (!m_randomOnStart || !IsActive()) return;
  // The range is the component's own m_minNumber and m_maxNumber; draws made on events use the
  // range in the matched entry instead. With both set to 2 the id sent is always
  // "ev_startrandom2".
  const std::int32_t n = Draw(m_minNumber, m_maxNumber);
  BroadcastEvent(BaseSenderEv(GetNode()->Name(), StartEventPrefix + std::to_string(n)));
}

bool PtdRandomNumber::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  const RandomNumberEvent* entry = FirstMatch(m_randomNumberEvs, ev, scope);
  if (!entry) return false;
  // Works on a copy, because the number is appended to the event id. Appending to the configured
  // entry would make the id grow with every draw, say from "roll" to "roll4" and then "roll42".
  RandomNumberSenderEv sent = entry->m_onRandomNumberEv;
  sent.m_eventId += std::to_string(Draw(sent.m_minNumber, sent.m_maxNumber));
  BroadcastEvent(sent);
  return true;
}

void PtdRandomNumber::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_randomNumberEvs);
}

void PtdRandomNumber::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_randomNumberEvs", m_randomNumberEvs);
  v("m_randomOnStart", m_randomOnStart);
  v("m_minNumber", m_minNumber);
  v("m_maxNumber", m_maxNumber);
}

// ---- PtdSequential ----

void PtdSequential::InitComponent(Core::ISceneStarter* sceneStarter,
                                  IGameController* gameController) {
  // The order below matters. Objects without a Tweener go first, since IsPlaying and PlaySequence
  // use it unchecked; then all the others are hidden, and last PlaySequence shows the step at
  // m_curSeqIdx. Null entries stay in the list as empty steps, so they still take up a position.
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  // An object outside the scene's objects was never set up (it has no tweens to play): the
  // sequence goes on without it.
  std::erase_if(m_sequences, [this](const PtdObject* object) {
    if (!object || object->Tweener) return false;
    Platform::Log::Error("sequential on " + GetNode()->Path() + " skips " +
                         object->GetNode()->Path() + ", which is not an object of the scene");
    return true;
  });
  for (PtdObject* object : m_sequences) {
    if (object) {
      object->GetNode()->SetActive(false);
    } else {
      Platform::Log::Error("sequential on " + GetNode()->Path() + " has an empty step");
    }
  }
  // With an empty list index 0 is already past the end, so this call shows nothing and sends
  // m_onLastEv at once if m_hasLastEv is set.
  PlaySequence();
}

bool PtdSequential::IsPlaying() const {
  const auto playingBoth = [this](const PtdObject* object) {
    // A null object counts as not playing, which covers the first step, an empty step and the
    // position past the end.
    return object && object->Tweener->IsTweenPlaying(m_startTweenId) &&
           object->Tweener->IsTweenPlaying(m_doneTweenId);
  };
  return playingBoth(m_cur) || playingBoth(m_prev);
}

// Shows the step at m_curSeqIdx, which the caller has already moved. The old current object
// becomes m_prev and stays visible for its done tween; UpdateComponent hides it later. With [A,
// B], stepping past B leaves m_prev at B and m_cur null. Stepping back makes B current again, and
// m_prev is cleared so that UpdateComponent does not hide it.
void PtdSequential::PlaySequence() {
  if (m_cur) {
    m_prev = m_cur;
    m_prev->Tweener->PlayExistingTween(m_doneTweenId, nullptr);
  }
  if (m_curSeqIdx >= 0 && m_curSeqIdx < static_cast<std::int32_t>(m_sequences.size())) {
    m_cur = m_sequences[static_cast<std::size_t>(m_curSeqIdx)];
    // An empty step shows nothing and leaves m_cur null, so the next step has no done tween to
    // play and m_prev keeps the object that left before.
    if (!m_cur) return;
    m_cur->GetNode()->SetActive(true);
    m_cur->Tweener->PlayExistingTween(m_startTweenId, nullptr);
    // Coming back to the object that is on its way out keeps it shown.
    if (m_prev == m_cur) m_prev = nullptr;
    return;
  }
  // Past the end nothing is current, so the last object is not hidden again later if a step
  // back brings it in.
  m_cur = nullptr;
  if (m_hasLastEv) BroadcastEvent(m_onLastEv);
}

void PtdSequential::StepForward() {
  if (IsPlaying()) return;
  // The index may reach the list's size, one past the last object, but goes no further. With two
  // objects it runs 0, 1, 2; arriving at 2 sends the last event, and more forward steps do nothing
  // until a step back.
  if (m_curSeqIdx < static_cast<std::int32_t>(m_sequences.size())) {
    ++m_curSeqIdx;
    PlaySequence();
  }
}

void PtdSequential::StepBack() {
  if (IsPlaying()) return;
  // The first step is the lower limit; going back from it neither replays a tween nor sends an
  // event.
  if (m_curSeqIdx > 0) {
    --m_curSeqIdx;
    PlaySequence();
  }
}

bool PtdSequential::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  // An event that matches both lists steps forward. The event counts as handled even when the step
  // is refused, at either end or while IsPlaying holds.
  if (FirstMatch(m_nextEvs, ev, scope)) {
    StepForward();
    return true;
  }
  if (FirstMatch(m_prevEvs, ev, scope)) {
    StepBack();
    return true;
  }
  return false;
}

void PtdSequential::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_nextEvs);
  out.Add(m_prevEvs);
}

void PtdSequential::UpdateComponent(float) {
  // Waits for all of the object's tweens, not just the done tween. m_prev stays set afterwards, so
  // the node is hidden again on every update until a step replaces or clears it; showing it from
  // elsewhere does not last meanwhile.
  if (m_prev && !m_prev->Tweener->IsPlaying()) m_prev->GetNode()->SetActive(false);
}

void PtdSequential::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_sequences", m_sequences);
  v("m_startTweenId", m_startTweenId);
  v("m_doneTweenId", m_doneTweenId);
  v("m_nextEvs", m_nextEvs);
  v("m_prevEvs", m_prevEvs);
  v("m_hasLastEv", m_hasLastEv);
  v("m_onLastEv", m_onLastEv);
}

// ---- PtdPuzzleable ----

void PtdPuzzleable::InitComponent(Core::ISceneStarter* sceneStarter,
                                  IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  // Starting from an empty list keeps a repeated InitComponent from entering conditions twice.
  m_puzzleConditions.clear();
  for (PtdComponentBase* behaviour : m_puzzleables) {
    // The condition interface is separate from the component base class, so only a run-time cast
    // can find it. A null entry also casts to null and is left out with the same log line.
    if (auto* condition = dynamic_cast<IPuzzleSolveCondition*>(behaviour)) {
      m_puzzleConditions.push_back(condition);
    } else {
      Platform::Log::Error("puzzleable on " + GetNode()->Path() +
                           " leaves out an entry that is no puzzle condition");
    }
  }
}

void PtdPuzzleable::UpdateComponent(float) {
  if (m_hasSolved) return;
  // all_of is true for an empty list, so without any conditions the puzzle counts as solved on the
  // first update.
  const bool solved = std::all_of(m_puzzleConditions.begin(), m_puzzleConditions.end(),
                                  [](const IPuzzleSolveCondition* c) { return c->HasSolved(); });
  if (!solved) return;
  // Set before the broadcast and not cleared here again: conditions that stop holding later do not
  // arm the event a second time.
  m_hasSolved = true;
  BroadcastEvent(m_onSolvedEv);
}

void PtdPuzzleable::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_puzzleables", m_puzzleables);
  v("m_onSolvedEv", m_onSolvedEv);
}

// ---- PtdSelection ----

PtdSelection::PtdSelection() = default;
// Defined here and not in the header, where CScrollable is only declared: destroying the
// unique_ptr needs the complete type from ui/scrollable.h.
PtdSelection::~PtdSelection() = default;

void PtdSelection::InitComponent(Core::ISceneStarter* sceneStarter,
                                 IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_selectionArea = &GetNode()->Rect();
  m_scrollable = std::make_unique<UI::CScrollable>(m_selectionArea,
                                                   static_cast<std::int32_t>(m_axis), m_limit);
  UI::CGestureHandler& gestures = Owner()->InitGestureHandler();
  gestures.SetTappable();
  gestures.SetDraggable();
  gestures.OnTapListeners.Add(this, kTap, [this](Platform::Vec2 pos) { OnTap(pos); });
  gestures.OnStartSwipeListeners.Add(this, kBeginScroll,
                                     [this](const UI::SwipeEventData& ev) { OnBeginScroll(ev); });
  gestures.OnSwipingListeners.Add(this, kScroll,
                                  [this](const UI::SwipeEventData& ev) { OnScroll(ev); });
  gestures.OnEndSwipeListeners.Add(this, kEndScroll,
                                   [this](const UI::SwipeEventData& ev) { OnEndScroll(ev); });
  MakeItems();
}

// Fills m_items with one picture per distinct sprite name. The first sprite goes into the
// reference image itself and each later one into a copy of it, so the reference is part of the
// strip and not a hidden template.
void PtdSelection::MakeItems() {
  m_items.clear();
  if (!m_reference) {
    Platform::Log::Error("selection on " + GetNode()->Path() + " has no reference image");
    return;
  }
  Platform::World* world = GetWorld();
  Platform::Resources* resources = world ? world->GetServices().resources : nullptr;
  if (!resources) return;
  std::string problem;
  const std::vector<const Platform::Sprite*> sprites =
      resources->GetSprites(m_spriteFolder, &problem);
  // A reported problem does not end the work; whatever sprites came back are still laid out.
  if (!problem.empty()) Platform::Log::Error("selection on " + GetNode()->Path() + ": " + problem);
  Platform::Node* referenceNode = m_reference->GetNode();
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const Platform::Sprite* sprite = sprites[i];
    const bool taken = std::any_of(m_items.begin(), m_items.end(),
                                   [&](const auto& item) { return item.first == sprite->name; });
    if (taken) {
      Platform::Log::Error("selection on " + GetNode()->Path() + " keeps the first sprite named " +
                           sprite->name);
      continue;
    }
    Platform::Image* image = m_reference;
    if (!m_items.empty()) {
      std::string error;
      std::unique_ptr<Platform::Node> copy = Platform::CloneTree(*referenceNode, &error);
      if (!copy) {
        Platform::Log::Error("selection on " + GetNode()->Path() +
                             " cannot copy its reference: " + error);
        // Pictures made so far stay in m_items and can be picked.
        return;
      }
      // The number is the sprite's place in the folder list, not in m_items. With a reference
      // named "pic" and sprites a, a, b, the pictures are "pic" and "pic2", because the skipped
      // duplicate uses up 1.
      copy->SetName(referenceNode->Name() + std::to_string(i));
      image = GetNode()->AddChild(std::move(copy))->GetComponent<Platform::Image>();
    }
    // The pictures are no touch targets of their own; OnTap works out the picked one by distance.
    image->SetRaycastTarget(false);
    image->SetSprite(sprite);
    if (m_maxSize > 0.f) ImageExtensions::SetMaxSize(*image, m_maxSize);
    // The rectangle belongs to the picture's node, so the pointer is good only as long as that
    // node exists.
    m_items.emplace_back(sprite->name, &image->GetNode()->Rect());
  }
}

void PtdSelection::UpdateComponent(float dt) {
  if (m_scrollable) m_scrollable->UpdateScroll(dt);
}

void PtdSelection::OnBeginScroll(const UI::SwipeEventData&) {
  if (m_scrollable) m_scrollable->OnBeginScroll();
}

void PtdSelection::OnScroll(const UI::SwipeEventData& ev) {
  if (m_scrollable) m_scrollable->OnScroll(ev.Delta);
}

void PtdSelection::OnEndScroll(const UI::SwipeEventData&) {
  if (m_scrollable) m_scrollable->OnEndScroll();
}

void PtdSelection::OnTap(Platform::Vec2 pos) {
  if (m_items.empty() || !m_selectionArea) return;
  Platform::Vec2 tap;
  // The tap and each picture's position go through the same conversion, so distances are measured
  // in the selection area's own units.
  if (!m_selectionArea->ScreenToLocal(pos, tap)) return;
  const std::string* picked = nullptr;
  float nearest = MaxPickDistance;
  for (const auto& [name, rect] : m_items) {
    Platform::Vec2 at;
    if (!m_selectionArea->ScreenToLocal(rect->WorldPosition(), at)) continue;
    const float distance = Platform::Distance(at, tap);
    // The strict comparison means a picture exactly MaxPickDistance away is not picked, and of two
    // equally near ones the earlier in folder order wins. With distances 150, 90 and 120 the limit
    // falls from 200 to 150 to 90, and the second is picked.
    if (distance < nearest) {
      nearest = distance;
      picked = &name;
    }
  }
  if (picked && m_hasSelectedEv) BroadcastEvent(BaseSenderEv(m_senderId, *picked));
}

void PtdSelection::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_axis", m_axis);
  v("m_limit", m_limit);
  v("m_reference", m_reference);
  v("m_spriteFolder", m_spriteFolder);
  v("m_maxSize", m_maxSize);
  v("m_hasSelectedEv", m_hasSelectedEv);
  v("m_senderId", m_senderId);
}

}  // namespace Halvane::Pretend

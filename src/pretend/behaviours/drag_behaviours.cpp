/*
 * Turns the swipe callbacks of the owner's gesture handler into an object that is picked up,
 * follows the finger and is put down again. The start handler decides whether a drag is accepted
 * and records that in m_hasDragged; the move and end steps of the basic drag do nothing without
 * it. The drop variant tests for an overlap once the basic drag has ended, and on a miss starts a
 * return tween that UpdateComponent has to advance. The sweep variant tests for an overlap during
 * the drag and counts how often it could start a tween on its target. The owner's IsInAction flag,
 * set while dragging and while returning, keeps a new drag from being accepted.
 */
#include "pretend/behaviours/drag_behaviours.h"

#include <algorithm>

#include "audio/audio_system.h"
#include "audio/sfx_manager.h"
#include "core/engine.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "pretend/controller_interfaces.h"
#include "pretend/ptd_object.h"
#include "pretend/ptd_system.h"
#include "tween/kinds.h"
#include "util/layout_ext.h"

namespace Halvane::Pretend {

namespace {

// Listener identities on the owner's gesture handler.
enum DragListener { kStart = 1, kSwiping, kEnd };

// Both rectangles are converted to the root's space first, since the two may sit under different
// parents and their local rectangles would not compare.
bool Overlaps(const Platform::LayoutRect& a, const Platform::LayoutRect& b) {
  return RectExt::Intersects(LayoutRectExtensions::RectAgainstRoot(a),
                             LayoutRectExtensions::RectAgainstRoot(b));
}

}  // namespace

Audio::SfxManager* FindSfxManager() {
  Core::HalvaneEngine* engine = Core::HalvaneEngine::Instance();
  auto* audio = engine ? engine->GetSystem<Audio::AudioSystem>() : nullptr;
  return audio ? audio->GetManager<Audio::SfxManager>() : nullptr;
}

void PlaySfx(Audio::SfxManager* manager, const Audio::SfxData& sfx) {
  if (manager && !sfx.m_sfxName.empty()) manager->PlaySound(sfx);
}

// Each side is raised to the threshold separately: a wide but flat reference keeps its own width
// and only gains height. Without both images the touch area stays as it is.
void ResizeableImage::Resize() {
  if (!m_reference || !m_target) return;
  const Platform::Vec2 size = m_reference->Rect().RectSize();
  LayoutRectExtensions::SetSize(m_target->Rect(),
                                {std::max(size.x, Constants::TapAreaThreshold.x),
                                 std::max(size.y, Constants::TapAreaThreshold.y)});
}

void ResizeableImage::Reflect(Platform::FieldVisitor& v) {
  v("m_reference", m_reference);
  v("m_target", m_target);
}

// ---- PtdDraggable ----

void PtdDraggable::InitComponent(Core::ISceneStarter* sceneStarter,
                                 IGameController* gameController) {
  m_dragController = gameController;
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_tapArea.Resize();
  m_sfxManager = FindSfxManager();
  PtdObject* owner = Owner();
  // The drag moves the whole object through its root transform, not the node this component sits
  // on.
  m_dragTarget = owner->RootTransform;
  UI::CGestureHandler& gestures = owner->InitGestureHandler();
  gestures.SetDraggable();
  // The handlers go through the virtual OnSwiping and OnEndSwipe, so a derived drag only overrides
  // those and must not register listeners again.
  gestures.OnStartSwipeListeners.Add(this, kStart,
                                     [this](const UI::SwipeEventData& ev) { OnStartSwipe(ev); });
  gestures.OnSwipingListeners.Add(this, kSwiping,
                                  [this](const UI::SwipeEventData& ev) { OnSwiping(ev); });
  gestures.OnEndSwipeListeners.Add(this, kEnd,
                                   [this](const UI::SwipeEventData& ev) { OnEndSwipe(ev); });
}

bool PtdDraggable::CanStartDrag() const { return IsActive() && !Owner()->IsInAction; }

void PtdDraggable::OnStartSwipe(const UI::SwipeEventData&) {
  if (!IsActive()) return;
  PtdObject* owner = Owner();
  // A finger wins over motion: a return, a stick move, a fall or a position tween stops, and
  // the object follows the finger from where it is.
  if (!owner->StopMotion() || !CanStartDrag()) return;
  if (m_dragController) m_dragController->BeginComponentInteraction(owner);
  if (m_hasBeginEv) BroadcastEvent(m_beginEv);
  if (m_dragTarget) {
    // The node tree and the pretend parent change together: the node goes under the main root and
    // the owner loses its parent. With m_parentRemains, or without a main root, both stay
    // untouched.
    if (!m_parentRemains && m_dragController && m_dragController->MainRoot()) {
      m_dragTarget->GetNode()->SetParent(m_dragController->MainRoot()->GetNode(), true);
      owner->SetParent(nullptr);
    }
    if (!m_siblingRemains) m_dragTarget->GetNode()->SetAsLastSibling();
    // Above everything while held, whatever its parent: nothing hides it from the child.
    m_dragTarget->GetNode()->SetDrawnOnTop(true);
  }
  // From here CanStartDrag refuses another start until the end handler clears the flag.
  owner->IsInAction = true;
  owner->IsHeld = true;
  m_hasDragged = true;
  PlaySfx(m_sfxManager, m_beginDragSfx);
}

// A swipe whose start was refused still reports its moves; m_hasDragged is false then, so the
// object stays put.
void PtdDraggable::MoveWithFinger(const UI::SwipeEventData& ev) {
  if (m_hasDragged && m_dragTarget) LayoutRectExtensions::SetScaledPos(*m_dragTarget, ev.Delta);
}

void PtdDraggable::OnSwiping(const UI::SwipeEventData& ev) { MoveWithFinger(ev); }

// The order matters to whoever is called from here. The controller processes the object when it is
// no longer held but still in action, while the end event goes out last, when the object is free
// and its receivers may act on it.
void PtdDraggable::OnEndSwipe(const UI::SwipeEventData&) {
  if (!m_hasDragged) return;
  PtdObject* owner = Owner();
  owner->IsHeld = false;
  if (m_dragTarget) m_dragTarget->GetNode()->SetDrawnOnTop(false);
  if (m_dragController) m_dragController->ProcessComponentInteraction(owner);
  PlaySfx(m_sfxManager, m_endDragSfx);
  m_hasDragged = false;
  owner->IsInAction = false;
  if (m_hasEndEv) BroadcastEvent(m_endEv);
}

void PtdDraggable::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_hasBeginEv", m_hasBeginEv);
  v("m_beginEv", m_beginEv);
  v("m_hasEndEv", m_hasEndEv);
  v("m_endEv", m_endEv);
  v("m_beginDragSfx", m_beginDragSfx);
  v("m_endDragSfx", m_endDragSfx);
  v("m_tapArea", m_tapArea);
  v("m_parentRemains", m_parentRemains);
  v("m_siblingRemains", m_siblingRemains);
}

// ---- PtdDragDrop ----

void PtdDragDrop::InitComponent(Core::ISceneStarter* sceneStarter,
                                IGameController* gameController) {
  PtdDraggable::InitComponent(sceneStarter, gameController);
  // Home is read once at set-up, before any drag can move the object. The position is an anchored
  // one, so it only has meaning under this parent.
  m_originParent = Owner()->Parent;
  m_originPos = Owner()->RootTransform->AnchoredPosition();
  // A missing target is only reported: DropCheck then treats each drop as a miss and sends the
  // object home.
  if (!m_dropTarget)
    Platform::Log::Error("drag drop on " + GetNode()->Path() + " has no drop target");
}

void PtdDragDrop::OnEndSwipe(const UI::SwipeEventData& ev) {
  // Must be read before the base call, which clears m_hasDragged; read afterwards it would be
  // false each time and no drop would be checked.
  const bool accepted = m_hasDragged;
  PtdDraggable::OnEndSwipe(ev);
  if (accepted) DropCheck();
}

// Settles a finished drag. A hit sends the success event and, unless m_snapBackOnSuccess is set,
// leaves the object where it was dropped. A miss gives back the original parent, in both the
// pretend and the node tree, before the return starts.
void PtdDragDrop::DropCheck() {
  PtdObject* owner = Owner();
  const bool hit = m_dropTarget && Overlaps(*owner->RootTransform, *m_dropTarget);
  if (hit) {
    if (m_hasSuccessDropEv) BroadcastEvent(m_successDropEv);
    if (!m_snapBackOnSuccess) return;
  } else if (m_originParent) {
    owner->SetParent(m_originParent);
    owner->RootTransform->GetNode()->SetParent(m_originParent->RootTransform->GetNode(), true);
  }
  SnapBack();
}

void PtdDragDrop::SnapBack() {
  PtdObject* owner = Owner();
  auto tween = std::make_unique<Tween::CTweenMove>(owner->RootTransform->GetNode(), m_originPos,
                                                   m_snapBackDuration, Tween::Easing::Linear,
                                                   Tween::TargetType::LayoutRect);
  tween->Start();
  m_snapBackTween = std::move(tween);
  // The base end handler has just cleared this flag; it is set again for the length of the return
  // and cleared in UpdateComponent.
  owner->IsInAction = true;
}

// Dropping the tween leaves the object where the last update put it. The result tells whether a
// return was running at all.
bool PtdDragDrop::StopMotion() {
  if (!m_snapBackTween) return false;
  m_snapBackTween.reset();
  return true;
}

// During a return this gives the home position instead of the point on the way; otherwise pos is
// left unchanged.
bool PtdDragDrop::RestingPlace(Platform::Vec2& pos) {
  if (!m_snapBackTween) return false;
  pos = m_originPos;
  return true;
}

void PtdDragDrop::UpdateComponent(float dt) {
  if (!m_snapBackTween) return;
  // UpdateTween returns true while the tween still runs. Only after its last step is the tween
  // freed and the object released for other actions.
  if (m_snapBackTween->UpdateTween(dt)) return;
  m_snapBackTween.reset();
  Owner()->IsInAction = false;
}

void PtdDragDrop::Reflect(Platform::FieldVisitor& v) {
  PtdDraggable::Reflect(v);
  v("m_dropTarget", m_dropTarget);
  v("m_snapBackDuration", m_snapBackDuration);
  v("m_hasSuccessDropEv", m_hasSuccessDropEv);
  v("m_successDropEv", m_successDropEv);
  v("m_snapBackOnSuccess", m_snapBackOnSuccess);
}

// ---- PtdDragStay ----

void PtdDragStay::OnSwiping(const UI::SwipeEventData& ev) {
  MoveWithFinger(ev);
  // Once the limit is reached the object can still be dragged, but nothing more is counted. A
  // limit left at 0 counts nothing, since 0 >= 0 already holds.
  if (m_counter >= m_maxCount || !m_target || !m_target->RootTransform) return;
  if (!Overlaps(*Owner()->RootTransform, *m_target->RootTransform)) return;
  Tween::CTweenChainer* chainer = m_target->Tweener.get();
  // While the target's tween plays, further overlapping moves are ignored, so resting on the
  // target counts once per run of the tween and not once per move.
  if (!chainer || chainer->IsTweenPlaying(m_onCollidingTweenId)) return;
  chainer->PlayExistingTween(m_onCollidingTweenId, nullptr);
  ++m_counter;
  if (m_hasCounterEv) BroadcastEvent(m_onIncrementedEv);
  // Sent on reaching the limit, not on passing it: with m_maxCount 3 the third count sends both
  // events, and later moves stop at the check above.
  if (m_hasExceedMaxEv && m_counter >= m_maxCount) BroadcastEvent(m_onExceedMaxEv);
}

void PtdDragStay::Reflect(Platform::FieldVisitor& v) {
  PtdDraggable::Reflect(v);
  v("m_target", m_target);
  v("m_onCollidingTweenId", m_onCollidingTweenId);
  v("m_maxCount", m_maxCount);
  v("m_hasExceedMaxEv", m_hasExceedMaxEv);
  v("m_onExceedMaxEv", m_onExceedMaxEv);
  v("m_hasCounterEv", m_hasCounterEv);
  v("m_onIncrementedEv", m_onIncrementedEv);
}

}  // namespace Halvane::Pretend

/*
 * Puts one pretend object under another object's area, either at once when a configured event
 * arrives or through a short tween after a collision event. Both ways set two parents, the
 * object's through SetParent and the node's through PlaceUnder. Each also writes its own key into
 * the owner's ObjectData and removes the other's, so the record tells the latest way. DoStick
 * starts the tween, UpdateComponent advances it and StopMotion drops it, while RestingPlace works
 * out its end beforehand. ProvideData turns a saved event id back into an area.
 */
#include "pretend/behaviours/attach_behaviours.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/node.h"
#include "pretend/ptd_object.h"
#include "tween/kinds.h"
#include "util/string_ext.h"

namespace Halvane::Pretend {

namespace {

void PlaceUnder(PtdObject& object, Platform::LayoutRect& area) {
  object.RootTransform->GetNode()->SetParent(area.GetNode(), true);
}

}  // namespace

// ---- PtdAttachable ----

bool PtdAttachable::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  // The first entry in list order that matches is taken; later matches are not tried.
  const auto attach =
      std::find_if(m_attachEvs.begin(), m_attachEvs.end(),
                   [&](const AttachEv& entry) { return entry.Matches(ev, scope, false); });
  if (attach == m_attachEvs.end()) return false;
  PtdObject* owner = Owner();
  owner->SetParent(attach->m_parent);
  if (attach->m_parentArea) {
    PlaceUnder(*owner, *attach->m_parentArea);
  } else {
    // A missing area is logged and the attach goes on: the object parent, the record and the
    // broadcast still follow, and the node stays where it is.
    Platform::Log::Error("attachable on " + GetNode()->Path() + " has an attach event \"" +
                         attach->m_eventId + "\" without a parent area");
  }
  owner->ObjectData->RemovePair(SaveKeys::ColliderArea);
  owner->ObjectData->InsertPair(KVData(SaveKeys::StickToOther, attach->m_eventId));
  BroadcastEvent(attach->m_onAttachedEv);
  return true;
}

void PtdAttachable::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_attachEvs);
}

// Finds the area again from the event id that OnReceiveEvent saved. Data of another object, a
// record without the key and an id that no entry has give nullopt; an entry without an area gives
// a ParentAreaData holding null.
std::optional<ParentAreaData> PtdAttachable::ProvideData(const SaveObjectData& data) {
  if (!StringExt::IsEqual(data.id, Owner()->ObjectId)) return std::nullopt;
  std::string eventId;
  if (!data.TryGetString(SaveKeys::StickToOther, eventId)) return std::nullopt;
  for (const AttachEv& attach : m_attachEvs) {
    if (StringExt::IsEqual(attach.m_eventId, eventId)) return ParentAreaData{attach.m_parentArea};
  }
  return std::nullopt;
}

void PtdAttachable::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_attachEvs", m_attachEvs);
}

// ---- PtdStickable ----

bool PtdStickable::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive()) return false;
  const auto stick =
      std::find_if(m_stickEvs.begin(), m_stickEvs.end(),
                   [&](const StickableEv& entry) { return entry.Matches(ev, scope, false); });
  if (stick == m_stickEvs.end()) return false;
  // Matching does not settle the type of the event, and the colliders and areas needed below are
  // carried by CollisionSenderEv.
  const auto* collision = dynamic_cast<const CollisionSenderEv*>(&ev);
  if (!collision) {
    Platform::Log::Error("stickable on " + GetNode()->Path() + " heard \"" + ev.m_eventId +
                         "\", which is not a collision event");
    return false;
  }
  const OnCollideData& data = collision->m_data;
  PtdObject* child = OwnerOf(data.m_collider);
  PtdObject* parent = OwnerOf(data.m_otherCollider);
  if (!child || !parent || !data.m_colliderData.m_area || !data.m_otherColliderData.m_area) {
    Platform::Log::Error("stickable on " + GetNode()->Path() + " heard \"" + ev.m_eventId +
                         "\" without both colliders and their areas");
    return false;
  }
  // The record is written as the move starts, not when it ends, so a save made during the move
  // already names the area.
  DoStick(*stick, parent, data.m_otherColliderData.m_area, child, data.m_colliderData.m_area);
  Owner()->ObjectData->RemovePair(SaveKeys::StickToOther);
  Owner()->ObjectData->InsertPair(KVData(SaveKeys::ColliderArea, data.m_otherColliderData.m_id));
  return false;
}

void PtdStickable::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_stickEvs);
}

// A centring stick goes under the area first and moves in the area's space. The other kind moves
// in the old parent's space and goes under the area on completion.
void PtdStickable::DoStick(const StickableEv& ev, PtdObject* parent,
                           Platform::LayoutRect* parentArea, PtdObject* child,
                           Platform::LayoutRect* childArea) {
  Owner()->IsInAction = true;
  Platform::LayoutRect& childRoot = *child->RootTransform;
  Platform::Vec2 destination;
  float duration = ev.m_duration;
  Tween::OnCompleteCallback done;
  if (ev.m_centerToParent) {
    PlaceUnder(*child, *parentArea);
    // With childArea at (10, -4) and an offset of (0, 0) the root goes to (-10, 4), so a childArea
    // directly under the root ends on the offset, not the root itself.
    destination = ev.m_offset - childArea->AnchoredPosition();
    if (std::fabs(duration) <= std::numeric_limits<float>::epsilon())
      duration = kDefaultCenterDuration;
    const StickableSenderEv sticked = ev.m_onStickedEv;
    done = [this, sticked] { BroadcastEvent(sticked); };
  } else {
    destination = childRoot.AnchoredPosition() + ev.m_offset;
    // Copied, because the callback runs later, when ev may be gone. The child and the area are
    // captured as plain pointers and must outlive the move.
    const StickableSenderEv sticked = ev.m_onStickedEv;
    done = [this, sticked, child, parentArea] {
      PlaceUnder(*child, *parentArea);
      BroadcastEvent(sticked);
    };
  }
  auto move = std::make_unique<Tween::CTweenMove>(childRoot.GetNode(), destination, duration,
                                                  m_moveEase, Tween::TargetType::LayoutRect);
  move->SetCompleteCallback(std::move(done));
  move->Start();
  m_tweenMove = std::move(move);
  m_moveDestination = destination;
  // Null when the moved child is not the owner; RestingPlace then has no answer, as it measures
  // the owner's rectangle.
  m_moveArea = child == Owner() ? parentArea : nullptr;
  m_moveCentred = ev.m_centerToParent;
  child->SetParent(parent);
}

// Dropping the tween here does not run its completion callback: nothing is broadcast, and a move
// that is not centring leaves the child under its old parent. IsInAction is not touched.
bool PtdStickable::StopMotion() {
  if (!m_tweenMove) return false;
  m_tweenMove.reset();
  return true;
}

bool PtdStickable::RestingPlace(Platform::Vec2& pos) {
  if (!m_tweenMove || !m_moveArea) return false;
  if (m_moveCentred) {
    pos = m_moveDestination;  // already under its area
    return true;
  }
  // The move ends in the old parent's space and only then goes under the area: try the end
  // there, read it under the area, and put everything back as it was.
  Platform::LayoutRect& rect = *Owner()->RootTransform;
  Platform::Node* node = rect.GetNode();
  Platform::Node* parent = node->Parent();
  if (!parent) return false;
  // Position, scale and rotation are kept because reparenting with true recomputes the local
  // values to hold the node in place.
  const std::size_t index = node->SiblingIndex();
  const Platform::Vec2 now = rect.AnchoredPosition();
  const Platform::Vec3 scale = rect.LocalScale();
  const float rotation = rect.LocalRotation();
  rect.SetAnchoredPosition(m_moveDestination);
  node->SetParent(m_moveArea->GetNode(), true);
  pos = rect.AnchoredPosition();
  node->SetParent(parent, false);
  // The index counts among the parent's children, so it can be restored only once the node is back
  // under that parent.
  node->SetSiblingIndex(index);
  rect.SetAnchoredPosition(now);
  rect.SetLocalScale(scale);
  rect.SetLocalRotation(rotation);
  return true;
}

void PtdStickable::UpdateComponent(float dt) {
  if (!m_tweenMove) return;
  // The completion step broadcasts, and a stick heard from there replaces m_tweenMove: the
  // running move is held here until its update has returned.
  std::unique_ptr<Tween::ITween> move = std::move(m_tweenMove);
  const bool running = move->UpdateTween(dt);
  // A new stick began during the completion step. It has set IsInAction for its own move, so the
  // flag must stay set and the finished move is let go.
  if (m_tweenMove) return;
  if (running) {
    m_tweenMove = std::move(move);
    return;
  }
  Owner()->IsInAction = false;
}

void PtdStickable::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_stickEvs", m_stickEvs);
}

}  // namespace Halvane::Pretend

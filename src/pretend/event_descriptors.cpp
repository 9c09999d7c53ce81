/*
 * Hands the fields of the event descriptors to a visitor by name, and keeps the selection of an id
 * list. A derived descriptor calls its base's Reflect first, so the shared fields precede its own.
 * SelectArrayEv adds the logic: a matching event moves its index, GetSelected turns the index into
 * an id, and SetSelected finds the index for a given id.
 */
#include "pretend/event_descriptors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/node.h"
#include "pretend/ptd_object.h"
#include "util/math_extensions.h"

namespace Halvane::Pretend {

void TapSenderEv::Reflect(Platform::FieldVisitor& v) {
  BaseSenderEv::Reflect(v);
  v("m_sfxs", m_sfxs);
}

void DragSenderEv::Reflect(Platform::FieldVisitor& v) {
  BaseSenderEv::Reflect(v);
  v("m_type", m_type);
}

void PressSenderEv::Reflect(Platform::FieldVisitor& v) {
  BaseSenderEv::Reflect(v);
  v("m_type", m_type);
}

void RandomNumberSenderEv::Reflect(Platform::FieldVisitor& v) {
  BaseSenderEv::Reflect(v);
  v("m_minNumber", m_minNumber);
  v("m_maxNumber", m_maxNumber);
}

// Not an event itself: it has no ids or scope, and is visited as a nested value of VisualEv and
// AudioVisualEv.
void TweenableData::Reflect(Platform::FieldVisitor& v) {
  v("m_tweenId", m_tweenId);
  v("m_shouldStop", m_shouldStop);
}

// Stands outside the receiver hierarchy, so no scope, event id or sender id is visited for a
// tracker.
void TrackerEv::Reflect(Platform::FieldVisitor& v) {
  v("m_recordId", m_recordId);
  v("m_isTemporary", m_isTemporary);
}

void TrackNumberEv::Reflect(Platform::FieldVisitor& v) {
  TrackerEv::Reflect(v);
  v("m_threshold", m_threshold);
  v("m_isRepeatable", m_isRepeatable);
  v("m_onDoneEv", m_onDoneEv);
}

void ActivatorEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_flag", m_flag);
}

// The calls chain through ActivatorEv to BaseReceiverEv: the five shared fields come first, then
// m_flag, then m_otherObject.
void VisibilityEv::Reflect(Platform::FieldVisitor& v) {
  ActivatorEv::Reflect(v);
  v("m_otherObject", m_otherObject);
}

void ArrayableAnimEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_duration", m_duration);
}

void SelectableEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_delta", m_delta);
}

void CounterDeltaEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_resetFirst", m_resetFirst);
  v("m_delta", m_delta);
}

void CounterMaxEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_max", m_max);
}

void TextEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_text", m_text);
}

void DestroyerEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_anchorFromCenter", m_anchorFromCenter);
  v("m_destroyTweenId", m_destroyTweenId);
  v("m_onDestroyedEv", m_onDestroyedEv);
}

// StickableSenderEv adds no fields of its own, so m_onStickedEv contributes just its two ids.
void StickableEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_centerToParent", m_centerToParent);
  v("m_offset", m_offset);
  v("m_duration", m_duration);
  v("m_onStickedEv", m_onStickedEv);
}

void AttachEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_parent", m_parent);
  v("m_parentArea", m_parentArea);
  v("m_onAttachedEv", m_onAttachedEv);
}

void AudioEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_sfxs", m_sfxs);
}

void VisualEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_data", m_data);
  v("m_onDoneTweenEv", m_onDoneTweenEv);
}

void AudioVisualEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_tween", m_tween);
  v("m_sfxs", m_sfxs);
  v("m_onDoneTweenEv", m_onDoneTweenEv);
}

void NavigatorSceneEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_sceneId", m_sceneId);
  v("m_sfxs", m_sfxs);
}

void CloneableEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_maxSize", m_maxSize);
}

void RecordEv::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_recordIds", m_recordIds);
  v("m_isTemporary", m_isTemporary);
  v("m_onRecordedEv", m_onRecordedEv);
}

void RandomNumberEvent::Reflect(Platform::FieldVisitor& v) {
  BaseReceiverEv::Reflect(v);
  v("m_onRandomNumberEv", m_onRandomNumberEv);
}

// Only the first matching entry counts; later ones that fit the same event add no steps. The
// result says that the event was taken, not that the index moved: at the end of the list a forward
// step still returns true.
bool SelectArrayEv::Matches(const BaseSenderEv& sender, EventScope scope, bool ignoreScope) {
  const auto entry =
      std::find_if(m_selectEvs.begin(), m_selectEvs.end(),
                   [&](const SelectableEv& ev) { return ev.Matches(sender, scope, ignoreScope); });
  if (entry == m_selectEvs.end()) return false;
  if (m_ids.empty()) {
    // Nothing to select; an index of -1 would read before the list.
    m_idx = 0;
    return true;
  }
  // Wide arithmetic: a configured step near the int range must not overflow the sum.
  const auto last = static_cast<std::int64_t>(m_ids.size()) - 1;
  const std::int64_t moved = std::int64_t{m_idx} + entry->m_delta;
  // With three ids and m_idx 1, a delta of 5 gives 6 and is clamped to 2, while a delta of -4
  // gives -3 and is clamped to 0. The clamped value fits the narrow type again.
  m_idx = static_cast<std::int32_t>(MathExtensions::Clamp<std::int64_t>(moved, 0, last));
  return true;
}

std::string SelectArrayEv::GetSelected() const {
  // Both members are public and can change separately, so the index is checked on each read. An
  // empty list fails here too, since 0 is not below its size.
  if (m_idx < 0 || static_cast<std::size_t>(m_idx) >= m_ids.size()) return {};
  return m_ids[static_cast<std::size_t>(m_idx)];
}

void SelectArrayEv::SetSelected(const std::string& key) {
  // Walks backwards so that the last duplicate wins: for the ids a, b, a the key a selects index
  // 2. The test comes before the decrement, so the unsigned counter does not wrap inside the body
  // and an empty list is skipped.
  for (std::size_t i = m_ids.size(); i-- > 0;) {
    if (StringExt::IsEqual(m_ids[i], key)) {
      m_idx = static_cast<std::int32_t>(i);
      return;
    }
  }
}

void SelectArrayEv::Reflect(Platform::FieldVisitor& v) {
  v("m_selectEvs", m_selectEvs);
  v("m_ids", m_ids);
}

}  // namespace Halvane::Pretend

/*
 * Lists the fields of each tween record to a visitor, in member order and under fixed string
 * names. The segment records pass their TweenData on as one field, m_tween.
 */
#include "tween/tween_data.h"

namespace Halvane::Tween {

void LoopData::Reflect(Platform::FieldVisitor& v) {
  v("m_loopCount", m_loopCount);
  v("m_loopType", m_loopType);
}

void TweenData::Reflect(Platform::FieldVisitor& v) {
  v("m_tweenType", m_tweenType);
  v("m_easeType", m_easeType);
  v("m_timeData", m_timeData);
}

void MoveData::Reflect(Platform::FieldVisitor& v) {
  v("m_pos", m_pos);
  v("m_tween", m_tween);
}

void ScaleData::Reflect(Platform::FieldVisitor& v) {
  v("m_scale", m_scale);
  v("m_tween", m_tween);
}

void RotationData::Reflect(Platform::FieldVisitor& v) {
  v("m_rotation", m_rotation);
  v("m_tween", m_tween);
}

void FadeData::Reflect(Platform::FieldVisitor& v) {
  v("m_alpha", m_alpha);
  v("m_tween", m_tween);
}

void ColorData::Reflect(Platform::FieldVisitor& v) {
  v("m_color", m_color);
  v("m_tween", m_tween);
}

// Easing and time are listed directly, as a number count has no TweenData and so no To or By
// choice.
void NumberData::Reflect(Platform::FieldVisitor& v) {
  v("m_from", m_from);
  v("m_to", m_to);
  v("m_easeType", m_easeType);
  v("m_timeData", m_timeData);
}

}  // namespace Halvane::Tween

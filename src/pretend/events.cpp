/*
 * Decides whether a configured receiver takes an event, and names the fields of both record kinds
 * for a visitor.
 */
#include "pretend/events.h"

namespace Halvane::Pretend {

void BaseSenderEv::Reflect(Platform::FieldVisitor& v) {
  v("m_senderId", m_senderId);
  v("m_eventId", m_eventId);
}

bool BaseReceiverEv::Matches(const BaseSenderEv& sender, EventScope scope, bool ignoreScope) const {
  // Ignoring the scope also skips the sender id, so the event id alone decides.
  if (!ignoreScope) {
    if (scope != m_type) return false;
    if (scope != EventScope::Internal &&
        !StringExt::Matches(sender.m_senderId, m_senderId, m_compareSenderType)) {
      return false;
    }
  }
  return StringExt::Matches(sender.m_eventId, m_eventId, m_compareEvType);
}

void BaseReceiverEv::Reflect(Platform::FieldVisitor& v) {
  v("m_type", m_type);
  v("m_eventId", m_eventId);
  v("m_compareEvType", m_compareEvType);
  v("m_senderId", m_senderId);
  v("m_compareSenderType", m_compareSenderType);
}

}  // namespace Halvane::Pretend

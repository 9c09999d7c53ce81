#pragma once
// Events between behaviours: a sender descriptor says who speaks and what happened; receiver
// descriptors, configured per behaviour, say which events a behaviour listens to. The wiring
// of a scene is data: both kinds are plain records set in the scene editor.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/reflect.h"
#include "util/string_ext.h"

namespace Halvane::Pretend {

// How the receiving object relates to the sending one. Stored as a number in configured data.
enum class EventScope : std::int32_t {
  Internal = 0,  // the sending object itself
  Global = 1,    // any other object that is not a sibling
  Sibling = 2,   // parent, child or fellow child of the sender
};

class BaseSenderEv {
 public:
  BaseSenderEv() = default;
  explicit BaseSenderEv(std::string eventId) : m_eventId(std::move(eventId)) {}
  BaseSenderEv(std::string senderId, std::string eventId)
      : m_senderId(std::move(senderId)), m_eventId(std::move(eventId)) {}
  BaseSenderEv(const BaseSenderEv&) = default;
  BaseSenderEv& operator=(const BaseSenderEv&) = default;
  virtual ~BaseSenderEv() = default;

  // False when both ids are empty: that is how a configured field says "send nothing".
  bool IsSendable() const { return !m_senderId.empty() || !m_eventId.empty(); }

  virtual void Reflect(Platform::FieldVisitor& v);

  std::string m_senderId;
  std::string m_eventId;
};

class BaseReceiverEv {
 public:
  BaseReceiverEv() = default;
  BaseReceiverEv(const BaseReceiverEv&) = default;
  BaseReceiverEv& operator=(const BaseReceiverEv&) = default;
  virtual ~BaseReceiverEv() = default;

  // Unless `ignoreScope`, the delivery scope must be m_type and, outside Internal, the sender
  // id must fit m_senderId; then the event id must fit m_eventId. An Internal receiver hears
  // every behaviour of its own object, whatever the sender id.
  bool Matches(const BaseSenderEv& sender, EventScope scope, bool ignoreScope) const;

  virtual void Reflect(Platform::FieldVisitor& v);

  EventScope m_type = EventScope::Internal;
  std::string m_eventId;
  ComparisonType m_compareEvType = ComparisonType::Match;
  std::string m_senderId;
  ComparisonType m_compareSenderType = ComparisonType::Match;
};

// The first receiver of `evs` that takes the event; null when none does.
template <class Ev>
const Ev* FirstMatch(const std::vector<Ev>& evs, const BaseSenderEv& ev, EventScope scope) {
  for (const Ev& entry : evs)
    if (entry.Matches(ev, scope, false)) return &entry;
  return nullptr;
}

}  // namespace Halvane::Pretend

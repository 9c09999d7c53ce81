/*
 * Builds the index that broadcasts consult, filing each active behaviour's key under the folded
 * event ids it compares for equality, or in the catch-all list.
 */
#include "pretend/event_listeners.h"

#include "pretend/component.h"
#include "pretend/ptd_object.h"

namespace Halvane::Pretend {

namespace {

// Checking the last entry suffices, because keys arrive in ascending order and repeats are
// therefore adjacent.
template <class Key>
void AddOnce(std::vector<Key>& list, Key key) {
  if (list.empty() || list.back() != key) list.push_back(key);
}

}  // namespace

void EventListeners::Clear() {
  m_byEventId.clear();
  m_anyId.clear();
}

void EventListeners::Add(std::uint32_t at, const PtdObject& object) {
  Listening listening;
  const auto& comps = object.ActiveComps();
  for (std::size_t comp = 0; comp < comps.size(); ++comp) {
    // Object 2, behaviour 3 becomes 0x0000000200000003, so keys sort by object first.
    const Key key = (static_cast<Key>(at) << 32) | static_cast<Key>(comp);
    listening.receivers.clear();
    listening.everyEvent = false;
    comps[comp]->ListReceivers(listening);
    for (const BaseReceiverEv* receiver : listening.receivers) {
      if (receiver->m_compareEvType == ComparisonType::Match) {
        AddOnce(m_byEventId[StringExt::FoldCase(receiver->m_eventId)], key);
      } else {
        listening.everyEvent = true;
      }
    }
    if (listening.everyEvent) AddOnce(m_anyId, key);
  }
}

}  // namespace Halvane::Pretend

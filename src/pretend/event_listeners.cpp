#include "pretend/event_listeners.h"

#include "pretend/component.h"
#include "pretend/ptd_object.h"

namespace Halvane::Pretend {

namespace {

void AddOnce(std::vector<std::uint32_t>& list, std::uint32_t position) {
  if (list.empty() || list.back() != position) list.push_back(position);
}

}  // namespace

void EventListeners::Build(const std::vector<PtdObject*>& objects) {
  m_byEventId.clear();
  m_anyId.clear();
  Listening listening;
  for (std::uint32_t position = 0; position < objects.size(); ++position) {
    listening.receivers.clear();
    listening.everyEvent = false;
    for (const IActiveComponent* comp : objects[position]->ActiveComps()) comp->ListReceivers(listening);
    for (const BaseReceiverEv* receiver : listening.receivers) {
      if (receiver->m_compareEvType == ComparisonType::Match) {
        AddOnce(m_byEventId[StringExt::FoldCase(receiver->m_eventId)], position);
      } else {
        listening.everyEvent = true;
      }
    }
    if (listening.everyEvent) AddOnce(m_anyId, position);
  }
}

}  // namespace Halvane::Pretend

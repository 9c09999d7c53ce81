#pragma once
// Which objects of a scene may take an event, by the event's id. A scene's wiring is fixed
// once its objects are set up, so the game controller indexes it then and a broadcast asks only
// the objects that listen for the id, instead of every object of the scene.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/string_ext.h"

namespace Halvane::Pretend {

class PtdObject;

class EventListeners {
 public:
  // Indexes what the behaviours of `objects` list as their receivers; objects are known by
  // their position in `objects`.
  void Build(const std::vector<PtdObject*>& objects);

  // Calls `visit` with the position of every object that may take an event with this id, in
  // ascending order, each once.
  template <class Visit>
  void ForEach(std::string_view eventId, Visit&& visit) const {
    static const std::vector<std::uint32_t> none;
    const auto named = m_byEventId.find(StringExt::FoldCase(eventId));
    const std::vector<std::uint32_t>& exact = named == m_byEventId.end() ? none : named->second;
    // Both lists ascend: merge them, so that delivery keeps the objects' order.
    auto a = exact.begin();
    auto b = m_anyId.begin();
    while (a != exact.end() || b != m_anyId.end()) {
      std::uint32_t next = 0;
      if (b == m_anyId.end() || (a != exact.end() && *a < *b)) {
        next = *a++;
      } else {
        if (a != exact.end() && *a == *b) ++a;
        next = *b++;
      }
      visit(next);
    }
  }

 private:
  // Receivers that compare ids for equality, by the id with its case folded.
  std::unordered_map<std::string, std::vector<std::uint32_t>> m_byEventId;
  // Objects with a receiver that compares ids in another way, or that take any event.
  std::vector<std::uint32_t> m_anyId;
};

}  // namespace Halvane::Pretend

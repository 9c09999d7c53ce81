#pragma once
// Which behaviours of a scene may take an event, by the event's id. An object's wiring is fixed
// once it is set up, so the game controller indexes it then and a broadcast asks only the
// behaviours that listen for the id, instead of every behaviour of the scene.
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
  // Forgets every behaviour.
  void Clear();
  // Indexes what the behaviours of one more object list as their receivers. A behaviour is
  // known by its object's position `at` in the scene and its own in that object's ActiveComps.
  // Objects come in ascending positions, so that a scene being set up takes events at once,
  // each object from the moment it is set up.
  void Add(std::uint32_t at, const PtdObject& object);

  // Calls `visit(object, behaviour)` for every behaviour that may take an event with this id,
  // each once, in the order of the objects and of their behaviours.
  template <class Visit>
  void ForEach(std::string_view eventId, Visit&& visit) const {
    static const std::vector<Key> none;
    const auto named = m_byEventId.find(StringExt::FoldCase(eventId));
    const std::vector<Key>& exact = named == m_byEventId.end() ? none : named->second;
    // Both lists ascend: merge them, so that delivery keeps the order.
    auto a = exact.begin();
    auto b = m_anyId.begin();
    while (a != exact.end() || b != m_anyId.end()) {
      Key next = 0;
      if (b == m_anyId.end() || (a != exact.end() && *a < *b)) {
        next = *a++;
      } else {
        if (a != exact.end() && *a == *b) ++a;
        next = *b++;
      }
      visit(static_cast<std::uint32_t>(next >> 32), static_cast<std::uint32_t>(next));
    }
  }

 private:
  using Key = std::uint64_t;  // object position above, behaviour position below

  // Receivers that compare ids for equality, by the id with its case folded.
  std::unordered_map<std::string, std::vector<Key>> m_byEventId;
  // Behaviours with a receiver that compares ids in another way, or that take any event.
  std::vector<Key> m_anyId;
};

}  // namespace Halvane::Pretend

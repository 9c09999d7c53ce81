#pragma once
// Two small containers of the framework: an ordered list of components found by type, and a
// map of items by string key.
#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/log.h"

namespace Halvane::Generic {

// Appends `item` unless it is null or in the list already: a set that keeps insertion order,
// for the short lists of one object (a look through the list each time).
template <class T>
void AddUnique(std::vector<T*>& list, T* item) {
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The same set for lists that gather from a whole scene: whether an item is in it is a hash
// lookup, so that filling it with n items costs n steps, not n².
template <class T>
class UniqueList {
 public:
  // False, and nothing changes, for null or for an item in the list already.
  bool Add(T* item) {
    if (!item || !m_members.insert(item).second) return false;
    m_items.push_back(item);
    return true;
  }
  bool Remove(T* item) {
    if (!m_members.erase(item)) return false;
    std::erase(m_items, item);
    return true;
  }
  const std::vector<T*>& Items() const { return m_items; }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::vector<T*> m_items;  // in the order they were added
  std::unordered_set<const T*> m_members;
};

// An ordered list of T (held, not owned). Lookup by type goes in list order by "is a".
template <class T>
class CComponentable {
 public:
  explicit CComponentable(bool allowDuplicate) : m_allowDuplicate(allowDuplicate) {}

  // False, and nothing changes, when duplicates are refused and `comp` is in the list.
  bool AddComponent(T* comp) {
    if (!m_allowDuplicate && Contains(comp)) return false;
    Components.push_back(comp);
    return true;
  }
  template <class Range>
  void AddComponents(const Range& comps) {
    for (auto* comp : comps) AddComponent(comp);
  }
  // Removes the first occurrence; false when there is none.
  bool RemoveComponent(T* comp) {
    const auto it = std::find(Components.begin(), Components.end(), comp);
    if (it == Components.end()) return false;
    Components.erase(it);
    return true;
  }

  // The first item that is a U; null when none is.
  template <class U>
  U* GetComponent() const {
    for (T* comp : Components) {
      if (auto* match = dynamic_cast<U*>(comp)) return match;
    }
    return nullptr;
  }
  // Every item that is a U, in list order, each once.
  template <class U>
  std::vector<U*> GetComponents() const {
    std::vector<U*> matches;
    for (T* comp : Components) {
      auto* match = dynamic_cast<U*>(comp);
      if (match && std::find(matches.begin(), matches.end(), match) == matches.end()) {
        matches.push_back(match);
      }
    }
    return matches;
  }

  bool AllowsDuplicates() const { return m_allowDuplicate; }

  std::vector<T*> Components;

 private:
  bool Contains(T* comp) const {
    return std::find(Components.begin(), Components.end(), comp) != Components.end();
  }

  const bool m_allowDuplicate;
};

template <class T>
class IKeyValueItem {
 public:
  virtual ~IKeyValueItem() = default;
  virtual std::string Key() const = 0;
  virtual T Value() const = 0;
};

template <class T>
class CDictionaryable {
 public:
  // Adds kv.Value() under kv.Key(). A key that is there already keeps its first value; the
  // second is logged and left out. True when the item was added.
  bool AddItem(const IKeyValueItem<T>& kv) {
    const std::string key = kv.Key();
    if (!m_collections.emplace(key, kv.Value()).second) {
      Platform::Log::Error("duplicate key " + key + " is left out, the first item stays");
      return false;
    }
    return true;
  }
  // The value under `key`, or T's empty value when the key is absent.
  T GetItem(const std::string& key) const {
    const auto it = m_collections.find(key);
    return it == m_collections.end() ? T{} : it->second;
  }

  std::map<std::string, T> m_collections;
};

}  // namespace Halvane::Generic

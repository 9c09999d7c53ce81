#include "core/messenger.h"

#include <algorithm>

namespace Halvane::Generic {

void CMessenger::AddObserver(IObserver<>* observer) {
  if (observer == nullptr || Contains(observer)) return;
  m_observers.push_back(observer);
}

void CMessenger::RemoveObserver(IObserver<>* observer) {
  // Erase, not swap-and-pop: the others keep the order they were added in.
  const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
  if (it != m_observers.end()) m_observers.erase(it);
}

void CMessenger::Clear() { m_observers.clear(); }

bool CMessenger::Contains(const IObserver<>* observer) const {
  return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

}  // namespace Halvane::Generic

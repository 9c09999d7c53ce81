#pragma once
// A small typed publish/subscribe hub. Observers register untyped; a broadcast of a message of
// type T reaches exactly the members that implement IObserver<T>, synchronously and in the
// order they were added.
#include <vector>

namespace Halvane::Generic {

// IObserver<> is the untyped marker every registered observer carries; IObserver<T> receives
// messages of type T. A class receives several types by deriving from IObserver<T> once per type;
// the marker is a virtual base so such a class still has a single IObserver<>.
template <class T = void>
class IObserver;

template <>
class IObserver<void> {
 public:
  virtual ~IObserver() = default;
};

template <class T>
class IObserver : public virtual IObserver<void> {
 public:
  virtual void ReceiveMessage(const T& msg) = 0;
};

class CMessenger {
 public:
  // A second add of the same observer is a no-op.
  void AddObserver(IObserver<>* observer);
  // Removing a non-member does nothing.
  void RemoveObserver(IObserver<>* observer);
  void Clear();
  bool Contains(const IObserver<>* observer) const;

  // Delivers msg to every member that implements IObserver<T> for exactly this T. Observers may
  // add or remove members while it runs: the walk covers the members present when it began, and
  // skips any of them that was removed before its turn came.
  template <class T>
  void BroadcastMessage(const T& msg) {
    const std::vector<IObserver<>*> snapshot = m_observers;
    for (IObserver<>* member : snapshot) {
      if (!Contains(member)) continue;
      if (auto* receiver = dynamic_cast<IObserver<T>*>(member)) receiver->ReceiveMessage(msg);
    }
  }

 private:
  std::vector<IObserver<>*> m_observers;
};

}  // namespace Halvane::Generic

/*
 * Checks how CMessenger delivers typed messages, keeps its list of observers and copes with
 * changes made to that list in the middle of a broadcast. The listeners append to a Log that the
 * test owns, so one comparison of that vector covers who was called, with which message and in
 * which order. Listeners that need to disturb the bus do so through a callback run inside
 * ReceiveMessage, which places the change within the running dispatch. Each test builds its own
 * bus and listeners, so no membership carries over between tests.
 */
#include "core/messenger.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Halvane::Generic {
namespace {

struct Tapped {
  int id = 0;
};
struct Dropped {
  std::string what;
};
struct BaseMsg {};
struct DerivedMsg : BaseMsg {};

using Log = std::vector<std::string>;

// Records every Tapped it receives, then runs an optional action (to meddle with the bus).
class TapListener : public IObserver<Tapped> {
 public:
  // Keeps a reference to the log, so the Log must be declared before the listener and outlive it.
  TapListener(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
  void ReceiveMessage(const Tapped& msg) override {
    m_log.push_back(m_name + ":" + std::to_string(msg.id));
    // Runs after the entry is written, so a callback that throws or removes this listener still
    // leaves proof of the delivery. An unset callback is skipped, as calling an empty
    // std::function would throw.
    if (m_onReceive) m_onReceive();
  }
  std::function<void()> m_onReceive;

 private:
  std::string m_name;
  Log& m_log;
};

// Implements the interface for two message types, yet the test registers it with a single
// AddObserver call and expects both kinds to arrive.
class TapAndDropListener : public IObserver<Tapped>, public IObserver<Dropped> {
 public:
  explicit TapAndDropListener(Log& log) : m_log(log) {}
  void ReceiveMessage(const Tapped& msg) override {
    m_log.push_back("both:tap" + std::to_string(msg.id));
  }
  void ReceiveMessage(const Dropped& msg) override { m_log.push_back("both:drop " + msg.what); }

 private:
  Log& m_log;
};

class BaseListener : public IObserver<BaseMsg> {
 public:
  void ReceiveMessage(const BaseMsg&) override { ++m_count; }
  int m_count = 0;
};

TEST(Messenger, DeliversOnlyToObserversOfThatExactType) {
  Log log;
  TapListener tapOnly("tap", log);
  TapAndDropListener both(log);
  BaseListener base;
  CMessenger bus;
  bus.AddObserver(&tapOnly);
  bus.AddObserver(&both);
  bus.AddObserver(&base);

  bus.BroadcastMessage(Tapped{1});
  bus.BroadcastMessage(Dropped{"apple"});
  bus.BroadcastMessage(DerivedMsg{});  // a derived message is not a BaseMsg broadcast
  bus.BroadcastMessage(42);            // nobody receives int: not an error

  EXPECT_EQ(log, (Log{"tap:1", "both:tap1", "both:drop apple"}));
  EXPECT_EQ(base.m_count, 0);
  bus.BroadcastMessage(BaseMsg{});
  EXPECT_EQ(base.m_count, 1);
}

TEST(Messenger, MembershipIsBySetIdentityInOrderOfAdding) {
  Log log;
  TapListener a("a", log), b("b", log), c("c", log), stranger("x", log);
  CMessenger bus;
  bus.AddObserver(&b);
  bus.AddObserver(&a);
  // The repeated add must neither deliver twice nor move b to the back: the expected order stays
  // b, a, c.
  bus.AddObserver(&b);  // second add is a no-op
  bus.AddObserver(&c);
  bus.RemoveObserver(&stranger);  // never added: nothing changes
  bus.BroadcastMessage(Tapped{1});
  EXPECT_EQ(log, (Log{"b:1", "a:1", "c:1"}));

  log.clear();
  bus.RemoveObserver(&a);
  bus.BroadcastMessage(Tapped{2});
  EXPECT_EQ(log, (Log{"b:2", "c:2"}));

  log.clear();
  bus.Clear();
  bus.BroadcastMessage(Tapped{3});
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(bus.Contains(&b));
}

TEST(Messenger, AListenerRemovesAnotherListenerDuringTheDispatch) {
  Log log;
  TapListener first("first", log), second("second", log), third("third", log);
  CMessenger bus;
  bus.AddObserver(&first);
  bus.AddObserver(&second);
  bus.AddObserver(&third);
  // The removal hits an entry the walk has not reached yet, so second must get nothing from the
  // broadcast already under way.
  first.m_onReceive = [&] { bus.RemoveObserver(&second); };

  bus.BroadcastMessage(Tapped{1});
  // The removed one is skipped; nobody is repeated or skipped by the shift of the others.
  EXPECT_EQ(log, (Log{"first:1", "third:1"}));
}

TEST(Messenger, ChangesDuringTheDispatchKeepTheWalkSound) {
  Log log;
  TapListener self("self", log), after("after", log), added("added", log);
  CMessenger bus;
  bus.AddObserver(&self);
  bus.AddObserver(&after);
  // Removes itself and adds a newcomer while being delivered to.
  self.m_onReceive = [&] {
    // Removing the entry being delivered to shifts the later ones forward; after must still get
    // its turn.
    bus.RemoveObserver(&self);
    bus.AddObserver(&added);
  };

  bus.BroadcastMessage(Tapped{1});
  EXPECT_EQ(log, (Log{"self:1", "after:1"}));  // the newcomer waits for the next broadcast

  log.clear();
  bus.BroadcastMessage(Tapped{2});
  EXPECT_EQ(log, (Log{"after:2", "added:2"}));

  log.clear();
  // Empties the list while the walk is inside it; added, which comes next, must no longer be
  // reached.
  after.m_onReceive = [&] { bus.Clear(); };
  bus.BroadcastMessage(Tapped{3});
  EXPECT_EQ(log, (Log{"after:3"}));
}

TEST(Messenger, AThrowingObserverEndsTheWalkAndTheCallerSeesIt) {
  Log log;
  TapListener thrower("thrower", log), later("later", log);
  thrower.m_onReceive = [] { throw std::runtime_error("observer failed"); };
  CMessenger bus;
  bus.AddObserver(&thrower);
  bus.AddObserver(&later);
  // The exception passes through BroadcastMessage unchanged, and the log holds the thrower's entry
  // because it was written before the throw.
  EXPECT_THROW(bus.BroadcastMessage(Tapped{1}), std::runtime_error);
  EXPECT_EQ(log, (Log{"thrower:1"}));
}

}  // namespace
}  // namespace Halvane::Generic

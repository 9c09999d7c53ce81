/*
 * Checks event matching on plain values, with no scene or world behind them. Receivers are tried
 * against senders in a table of scope and id cases, then senders are asked whether they carry
 * enough to be sent. The last two tests feed events to a SelectArrayEv, whose Matches both answers
 * and moves the selected index, so the order of calls decides what each later check sees.
 */
#include "pretend/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pretend/event_descriptors.h"

using namespace Halvane::Pretend;
using Halvane::ComparisonType;

namespace {

BaseReceiverEv Receiver(EventScope type, std::string eventId, ComparisonType evCompare,
                        std::string senderId = {},
                        ComparisonType senderCompare = ComparisonType::Match) {
  BaseReceiverEv r;
  r.m_type = type;
  r.m_eventId = std::move(eventId);
  r.m_compareEvType = evCompare;
  r.m_senderId = std::move(senderId);
  r.m_compareSenderType = senderCompare;
  return r;
}

}  // namespace

TEST(EventsTest, ReceiverMatchesByScopeThenIds) {
  // No sender in the table's two passing Internal cases is called "nobody", so their success shows
  // that this pattern is not consulted.
  const auto internalOpen = Receiver(EventScope::Internal, "open", ComparisonType::Match, "nobody",
                                     ComparisonType::Match);
  // With the event side open to anything, the sender prefix alone decides the cases in the right
  // scope.
  const auto globalCart =
      Receiver(EventScope::Global, "", ComparisonType::Contain, "cart", ComparisonType::StartsWith);
  const auto notDone =
      Receiver(EventScope::Sibling, "done", ComparisonType::NotEqual, "", ComparisonType::Contain);
  const auto emptyMatch =
      Receiver(EventScope::Global, "", ComparisonType::Match, "", ComparisonType::Contain);
  struct Case {
    // Held by reference, so the receivers above have to outlive the table.
    const BaseReceiverEv& receiver;
    BaseSenderEv sender;
    EventScope scope;
    bool expected;
  };
  const std::vector<Case> cases = {
      // Internal ignores the sender id, not the event id, and hears only its own object.
      {internalOpen, {"anyone", "OPEN"}, EventScope::Internal, true},
      {internalOpen, {"", "open"}, EventScope::Internal, true},
      {internalOpen, {"nobody", "OPEN"}, EventScope::Global, false},
      {internalOpen, {"nobody", "OPEN"}, EventScope::Sibling, false},
      {internalOpen, {"anyone", "OPENED"}, EventScope::Internal, false},
      // StartsWith is case-sensitive and anchored; an empty Contain pattern takes any event.
      {globalCart, {"cart_1", "x"}, EventScope::Global, true},
      {globalCart, {"my_cart", "x"}, EventScope::Global, false},
      {globalCart, {"Cart_1", "x"}, EventScope::Global, false},
      {globalCart, {"cart_1", "x"}, EventScope::Internal, false},
      // NotEqual: anything but "done", in any letter case.
      {notDone, {"a", "finished"}, EventScope::Sibling, true},
      {notDone, {"a", "DoNe"}, EventScope::Sibling, false},
      {notDone, {"a", "done"}, EventScope::Sibling, false},
      // An empty Match pattern matches only an empty id.
      {emptyMatch, {"s", ""}, EventScope::Global, true},
      {emptyMatch, {"s", "x"}, EventScope::Global, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The false keeps the scope check on. The call after the loop passes true, and there a wrong
    // scope and a sender that fails the prefix still match.
    EXPECT_EQ(c.receiver.Matches(c.sender, c.scope, false), c.expected) << "case " << i;
  }
  // Ignoring the scope leaves the event id as the only test.
  EXPECT_TRUE(globalCart.Matches({"my_cart", "x"}, EventScope::Internal, true));
}

TEST(EventsTest, SendableNeedsAnId) {
  EXPECT_FALSE(BaseSenderEv().IsSendable());
  EXPECT_FALSE(BaseSenderEv("", "").IsSendable());
  // A single argument fills the event id and leaves the sender id empty; either id alone is enough
  // to send.
  const BaseSenderEv onlyEvent("open");
  EXPECT_TRUE(onlyEvent.IsSendable());
  EXPECT_EQ(onlyEvent.m_senderId, "");
  EXPECT_TRUE(BaseSenderEv("me", "").IsSendable());
  // Sender descriptors copy both ids from the configured one.
  const TapSenderEv tap(BaseSenderEv("tapper", "tap"), {});
  EXPECT_EQ(tap.m_senderId, "tapper");
  EXPECT_EQ(tap.m_eventId, "tap");
}

TEST(EventsTest, SelectArrayStepsWithinItsIds) {
  SelectArrayEv select;
  SelectableEv next;
  next.m_eventId = "next";
  next.m_delta = 1;
  SelectableEv back = next;  // never reached for "next": the first match decides
  // If this entry applied as well, the first step would give 0 + 1 - 5 and could not end on "b".
  back.m_delta = -5;
  SelectableEv prev;
  prev.m_eventId = "prev";
  prev.m_delta = -1;
  select.m_selectEvs = {next, back, prev};
  select.m_ids = {"a", "b", "c"};

  const BaseSenderEv nextEv("next");
  // From index 0 the steps give 1, 2 and then 3, which is held at 2.
  const std::vector<std::string> afterNext = {"b", "c", "c"};  // stays at the last index
  for (const std::string& expected : afterNext) {
    // Still true on the third pass, where the index cannot move: the result tells that the event
    // matched, not that the selection changed.
    EXPECT_TRUE(select.Matches(nextEv, EventScope::Internal, false));
    EXPECT_EQ(select.GetSelected(), expected);
  }
  EXPECT_FALSE(select.Matches(BaseSenderEv("other"), EventScope::Internal, false));
  EXPECT_EQ(select.m_idx, 2);
  // 2 - 1 = 1, which is "b".
  EXPECT_TRUE(select.Matches(BaseSenderEv("prev"), EventScope::Internal, false));
  EXPECT_EQ(select.GetSelected(), "b");

  select.m_ids = {"a", "B", "b", "c"};
  // "B" at 1 and "b" at 2 both fit, and 2 wins.
  select.SetSelected("b");  // the last equal id, ignoring case
  EXPECT_EQ(select.m_idx, 2);
  // An unknown id leaves the selection where it was.
  select.SetSelected("zzz");
  EXPECT_EQ(select.m_idx, 2);
}

TEST(EventsTest, SelectArrayWithoutIdsSelectsNothing) {
  SelectArrayEv select;
  SelectableEv back;
  back.m_eventId = "prev";
  back.m_delta = -1;
  select.m_selectEvs = {back};
  // The event still counts as matched. 0 - 1 is held at 0, and GetSelected answers with an empty
  // string instead of indexing the empty list.
  EXPECT_TRUE(select.Matches(BaseSenderEv("prev"), EventScope::Internal, false));
  EXPECT_EQ(select.m_idx, 0);
  EXPECT_EQ(select.GetSelected(), "");
}

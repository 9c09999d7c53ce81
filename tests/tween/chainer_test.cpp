/*
 * Checks how a chainer finds its tweens by id, plays them in chunks with a completion callback for
 * each, and advances the chunks on Update. Fake tweens count their setups, plays, updates and
 * stops, and fixed frames step them to known times. Update returns true while a chunk remains, so
 * looping on it runs everything to its end. The later tests call back into the chainer, or destroy
 * it, from callbacks that run inside Update.
 */
#include "tween/chainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"
#include "tween/fakes.h"
#include "tween/kinds.h"

namespace Halvane::Tween {
namespace {

using Testing::FakeTween;

// A quarter is exact in binary, so frame sums hit the durations without rounding: a 1 s tween ends
// on its fourth update, not near it.
constexpr float kFrame = 0.25f;

// A chainer over a few fake tweens, with callbacks that count.
class ChainerTest : public ::testing::Test {
 protected:
  FakeTween& Make(const std::string& id, float duration) {
    // The chainer and the returned reference both point at the tween, so it lives on the heap,
    // where growth of the vector cannot move it.
    tweens.push_back(std::make_unique<FakeTween>(id, duration));
    chainer.Add(tweens.back().get());
    return *tweens.back();
  }
  OnCompleteCallback Count(int& counter) {
    // The counter is captured by reference and must outlive every chunk that holds the callback.
    return [&counter] { ++counter; };
  }

  // Declared before the chainer and so destroyed after it, because the chainer is given plain
  // pointers to these tweens.
  std::vector<std::unique_ptr<FakeTween>> tweens;
  CTweenChainer chainer;
};

TEST_F(ChainerTest, AddSetsUpOnEveryAddButRegistersOnce) {
  FakeTween& a = Make("a", 1.f);
  chainer.Add(&a).Add(std::vector<ITween*>{&a});
  // One setup comes from Make and one from each of the two further Adds.
  EXPECT_EQ(a.setups, 3);
  EXPECT_EQ(chainer.GetExistingTweens("a").size(), 1u);
}

TEST_F(ChainerTest, UnknownOrEmptyIdsStartNothing) {
  FakeTween& a = Make("onshow", 1.f);
  int calls = 0;
  EXPECT_FALSE(chainer.PlayExistingTween("onhide", Count(calls)));
  EXPECT_FALSE(chainer.PlayExistingTween(std::vector<std::string>{}, Count(calls)));
  EXPECT_FALSE(chainer.PlayExistingTween("onshow ", Count(calls))) << "a trailing blank differs";
  EXPECT_FALSE(chainer.IsPlaying());
  // Eight frames are 2 s, enough for the 1 s tween to finish and call back if a request had
  // started it after all.
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(chainer.Update(kFrame));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(a.plays, 0);
}

TEST_F(ChainerTest, IdsMatchIgnoringCase) {
  FakeTween& show = Make("tw_show", 1.f);
  EXPECT_TRUE(chainer.PlayExistingTween("TW_SHOW", nullptr));
  EXPECT_TRUE(show.IsPlaying());
  EXPECT_TRUE(chainer.IsTweenPlaying("Tw_Show"));
  EXPECT_EQ(chainer.GetExistingTween("TW_show"), &show);
  EXPECT_EQ(chainer.GetExistingTween("tw_hide"), nullptr);
}

TEST_F(ChainerTest, APlayingTweenIsNotRestarted) {
  FakeTween& a = Make("onshow", 1.f);
  int calls = 0;
  ASSERT_TRUE(chainer.PlayExistingTween("onshow", Count(calls)));
  chainer.Update(kFrame);
  // The only match is already playing, so the request is refused and its callback dropped with it;
  // that is why `calls` ends at 1 and not 2.
  EXPECT_FALSE(chainer.PlayExistingTween("onshow", Count(calls)));
  EXPECT_EQ(a.plays, 1);
  EXPECT_FLOAT_EQ(a.elapsed, kFrame);
  while (chainer.Update(kFrame)) {
  }
  EXPECT_EQ(calls, 1);
}

TEST_F(ChainerTest, SeveralIdsPlayAsOneChunkThatWaitsForTheSlowest) {
  FakeTween& a1 = Make("a", 0.5f);
  FakeTween& a2 = Make("a", 1.5f);
  FakeTween& b = Make("b", 1.f);
  FakeTween& other = Make("c", 1.f);
  int calls = 0;
  // "a" matches two tweens and "A" matches the same two again, while "b" adds a third.
  ASSERT_TRUE(chainer.PlayExistingTween(std::vector<std::string>{"a", "b", "A"}, Count(calls)));
  EXPECT_EQ(a1.plays + a2.plays + b.plays, 3) << "each match once, even when two ids name it";
  EXPECT_EQ(other.plays, 0);
  int frames = 0;
  while (chainer.Update(kFrame)) ++frames;
  EXPECT_EQ(frames, 5);  // 1.5 s ends on the sixth update
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(chainer.IsTweensPlaying({"x", "y"}) == false);
}

TEST_F(ChainerTest, SimultaneousChunksAdvanceTogetherAndCompleteApart) {
  Make("short", 1.f);
  Make("long", 2.f);
  std::vector<int> doneAt;
  // The callbacks read this variable by reference and the loop below counts with it, so each
  // records the number of the update that completed its chunk.
  int frame = 0;
  chainer.PlayExistingTween("short", [&] { doneAt.push_back(frame); });
  chainer.PlayExistingTween("long", [&] { doneAt.push_back(frame); });
  std::vector<bool> running;
  for (frame = 1; frame <= 9; ++frame) running.push_back(chainer.Update(kFrame));
  EXPECT_EQ(doneAt, (std::vector<int>{4, 8}));
  // The eighth update completes the last chunk and already returns false; the ninth finds nothing
  // to do.
  EXPECT_EQ(running, (std::vector<bool>{true, true, true, true, true, true, true, false, false}));
  EXPECT_FALSE(chainer.IsPlaying());
}

TEST_F(ChainerTest, StepByStepRunsOneChunkAfterTheOther) {
  CTweenChainer steps(TweenerType::StepByStep);
  FakeTween a("a", 1.f);
  FakeTween b("b", 1.f);
  steps.Add(&a).Add(&b);
  std::vector<std::string> done;
  steps.PlayExistingTween("a", [&] { done.push_back("a"); });
  steps.PlayExistingTween("b", [&] { done.push_back("b"); });
  EXPECT_TRUE(b.IsPlaying()) << "a chunk's tweens start when it is added";

  // Three frames bring `a` to 0.75 s. `b` counts as playing but gets no updates while the chunk
  // ahead of it is unfinished.
  for (int i = 0; i < 3; ++i) steps.Update(kFrame);
  EXPECT_FLOAT_EQ(a.elapsed, 0.75f);
  EXPECT_EQ(b.updates, 0);
  // The update that finishes A goes on to B with the same frame time.
  EXPECT_TRUE(steps.Update(kFrame));
  EXPECT_EQ(done, std::vector<std::string>{"a"});
  EXPECT_FLOAT_EQ(b.elapsed, kFrame);
  EXPECT_TRUE(steps.Update(kFrame));
  EXPECT_TRUE(steps.Update(kFrame));
  // The seventh update ends both one-second chunks, not an eighth, because the fourth served `a`
  // and `b` alike.
  EXPECT_FALSE(steps.Update(kFrame));
  EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ChainerTest, StopTweenEmptiesAChunkThatThenCompletes) {
  FakeTween& move = Make("move", 2.f);
  int calls = 0;
  chainer.PlayExistingTween("move", Count(calls));
  chainer.Update(kFrame);
  chainer.StopTween("MOVE");
  EXPECT_FALSE(move.IsPlaying());
  EXPECT_EQ(move.stops, 1);
  EXPECT_EQ(calls, 0);
  // Stopping the tween only emptied the chunk. The next Update finds nothing left to wait for and
  // completes it, so the callback comes from there and not from StopTween.
  EXPECT_FALSE(chainer.Update(kFrame));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(move.updates, 1) << "a stopped tween has left its chunk";
}

TEST_F(ChainerTest, StopAndFastForwardDropEveryChunkWithoutCallbacks) {
  FakeTween& a = Make("a", 1.f);
  FakeTween& b = Make("b", 1.f);
  int calls = 0;
  chainer.PlayExistingTween("a", Count(calls));
  chainer.PlayExistingTween("b", Count(calls));
  chainer.Update(kFrame);
  chainer.FastForward();
  EXPECT_FALSE(chainer.IsPlaying());
  EXPECT_EQ(a.fastForwards + b.fastForwards, 2);
  EXPECT_FLOAT_EQ(a.elapsed, 1.f);

  chainer.PlayExistingTween("a", Count(calls));
  chainer.Stop();
  EXPECT_FALSE(chainer.IsPlaying());
  // Still one stop in all: the earlier FastForward took the tween to its end without counting as a
  // stop.
  EXPECT_EQ(a.stops, 1);
  // One more update shows that no callback was merely put off; `calls` covers both halves of the
  // test.
  EXPECT_FALSE(chainer.Update(kFrame));
  EXPECT_EQ(calls, 0);
}

TEST_F(ChainerTest, ClearLeavesTweensPlayingWithNobodyAdvancingThem) {
  FakeTween& a = Make("a", 1.f);
  chainer.PlayExistingTween("a", nullptr);
  chainer.Clear();
  EXPECT_FALSE(chainer.IsPlaying());
  // The two answers differ because IsPlaying goes by the chunks, which Clear dropped, while this
  // one goes by the tween's own state.
  EXPECT_TRUE(chainer.IsTweenPlaying("a"));
  EXPECT_FALSE(chainer.PlayExistingTween("a", nullptr));
  // PlayOnly starts the tween even though it still counts as playing, which PlayExistingTween has
  // just refused to do.
  chainer.PlayOnly({&a}, nullptr);
  EXPECT_EQ(a.plays, 2);
}

TEST_F(ChainerTest, FinishedTweensKeepBeingUpdatedAndSharedOnesRunTwiceAsFast) {
  FakeTween& quick = Make("x", 0.25f);
  FakeTween& slow = Make("x", 1.f);
  chainer.PlayExistingTween("x", nullptr);
  while (chainer.Update(kFrame)) {
  }
  // `quick` is done after one update, yet its count matches that of `slow`, because a chunk keeps
  // updating its finished members until the whole chunk ends.
  EXPECT_EQ(quick.updates, slow.updates);

  int calls = 0;
  chainer.PlayExistingAll(Count(calls));
  // PlayExistingAll has just started `slow`, so now two chunks hold it and a single Update
  // advances it by 0.25 s twice.
  chainer.PlayOnly({&slow}, Count(calls));
  chainer.Update(kFrame);
  EXPECT_FLOAT_EQ(slow.elapsed, 2 * kFrame);
}

// Few or many, a tween named twice in one request is played and updated once.
TEST_F(ChainerTest, ARequestHoldsEachTweenOnce) {
  for (int count : {3, 100}) {
    std::vector<ITween*> request;
    // The fixture keeps the tweens of earlier rounds, so the checks start at this round's first:
    // index 0 for the 3, index 3 for the 100.
    const std::size_t first = tweens.size();
    for (int i = 0; i < count; ++i) request.push_back(&Make("t", 1.f));
    // The request is doubled from a copy, since a vector may not insert a range of its own
    // elements into itself.
    const std::vector<ITween*> again = request;
    request.insert(request.end(), again.begin(), again.end());
    chainer.PlayOnly(request, nullptr);
    chainer.Update(kFrame);
    for (std::size_t i = first; i < tweens.size(); ++i) {
      EXPECT_EQ(tweens[i]->plays, 1) << count;
      EXPECT_FLOAT_EQ(tweens[i]->elapsed, kFrame) << count;
    }
    chainer.Stop();
  }
}

TEST_F(ChainerTest, CallbackThatPlaysAgainIsUpdatedInTheSameFrame) {
  FakeTween& a = Make("a", 0.25f);
  FakeTween& b = Make("b", 1.f);
  chainer.PlayExistingTween("a", [&] { chainer.PlayExistingTween("b", nullptr); });
  // The chunk of `a` ends in this update and its callback adds `b`, which the same walk still
  // reaches; true is returned because `b` has 0.75 s to go.
  EXPECT_TRUE(chainer.Update(kFrame));
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_FLOAT_EQ(b.elapsed, kFrame);
}

TEST_F(ChainerTest, CallbackThatStopsAndPlaysKeepsTheNewChunk) {
  FakeTween& a = Make("a", 0.25f);
  FakeTween& b = Make("b", 1.f);
  FakeTween& c = Make("c", 1.f);
  int bDone = 0;
  // A finishing chunk whose callback replaces everything: its old slot now holds the new chunk,
  // which must not be removed in its place.
  chainer.PlayExistingTween("a", [&] {
    chainer.Stop();
    chainer.PlayExistingTween("b", Count(bDone));
  });
  chainer.PlayExistingTween("c", nullptr);
  EXPECT_TRUE(chainer.Update(kFrame));
  EXPECT_FALSE(c.IsPlaying());
  EXPECT_FLOAT_EQ(b.elapsed, kFrame) << "the new chunk runs in the same frame";
  // Three more frames take `b` to its end. Had the finished chunk's removal taken the new one
  // instead, the loop would stop at once and `bDone` would stay 0.
  while (chainer.Update(kFrame)) {
  }
  EXPECT_EQ(bDone, 1);
  EXPECT_FLOAT_EQ(b.elapsed, 1.f);
  EXPECT_EQ(a.plays, 1);
}

TEST_F(ChainerTest, ATweenCallbackThatStopsItsChunkEndsTheWalkWithoutCompleting) {
  FakeTween& a = Make("a", 0.25f);
  FakeTween& b = Make("b", 0.25f);
  int calls = 0;
  // This runs in the middle of the chunk's walk, so the chunk is gone before `b` gets its turn:
  // `b` is stopped without ever being updated.
  a.onUpdate = [&] { chainer.Stop(); };
  chainer.PlayExistingTween(std::vector<std::string>{"a", "b"}, Count(calls));
  EXPECT_FALSE(chainer.Update(kFrame));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(b.updates, 0);
  EXPECT_EQ(b.stops, 1);
}

TEST_F(ChainerTest, ATweenCallbackMayTakeTweensOutOfItsOwnChunk) {
  FakeTween& a = Make("a", 1.f);
  FakeTween& b = Make("b", 1.f);
  FakeTween& c = Make("c", 1.f);
  // `a` leaves while the walk stands on `b`. If the members behind it moved up and the position
  // were not corrected, `c` would be passed over.
  b.onUpdate = [&] { chainer.StopTween("a"); };
  chainer.PlayExistingTween(std::vector<std::string>{"a", "b", "c"}, nullptr);
  chainer.Update(kFrame);
  EXPECT_EQ(c.updates, 1) << "no tween is skipped when an earlier one leaves";
  chainer.Update(kFrame);
  // The one update of `a` came before `b` took it out. The second frame calls StopTween for it
  // again, which disturbs nothing.
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(c.updates, 2);
}

TEST(CTweenChainer, MayBeDroppedInsideItsOwnCallback) {
  FakeTween a("a", 0.25f);
  FakeTween b("b", 1.f);
  auto chainer = std::make_unique<CTweenChainer>();
  chainer->Add(&a).Add(&b);
  chainer->PlayExistingTween("b", nullptr);
  // The chainer is destroyed while its own Update is still on the stack, so after this callback
  // Update must not touch a member, and it returns false although `b` is unfinished.
  chainer->PlayExistingTween("a", [&chainer] { chainer.reset(); });
  chainer->PlayExistingTween("b", nullptr);  // already playing: nothing
  EXPECT_FALSE(chainer->Update(kFrame));
  EXPECT_EQ(chainer, nullptr);
  // The chunk of `b` was added first, so it had its update before the callback of `a` ended
  // everything.
  EXPECT_EQ(b.updates, 1);
}

TEST(CTweenChainer, CallbackComesAfterTheLastTweenWroteItsEnd) {
  auto [target, view] = Testing::MakeTarget<TweenMoveData>({0.f, 0.f});
  CTweenMove move(
      "move", std::move(target),
      {MoveData(Platform::Vec2(3.f, 4.f), TweenData(TweenType::To, Easing::InOutQuad, 1.f, 0.f))});
  CTweenChainer chainer;
  chainer.Add(&move);
  std::vector<float> seen;
  // `v` is an ordinary copy of `view`, since not every compiler lets a lambda capture a structured
  // binding by name.
  ASSERT_TRUE(chainer.PlayExistingTween("move", [&, v = view] { seen = v->value; }));
  // Sixtieths of a second are not exact in binary, so the exact comparison below holds only if the
  // tween lands on its end value before the callback reads it.
  while (chainer.Update(1.f / 60.f)) {
  }
  EXPECT_EQ(seen, (std::vector<float>{3.f, 4.f}));
}

// A tween placed on a node, as the editor does.
class TweenScript : public Platform::Component, public FakeTween {
 public:
  explicit TweenScript(const std::string& id) : FakeTween(id, 1.f) {}
};

TEST(CTweenChainer, AddsTheTweensOfANodeAndOptionallyItsDescendants) {
  Platform::Node root("root");
  auto* own = root.AddComponent<TweenScript>("onshow");
  Platform::Node* child = root.CreateChild("child");
  auto* hidden = child->AddComponent<TweenScript>("onshow");
  // An inactive child shows that the search for tweens does not skip inactive nodes.
  child->SetActive(false);
  auto* grandChild = child->CreateChild("grand")->AddComponent<TweenScript>("onhide");

  CTweenChainer withChildren;
  withChildren.Add(&root, true);
  EXPECT_EQ(withChildren.GetExistingTweens("onshow"), (std::vector<ITween*>{own, hidden}));
  EXPECT_EQ(withChildren.GetExistingTween("onhide"), grandChild);
  // Checked before the second chainer adds the same tween, as each Add sets it up again.
  EXPECT_EQ(hidden->setups, 1);

  CTweenChainer ownOnly;
  // Without the flag the root brings only its own tween. The list then adds the child's but not
  // the grandchild's, so "onhide" stays unknown.
  ownOnly.Add(&root, false).Add(std::vector<Platform::Node*>{child});
  EXPECT_EQ(ownOnly.GetExistingTweens("onshow"), (std::vector<ITween*>{own, hidden}));
  EXPECT_EQ(ownOnly.GetExistingTween("onhide"), nullptr);
}

}  // namespace
}  // namespace Halvane::Tween

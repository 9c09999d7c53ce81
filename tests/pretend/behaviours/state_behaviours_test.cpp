// Shown and hidden nodes, counters, random numbers, sequences, puzzles and the picture strip.
#include "pretend/behaviours/state_behaviours.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui_components.h"
#include "pretend/behaviours/logic_scene.h"

using namespace Halvane::Pretend;
using LogicTest::Heard;
using LogicTest::Listener;
using LogicTest::LogicScenes;
using LogicTest::On;
using Platform::Vec2;
using PretendTest::Log;

namespace {

// A condition a test switches by hand.
class TestCondition : public PtdComponentBase, public IPuzzleSolveCondition {
 public:
  // The flag is read anew whenever the puzzle asks, so a test solves or unsolves a piece by
  // setting a field between frames.
  bool HasSolved() const override { return solved; }
  bool solved = false;
};

class StateTest : public ::testing::Test {
 protected:
  StateTest() : scenes({"Room"}) {
    // Registered before a test opens its scene, since the scene text refers to the condition by
    // this name.
    scenes.world.Registry().Register<TestCondition>("TestCondition");
  }
  // Takes one or more scene objects as JSON, separated by commas and without a trailing one,
  // because Remote is appended after a comma. Anything heard during scene start is cleared, so a
  // test that needs start events calls scenes.Open itself. Returns false when the scene does not
  // open, which callers check with ASSERT_TRUE.
  bool Open(const std::string& objects) {
    scenes.WriteScene("Room", "room",
                      objects + "," + R"({"name": "Remote", "components": [{"type": "PtdObject"},
        {"type": "Rec", "m_label": "remote", "m_receivers": [{"m_eventId": "-"}]}]})");
    if (!scenes.Open("Room")) return false;
    Log().clear();
    return true;
  }
  void Send(const std::string& id) { scenes.Send("remote", id); }
  Platform::Node* Node(const std::string& path) { return scenes.Find("Canvas/Main/" + path); }
  template <class T>
  T* Get(const std::string& object) {
    // The object has to be in the open scene, since the lookup is dereferenced at once. Opening a
    // scene again builds new behaviours, so fetch the pointer again afterwards.
    return scenes.Object(object)->ComponentSystem->GetComponent<T>();
  }

  LogicScenes scenes;
};

}  // namespace

TEST_F(StateTest, ActivatorsShowAndHideTheirNodesAndTogglesFlipTheOwner) {
  // An entry without m_otherObject acts on the activator's own node. The two off entries
  // contradict each other on purpose: the first hides Lamp and the last would show it, which makes
  // their order visible.
  ASSERT_TRUE(Open(R"(
    {"name": "Lamp", "components": [{"type": "PtdObject"},
      {"type": "PtdActivator", "m_visibilityEv": [
         {"m_type": 1, "m_eventId": "off", "m_compareSenderType": 1, "m_flag": false},
         {"m_type": 1, "m_eventId": "shade", "m_compareSenderType": 1, "m_flag": false, "m_otherObject": "Canvas/Main/Shade"},
         {"m_type": 1, "m_eventId": "off", "m_compareSenderType": 1, "m_flag": true}],
       "m_activateEvs": [{"m_type": 1, "m_eventId": "sleep", "m_compareSenderType": 1, "m_flag": false}]}]},
    {"name": "Shade"},
    {"name": "Switch", "components": [{"type": "PtdObject"}, {"type": "PtdToggleActive", "m_toggleEvs": [{)" +
                   On("flip") + R"(}]}]})"));
  Send("shade");
  EXPECT_FALSE(Node("Shade")->ActiveSelf());
  EXPECT_TRUE(Node("Lamp")->ActiveSelf());
  Send("off");  // the first matching entry wins
  EXPECT_FALSE(Node("Lamp")->ActiveSelf());

  Send("flip");
  EXPECT_FALSE(Node("Switch")->ActiveSelf());
  // Switch is hidden at this point and still hears the event. If hiding a node silenced its
  // behaviours, a toggle could never show its owner again.
  Send("flip");
  EXPECT_TRUE(Node("Switch")->ActiveSelf());

  // Switched off, the activator ignores its events.
  Node("Shade")->SetActive(true);
  // sleep turns off the behaviour, not the node. Shade was shown again by hand just before, so it
  // would be hidden by the next event if the activator still listened.
  Send("sleep");
  Send("shade");
  EXPECT_TRUE(Node("Shade")->ActiveSelf());
}

TEST_F(StateTest, AnEventThatSwitchesABehaviourOnIsAlsoHeardByItsOwnReceivers) {
  ASSERT_TRUE(Open(R"(
    {"name": "Lamp", "components": [{"type": "PtdObject"},
      {"type": "PtdActivator", "m_isInactive": true,
       "m_visibilityEv": [{"m_type": 1, "m_eventId": "wake", "m_compareSenderType": 1, "m_flag": false,
                           "m_otherObject": "Canvas/Main/Shade"}],
       "m_activateEvs": [{"m_type": 1, "m_eventId": "wake", "m_compareSenderType": 1, "m_flag": true}]}]},
    {"name": "Shade"})"));
  // The same id stands in both lists. The activator starts inactive, so Shade can only be hidden
  // if m_activateEvs is applied before m_visibilityEv is looked at, within one event.
  Send("wake");
  EXPECT_TRUE(Get<PtdActivator>("Lamp")->IsActive());
  EXPECT_FALSE(Node("Shade")->ActiveSelf());
}

TEST_F(StateTest, ACounterReportsEveryCountAtOrOverItsMaximum) {
  ASSERT_TRUE(Open(R"(
    {"name": "Jar", "components": [{"type": "PtdObject"},
      {"type": "PtdCounter", "m_hasMaxEv": true, "m_maxCounter": 3,
       "m_deltaEvs": [{"m_type": 1, "m_eventId": "add", "m_compareSenderType": 1, "m_delta": 1},
                      {"m_type": 1, "m_eventId": "reset2", "m_compareSenderType": 1, "m_resetFirst": true, "m_delta": 2}],
       "m_maxEvs": [{"m_type": 1, "m_eventId": "max5", "m_compareSenderType": 1, "m_max": 5}],
       "m_onExceedMaxEv": {"m_senderId": "jar", "m_eventId": "full"}}]},
    )" + Listener("ear", "full")));
  auto* counter = Get<PtdCounter>("Jar");
  struct Step {
    const char* event;
    int count;
    size_t fullEvents;
  };
  // With a maximum of 3, add reports at 3 and again at 4. reset2 goes to 0 first and then adds 2,
  // so the count is 2 whatever it was. max5 raises the limit without touching the count, and the
  // next add reaches 3 in silence where it reported before.
  const Step steps[] = {{"add", 1, 0},    {"add", 2, 0},  {"add", 3, 1}, {"add", 4, 2},
                        {"reset2", 2, 2}, {"max5", 2, 2}, {"add", 3, 2}, {"reset2", 2, 2}};
  for (const Step& s : steps) {
    Send(s.event);
    EXPECT_EQ(counter->m_cur, s.count) << s.event;
    // The log is not cleared between steps, so fullEvents is a running total and not the number
    // sent by that step.
    EXPECT_EQ(Heard("ear").size(), s.fullEvents) << s.event;
  }
  EXPECT_EQ(counter->m_maxCounter, 5);
}

TEST_F(StateTest, NumberEventsSendTheTemplateIdFollowedByADrawInItsRange) {
  ASSERT_TRUE(Open(R"(
    {"name": "Dice", "components": [{"type": "PtdObject"},
      {"type": "PtdRandomNumber", "m_randomNumberEvs": [{"m_type": 1, "m_eventId": "roll", "m_compareSenderType": 1,
         "m_onRandomNumberEv": {"m_senderId": "dice", "m_eventId": "face", "m_minNumber": 1, "m_maxNumber": 3}}]}]},
    )" + Listener("ear", "face")));
  std::map<std::string, int> faces;
  // Both ends of the range 1 to 3 can be drawn. With 600 rolls each face is expected 200 times
  // with a standard deviation of about 11.5, so the bounds of 140 and 260 lie some five deviations
  // out and a fair draw hardly ever fails.
  for (int i = 0; i < 600; ++i) Send("roll");
  for (const auto& line : Heard("ear")) ++faces[line];
  // Exactly three different lines also rules out a face0 or a face4 from a range that is off by
  // one.
  ASSERT_EQ(faces.size(), 3u);
  for (const char* face : {"face1", "face2", "face3"}) {
    const int n = faces[std::string("ear hears ") + face + " global"];
    EXPECT_GT(n, 140) << face;  // about 200 each
    EXPECT_LT(n, 260) << face;
  }
}

TEST(RandomNumberTest, DrawsStayInsideReversedAndExtremeRanges) {
  for (int i = 0; i < 200; ++i) {
    // A minimum above the maximum is accepted: 5 and 2 draw from 2 to 5.
    const int reversed = PtdRandomNumber::Draw(5, 2);
    EXPECT_GE(reversed, 2);
    EXPECT_LE(reversed, 5);
    EXPECT_EQ(PtdRandomNumber::Draw(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(PtdRandomNumber::Draw(INT_MIN, INT_MIN), INT_MIN);
    // The full range holds 2^32 values, a span that does not fit in a 32-bit int. The check below
    // it holds for any int, so the point here is that the call itself copes with the range.
    const int any = PtdRandomNumber::Draw(INT_MIN, INT_MAX);
    EXPECT_GE(any, INT_MIN);
  }
}

TEST_F(StateTest, ARandomNumberOnStartComesFromTheBehavioursNode) {
  // Equal bounds of 7 fix the draw, so the whole id is known in advance: ev_startrandom7. The ear
  // matches on the part before the number and on the sender, which is the name of the node that
  // holds the behaviour.
  scenes.WriteScene("Room", "room", R"(
    {"name": "Spinner", "components": [{"type": "PtdObject"},
      {"type": "PtdRandomNumber", "m_randomOnStart": true, "m_minNumber": 7, "m_maxNumber": 7}]},
    {"name": "Sleepy", "components": [{"type": "PtdObject"},
      {"type": "PtdRandomNumber", "m_randomOnStart": true, "m_isInactive": true, "m_minNumber": 1, "m_maxNumber": 1}]},
    {"name": "Ear", "components": [{"type": "PtdObject"},
      {"type": "Rec", "m_label": "ear", "m_receivers": [{"m_type": 1, "m_eventId": "ev_startrandom", "m_compareEvType": 2,
                                                           "m_senderId": "Spinner"}]}]})");
  // The start event is sent while the scene starts, so the log is not cleared first.
  ASSERT_TRUE(scenes.Open("Room"));
  EXPECT_EQ(Heard("ear"), (std::vector<std::string>{"ear hears ev_startrandom7 global"}));
}

TEST_F(StateTest, ASequenceOfTwoStepsThroughItsObjectsAndEndsOnce) {
  // Both tweens last 0.25 s, about 15 frames, so each wait of 30 frames below outlasts them. The
  // text begins after the object's name and closes the object itself.
  const std::string step = R"(, "components": [{"type": "PtdObject"}, )" +
                           LogicTest::ScaleTween("in", 2.f, 0.25f) + ", " +
                           LogicTest::ScaleTween("out", 0.5f, 0.25f) + "]}";
  ASSERT_TRUE(Open(R"({"name": "First")" + step + R"(, {"name": "Second")" + step + R"(,
    {"name": "Story", "components": [{"type": "PtdObject"},
      {"type": "PtdSequential", "m_sequences": ["Canvas/Main/First", "Canvas/Main/Second"],
       "m_startTweenId": "in", "m_doneTweenId": "out", "m_hasLastEv": true,
       "m_onLastEv": {"m_senderId": "story", "m_eventId": "the_end"},
       "m_nextEvs": [{)" +
                   On("next") + R"(}], "m_prevEvs": [{)" + On("back") + R"(}]}]},
    )" + Listener("ear", "the_end")));
  PtdObject* first = scenes.Object("First");
  PtdObject* second = scenes.Object("Second");
  // At set-up the first shows with its start tween; the second is hidden.
  EXPECT_TRUE(first->GetNode()->ActiveSelf());
  EXPECT_FALSE(second->GetNode()->ActiveSelf());
  EXPECT_TRUE(first->Tweener->IsTweenPlaying("in"));

  scenes.world.Frames(30);
  // One event does both halves of the step: the first object starts its done tween while the
  // second is already shown with its start tween. The two overlap, and hiding the first waits for
  // its tween.
  Send("next");
  EXPECT_TRUE(first->Tweener->IsTweenPlaying("out"));
  EXPECT_TRUE(second->GetNode()->ActiveSelf());
  EXPECT_TRUE(second->Tweener->IsTweenPlaying("in"));
  scenes.world.Frames(30);
  EXPECT_FALSE(first->GetNode()->ActiveSelf());  // hidden once its done tween ended
  EXPECT_NEAR(first->GetNode()->Rect().LocalScale().x, 0.5f, 1e-4f);

  Send("next");
  EXPECT_TRUE(second->Tweener->IsTweenPlaying("out"));
  // The last event goes out as soon as the sequence steps past its final object, while that
  // object's done tween is still playing.
  EXPECT_EQ(Heard("ear").size(), 1u);
  scenes.world.Frames(30);
  Send("next");  // past the end: nothing more
  EXPECT_EQ(Heard("ear").size(), 1u);
  EXPECT_FALSE(second->GetNode()->ActiveSelf());

  // Back from past the end brings the second object in, and it stays.
  Send("back");
  // The wait outlasts the start tween and any hiding left over from the earlier done tween, so a
  // late hide would show up here.
  scenes.world.Frames(30);
  EXPECT_TRUE(second->GetNode()->ActiveSelf());
  EXPECT_FALSE(first->GetNode()->ActiveSelf());
}

TEST_F(StateTest, APuzzleSendsItsSolvedEventOnceInTheFrameBothConditionsHold) {
  // Created before the scene opens, because the line about the unusable entry is written during
  // set-up.
  Platform::LogCapture capture;
  ASSERT_TRUE(Open(R"(
    {"name": "PieceA", "components": [{"type": "PtdObject"}, {"type": "TestCondition"}]},
    {"name": "PieceB", "components": [{"type": "PtdObject"}, {"type": "TestCondition"}]},
    {"name": "Board", "components": [{"type": "PtdObject"},
      {"type": "PtdPuzzleable", "m_isInactive": true,
       "m_puzzleables": ["Canvas/Main/PieceA:TestCondition", "Canvas/Main/Board:PtdPuzzleable", "Canvas/Main/PieceB:TestCondition"],
       "m_onSolvedEv": {"m_senderId": "board", "m_eventId": "solved"}}]},
    )" + Listener("ear", "solved")));
  // Board lists its own PtdPuzzleable, which does not serve as a condition. It is reported once
  // and left out; if it counted as an unsolved condition, the puzzle could never be solved below.
  EXPECT_EQ(LogicTest::LinesWith(capture, "puzzleable on Canvas/Main/Board"), 1);
  // Each order of solving.
  for (const char* first : {"PieceB", "PieceA"}) {
    SCOPED_TRACE(first);
    // m_hasSolved is the latch that keeps the event from repeating, so the second round has to
    // clear it. Both conditions are still true from the first round and must be false before the
    // next frame runs, or the puzzle would solve at once.
    Get<PtdPuzzleable>("Board")->m_hasSolved = false;
    Get<TestCondition>("PieceA")->solved = false;
    Get<TestCondition>("PieceB")->solved = false;
    Log().clear();
    Get<TestCondition>(first)->solved = true;
    scenes.world.Frames(3);
    EXPECT_TRUE(Heard("ear").empty());
    // The std::string makes this compare text; two plain char pointers would compare addresses.
    Get<TestCondition>(std::string(first) == "PieceA" ? "PieceB" : "PieceA")->solved = true;
    scenes.world.Frames(1);
    EXPECT_EQ(Heard("ear").size(), 1u);
    // Both conditions still hold in these frames, and the latch keeps the total at 1. Board is
    // marked inactive throughout, so being inactive does not stop it from checking.
    scenes.world.Frames(3);
    EXPECT_EQ(Heard("ear").size(), 1u);
  }
}

TEST_F(StateTest, ASelectionMakesAPicturePerSpriteAndATapPicksTheNearestWithinReach) {
  // The ball is wider than the limit on purpose: 300 by 150 scaled to a largest side of 100 gives
  // 100 by 50, keeping its proportions.
  scenes.world.WriteContent("sprites.json",
                            R"({"toys/ball": {"source": "shape:circle", "size": [300, 150]},
      "toys/kite": {"source": "shape:circle", "size": [80, 80]}, "toys/drum": {"source": "shape:circle", "size": [80, 80]}})");
  ASSERT_TRUE(Open(R"(
    {"name": "Strip", "rect": {"sizeDelta": [1200, 200]}, "components": [{"type": "PtdObject"}, {"type": "Image"},
      {"type": "PtdSelection", "m_reference": "Canvas/Main/Strip/Pic", "m_spriteFolder": "toys", "m_maxSize": 100,
       "m_hasSelectedEv": true, "m_senderId": "strip", "m_limit": [-300, 300], "m_isInactive": true}],
     "children": [{"name": "Pic", "rect": {"anchoredPosition": [-200, 0]}, "components": [{"type": "Image"}]}]},
    )" + Listener("ear")));
  auto* selection = Get<PtdSelection>("Strip");
  ASSERT_EQ(selection->m_items.size(), 3u);
  EXPECT_EQ(selection->m_items[0].first, "ball");
  Platform::Node* strip = Node("Strip");
  // The reference itself shows the first sprite, so three sprites need only two copies, named Pic1
  // and Pic2.
  ASSERT_NE(strip->Find("Pic1"), nullptr);
  ASSERT_NE(strip->Find("Pic2"), nullptr);
  // Every picture sits where the reference does, fitted to 100 and deaf to pointers.
  EXPECT_EQ(strip->Find("Pic2")->Rect().AnchoredPosition(), (Vec2{-200.f, 0.f}));
  EXPECT_FLOAT_EQ(strip->Find("Pic")->Rect().Width(), 100.f);
  EXPECT_FLOAT_EQ(strip->Find("Pic")->Rect().Height(), 50.f);
  EXPECT_FALSE(strip->Find("Pic1")->GetComponent<Platform::Image>()->RaycastTarget());
  // Spread them out by hand: the behaviour moves none of them.
  strip->Find("Pic1")->Rect().SetAnchoredPosition({0.f, 0.f});
  strip->Find("Pic2")->Rect().SetAnchoredPosition({200.f, 0.f});

  // Screen centre is (960, 540). A tap near the kite picks it, even while the selection is
  // inactive.
  scenes.Tap({990.f, 560.f});
  // The tap is 30 right and 20 above the centre, about 36 units from Pic1 at 0 and over 170 from
  // the other two. Pic1 holds the second sprite, the kite.
  EXPECT_EQ(Heard("ear"), (std::vector<std::string>{"ear hears kite global"}));
  // 250 units from every picture: nothing.
  Log().clear();
  // This point is still on the strip, whose half width is 600, so it is the distance to the
  // nearest picture, Pic2 at 200, that rejects the tap.
  scenes.Tap({960.f + 450.f, 540.f});
  EXPECT_TRUE(Heard("ear").empty());

  // A drag moves the strip along its axis, within its limits.
  scenes.In().QueuePointerDown(0, {960.f, 540.f});
  scenes.In().QueuePointerMove(0, {1060.f, 540.f});
  // The pointer ends 600 units from where it went down, twice what m_limit allows, so the strip
  // has to stop at exactly 300.
  scenes.In().QueuePointerMove(0, {1560.f, 540.f});
  scenes.In().QueuePointerUp(0, {1560.f, 540.f});
  scenes.world.Frames(30);
  EXPECT_FLOAT_EQ(strip->Rect().AnchoredPosition().x, 300.f);
}

TEST_F(StateTest, TwoSpritesOfOneNameGiveOnePictureAndOneLine) {
  scenes.world.WriteContent("sprites.json",
                            R"({"toys/ball": {"source": "shape:circle", "size": [80, 80]}})");
  const std::string strip = R"(
    {"name": "Strip", "components": [{"type": "PtdObject"},
      {"type": "PtdSelection", "m_reference": "Canvas/Main/Strip/Pic", "m_spriteFolder": "toys"}],
     "children": [{"name": "Pic", "components": [{"type": "Image"}]}]})";
  // The first opening uses only the sprite from the file. Opening the same text again builds the
  // selection anew, this time with the added sprite among its candidates.
  ASSERT_TRUE(Open(strip));
  // A sprite added while the program runs, in a subfolder, with a name the folder has already.
  scenes.world.Resources().AddSprite("toys/more/ball", {40.f, 40.f}, "shape:circle");
  Platform::LogCapture capture;
  ASSERT_TRUE(Open(strip));
  EXPECT_EQ(Get<PtdSelection>("Strip")->m_items.size(), 1u);
  // One child means that only the reference is there and no copy was made for the duplicate.
  EXPECT_EQ(Node("Strip")->ChildCount(), 1u);
  EXPECT_EQ(LogicTest::LinesWith(
                capture, "selection on Canvas/Main/Strip keeps the first sprite named ball"),
            1);
}

TEST_F(StateTest, ASequenceSkipsAnObjectTheSceneNeverSetUp) {
  // "Stray" is a pretend object beside the main screen: the game controller never sets it up.
  const std::string step = R"(, "components": [{"type": "PtdObject"}, )" +
                           LogicTest::ScaleTween("in", 2.f, 0.25f) + ", " +
                           LogicTest::ScaleTween("out", 0.5f, 0.25f) + "]}";
  // The text closes Main's child list and Main itself by hand, so that Stray becomes a child of
  // Canvas. It ends inside an open children list because WriteScene adds the closing brackets that
  // normally end Main; a change to that wrapping breaks this scene.
  scenes.WriteScene("Room", "room", R"({"name": "First")" + step + R"(,
    {"name": "Story", "components": [{"type": "PtdObject"},
      {"type": "PtdSequential", "m_sequences": ["Canvas/Stray", "Canvas/Main/First"],
       "m_startTweenId": "in", "m_doneTweenId": "out",
       "m_nextEvs": [{)" + On("next") + R"(}]}]},
    {"name": "Remote", "components": [{"type": "PtdObject"},
      {"type": "Rec", "m_label": "remote", "m_receivers": [{"m_eventId": "-"}]}]}]},
    {"name": "Stray", "components": [{"type": "PtdObject"}], "children": [)");
  Platform::LogCapture log;
  ASSERT_TRUE(scenes.Open("Room"));
  // Exactly one error: skipping the entry must not cause further ones.
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error,
                           "sequential on Canvas/Main/Story skips Canvas/Stray, which is not an "
                           "object of the scene"));
  // The sequence starts with the first object it can play, and steps on from there.
  PtdObject* first = scenes.Object("First");
  EXPECT_TRUE(first->GetNode()->ActiveSelf());
  EXPECT_TRUE(first->Tweener->IsTweenPlaying("in"));
  scenes.world.Frames(30);
  // First is the only playable object, so one step moves past the end and plays its done tween,
  // after which it is hidden.
  Send("next");
  scenes.world.Frames(30);
  EXPECT_FALSE(first->GetNode()->ActiveSelf());
}

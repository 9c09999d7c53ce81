// Sounds, tweens, texts, marks and screen captures answering events.
#include "pretend/behaviours/media_behaviours.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/ui_components.h"
#include "pretend/behaviours/logic_scene.h"
#include "pretend/behaviours/state_behaviours.h"

using namespace Halvane::Pretend;
using LogicTest::Heard;
using LogicTest::Listener;
using LogicTest::LogicScenes;
using LogicTest::On;
using LogicTest::ScaleTween;
using Platform::Vec2;
using PretendTest::Log;

namespace {

// A toy with a grow and a shrink tween, its visual and audio-visual behaviours, a bell, a
// label, and a pad that leaves marks on a board.
const std::string kRoom =
    R"(
  {"name": "Toy", "components": [{"type": "PtdObject", "m_isSaveable": true}, )" +
    ScaleTween("grow", 2.f, 0.5f) + ", " + ScaleTween("shrink", 0.5f, 0.5f) + R"(,
    {"type": "PtdVisual", "m_visualEvs": [
       {)" +
    On("grow") +
    R"(, "m_data": [{"m_tweenId": "grow"}, {"m_tweenId": ""}], "m_onDoneTweenEv": {"m_senderId": "toy", "m_eventId": "done_visual"}},
       {)" +
    On("halt") +
    R"(, "m_data": [{"m_tweenId": "grow", "m_shouldStop": true}, {"m_tweenId": "shrink", "m_shouldStop": true}],
        "m_onDoneTweenEv": {"m_senderId": "toy", "m_eventId": "done_halt"}}]},
    {"type": "PtdAudioVisual", "m_audioVisualEvs": [
       {)" +
    On("av_grow") + R"(, "m_tween": {"m_tweenId": "grow"}, "m_sfxs": [{"m_sfxName": "pop"}],
        "m_onDoneTweenEv": {"m_senderId": "toy", "m_eventId": "done_av"}},
       {)" +
    On("av_quiet") + R"(, "m_tween": {"m_tweenId": ""}, "m_sfxs": [{"m_sfxName": "whoosh"}],
        "m_onDoneTweenEv": {"m_senderId": "toy", "m_eventId": "done_av"}}]}]},
  {"name": "Bell", "components": [{"type": "PtdObject"},
    {"type": "PtdAudio", "m_audioEvs": [{)" +
    On("ring") + R"(, "m_sfxs": [{"m_sfxName": "ding", "m_delay": 0.5}, {"m_sfxName": "pop"}]}]}]},
  {"name": "Sign", "components": [{"type": "PtdObject"}, {"type": "Text"},
    {"type": "PtdTextable", "m_text": "Canvas/Main/Sign", "m_hasShowEv": true, "m_onShowEv": {"m_senderId": "sign", "m_eventId": "shown"},
     "m_textEvs": [{)" +
    On("hello") + R"(, "m_text": "Hello!"}]}]},
  {"name": "Board", "rect": {"anchoredPosition": [300, 0], "sizeDelta": [400, 400]}},
  {"name": "Pad", "rect": {"anchoredPosition": [-300, 0], "sizeDelta": [400, 400]},
   "components": [{"type": "PtdObject"}, {"type": "Image"},
    {"type": "PtdRenderer", "m_reference": "Canvas/Main/Pad/Mark", "m_parentArea": "Canvas/Main/Board",
     "m_hasRenderedEv": true, "m_onRenderedEv": {"m_senderId": "pad", "m_eventId": "marked"}, "m_flushEvs": [{)" +
    On("wipe") + R"(}]}],
   "children": [{"name": "Mark", "rect": {"sizeDelta": [20, 20], "localScale": [3, 3, 1]}, "components": [{"type": "Image"}]}]},
  {"name": "Camera", "components": [{"type": "PtdObject"},
    {"type": "PtdScreenCapture", "m_fileName": "shelf", "m_captureEvs": [{)" +
    On("snap") + R"(}]}]},
  {"name": "Remote", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "remote", "m_receivers": [{"m_eventId": "-"}]}]},
  )" +
    Listener("ear", "done") + "," + Listener("eye", "shown") + "," + Listener("pen", "marked");

// Opens the room anew for each test, as gtest builds a fresh fixture every time. Tests send events
// through the remote, then look at the toy, the marks, the sounds played and the lines logged by
// the listeners.
class MediaTest : public ::testing::Test {
 protected:
  MediaTest() : scenes({"Room", "Hall"}) {
    scenes.WriteScene("Room", "room", kRoom);
    scenes.WriteScene("Hall", "hall", LogicTest::Listener("nobody"));
    // ASSERT_TRUE cannot be used in a constructor, so a failed opening is recorded here and the
    // test body still runs.
    EXPECT_TRUE(scenes.Open("Room"));
    // Drops whatever opening the room logged, so the exact lists in the tests hold only what their
    // own events caused.
    Log().clear();
  }
  // The sender id is the default "test"; receivers built with On take any sender, so the event id
  // alone decides who answers.
  void Send(const std::string& id) { scenes.Send("remote", id); }
  // Looked up on each call rather than kept, so the reload test gets the toy of the reopened room
  // and not a pointer from before the scene change.
  PtdObject* Toy() { return scenes.Object("Toy"); }
  float ToyScale() { return Toy()->GetNode()->Rect().LocalScale().x; }
  // The board has no children in kRoom, so whatever hangs under it was put there by the pad.
  std::vector<Platform::Node*> Marks() {
    std::vector<Platform::Node*> marks;
    for (const auto& child : scenes.Find("Canvas/Main/Board")->Children())
      marks.push_back(child.get());
    return marks;
  }
  // Recognises copies by their node name, "renderer". The reference is called Mark and is not
  // counted, which is why ten marks go with nine copies.
  int Copies() {
    int n = 0;
    for (const Platform::Image* image : scenes.world.World().FindAll<Platform::Image>(true))
      n += image->GetNode()->Name() == "renderer" ? 1 : 0;
    return n;
  }

  LogicScenes scenes;
};

}  // namespace

// The bell lists ding first but with a delay of 0.5, and pop second with none, so pop is heard
// first. The gap between the starts may be off by up to a thirtieth of a second, since sounds
// start on frames.
TEST_F(MediaTest, AnAudioEventPlaysItsSoundsInOrderWithTheirDelays) {
  Send("ring");
  scenes.world.Frames(40);
  ASSERT_EQ(scenes.Sounds(), (std::vector<std::string>{"pop", "ding"}));
  const auto& history = scenes.world.Audio().History();
  EXPECT_NEAR(history[1].start - history[0].start, 0.5, 1.0 / 30.0);
}

TEST_F(MediaTest, AVisualPlaysWhatIsNotPlayingYetAndReportsWhenItEnds) {
  Send("grow");
  EXPECT_TRUE(Toy()->Tweener->IsTweenPlaying("grow"));
  scenes.world.Frames(15);
  Send("grow");  // already playing: not restarted, and no second done event
  // Forty frames after the first send but only twenty-five after the second: a restarted tween
  // would finish later than the first one.
  scenes.world.Frames(25);
  EXPECT_NEAR(ToyScale(), 2.f, 1e-4f);
  EXPECT_EQ(Heard("ear"), (std::vector<std::string>{"ear hears done_visual global"}));
  // Gives a second done event time to turn up before the count is checked again.
  scenes.world.Frames(30);
  EXPECT_EQ(Heard("ear").size(), 1u);
}

// The halt event has two stop entries, one for grow, which is running, and one for shrink, which
// never started. Both report done, and no frame runs between the send and the check, so the stop
// and its events happen inside the call.
TEST_F(MediaTest, EachStopEntryOfAVisualSendsItsOwnDoneEventAtOnce) {
  Send("grow");
  scenes.world.Frames(10);
  Send("halt");
  EXPECT_FALSE(Toy()->Tweener->IsTweenPlaying("grow"));
  EXPECT_EQ(Heard("ear"),
            (std::vector<std::string>{"ear hears done_halt global", "ear hears done_halt global"}));
  // Read after the stop, so the comparison shows that the tween no longer moves the scale,
  // whatever value it had reached.
  const float stoppedAt = ToyScale();
  scenes.world.Frames(30);
  EXPECT_FLOAT_EQ(ToyScale(), stoppedAt);
  // The grow request's chunk, emptied by the stop, completes at the next update.
  EXPECT_EQ(Heard("ear"),
            (std::vector<std::string>{"ear hears done_halt global", "ear hears done_halt global",
                                      "ear hears done_visual global"}));
}

// The entry does name a done event, but with an empty tween id there is nothing to finish, so the
// ear must stay silent for all sixty frames.
TEST_F(MediaTest, AnAudioVisualWithoutATweenOnlyPlaysItsSounds) {
  Send("av_quiet");
  scenes.world.Frames(60);
  EXPECT_EQ(scenes.Sounds(), (std::vector<std::string>{"whoosh"}));
  EXPECT_TRUE(Heard("ear").empty());
}

TEST_F(MediaTest, TheLastAudioVisualTweenShowsItsEndStateAtOnceAfterAReload) {
  Send("av_grow");
  Send("av_grow");  // the saved key holds one value, however often it is written
  scenes.world.Frames(40);
  EXPECT_EQ(Heard("ear").size(), 1u);
  EXPECT_EQ(Toy()->ObjectData->GetStrings("last_tween1"), (std::vector<std::string>{"grow"}));
  // The second send plays its sound again although it brings no second done event.
  EXPECT_EQ(scenes.Sounds(), (std::vector<std::string>{"pop", "pop"}));

  // The toy is saveable, so its last tween id survives the trip to the hall. The test runs no
  // frames after reopening, and nothing is playing, so the scale of 2 was set directly and not
  // reached by a tween.
  scenes.Controller()->ToScene("Hall");
  scenes.world.Frames(1);
  ASSERT_TRUE(scenes.Open("Room"));
  EXPECT_FLOAT_EQ(ToyScale(), 2.f);
  EXPECT_FALSE(Toy()->Tweener->IsPlaying());
}

TEST_F(MediaTest, ATextEventSetsTheLabelAndSaysSo) {
  Send("hello");
  EXPECT_EQ(scenes.Find("Canvas/Main/Sign")->GetComponent<Platform::Text>()->GetText(), "Hello!");
  EXPECT_EQ(Heard("eye").size(), 1u);
}

TEST_F(MediaTest, TenTapsLeaveTenMarksAndAfterAWipeTheyAreReused) {
  // The pad's centre in screen points: layout (-300, 0) is (660, 540). The ten taps run from x =
  // 660 to 750, inside the pad's span of 460 to 860.
  const Vec2 centre{960.f - 300.f, 540.f};
  for (int i = 0; i < 10; ++i) scenes.Tap(centre + Vec2{static_cast<float>(i * 10), 0.f});
  EXPECT_EQ(Copies(), 9);  // the reference itself is the first mark
  ASSERT_EQ(Marks().size(), 10u);
  for (Platform::Node* mark : Marks()) {
    EXPECT_TRUE(mark->ActiveSelf());
    // The reference is scaled by 3 in the scene, yet marks on the board have scale 1.
    EXPECT_FLOAT_EQ(mark->Rect().LocalScale().x, 1.f);
  }
  // The fourth tap is at x = 690. Its mark keeps that world position even though its parent, the
  // board, is centred at x = 1260.
  EXPECT_NEAR(Marks()[3]->Rect().WorldPosition().x, centre.x + 30.f, 1e-3f);
  EXPECT_EQ(Heard("pen").size(), 10u);

  // Wiping hides the marks and leaves them under the board; ten more taps then need no new copy,
  // so both counts stay as they were.
  Send("wipe");
  for (Platform::Node* mark : Marks()) EXPECT_FALSE(mark->ActiveSelf());
  for (int i = 0; i < 10; ++i) scenes.Tap(centre);
  EXPECT_EQ(Copies(), 9);
  EXPECT_EQ(Marks().size(), 10u);
}

TEST_F(MediaTest, ACaptureEventStartsTheProgramsCaptureAndWithoutOneIsDroppedWithOneLine) {
  std::vector<std::string> captured;
  // The starter is set on the class, not on one behaviour, so it would outlast this test. It also
  // refers to the local list, which makes the reset to nullptr below necessary before the list
  // goes out of scope.
  PtdScreenCapture::SetCaptureStarter(
      [&captured](const std::string& fileName) -> Platform::Routine {
        captured.push_back(fileName);
        co_return;
      });
  Send("snap");
  scenes.world.Frames(1);
  EXPECT_EQ(captured, (std::vector<std::string>{"shelf"}));

  PtdScreenCapture::SetCaptureStarter(nullptr);
  Platform::LogCapture capture;
  // Two dropped captures must give a single log line, so the message is not repeated for each
  // event.
  Send("snap");
  Send("snap");
  EXPECT_EQ(captured.size(), 1u);
  EXPECT_EQ(LogicTest::LinesWith(capture, "screen capture on Canvas/Main/Camera finds no camera"),
            1);
}

TEST(MediaMisconfigurationTest, BehavioursWithoutTheirTargetsSayWhichNodeAndTheSceneGoesOn) {
  LogicScenes scenes({"Room"});
  scenes.WriteScene("Room", "room", R"(
    {"name": "Sign", "components": [{"type": "PtdObject"}, {"type": "PtdTextable", "m_textEvs": [{"m_type": 1, "m_eventId": "hi", "m_compareSenderType": 1}]}]},
    {"name": "Pad", "components": [{"type": "PtdObject"}, {"type": "PtdRenderer"}]},
    {"name": "Floor", "components": [{"type": "PtdObject"}, {"type": "PtdGroundable"}]},
    {"name": "Jar", "components": [{"type": "PtdObject"}, {"type": "PtdCounter", "m_deltaEvs": [{"m_type": 1, "m_eventId": "hi", "m_compareSenderType": 1, "m_delta": 1}]}]},
    {"name": "Remote", "components": [{"type": "PtdObject"}, {"type": "Rec", "m_label": "remote", "m_receivers": [{"m_eventId": "-"}]}]})");
  Platform::LogCapture capture;
  ASSERT_TRUE(scenes.Open("Room"));
  // Each broken node must be named in exactly one line; a missing report and a repeated one both
  // fail.
  for (const char* node : {"Canvas/Main/Sign", "Canvas/Main/Pad", "Canvas/Main/Floor"})
    EXPECT_EQ(LogicTest::LinesWith(capture, node), 1) << node;
  // Both the sign, which has no label to write to, and the jar listen for this event. The jar's
  // count of 1 shows that the broken sign did not keep the event from it and that it was counted
  // once.
  scenes.Send("remote", "hi");
  scenes.Tap({960.f, 540.f});
  scenes.world.Frames(2);
  EXPECT_EQ(scenes.Object("Jar")->ComponentSystem->GetComponent<PtdCounter>()->m_cur, 1);
}

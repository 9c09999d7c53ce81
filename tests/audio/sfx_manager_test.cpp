#include "audio/sfx_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "audio/audio_fixture.h"
#include "platform/log.h"

namespace Halvane::Audio {
namespace {

using Testing::AudioFixture;
using Testing::kStep;

// The timeline in frames: the delay covers frames 1 to 4, the clip starts in frame 5 at 0.625 s,
// and its 0.5 s end in frame 9 at 1.125 s.
TEST(SfxManager, ADelayedPlayStartsAfterTheDelayAndCallsBackOnceWhenFreed) {
  AudioFixture f;
  f.Init();
  int stops = 0;
  f.sfx->PlaySound("ding", 1, 0.5f, false, [&stops] { ++stops; });
  // The source is taken at the request, not when the delay is over, so a waiting sound already
  // uses up a place in the pool.
  EXPECT_EQ(f.BusySources(), 1);

  f.Frames(4);  // 0.5 s: the delay is still running
  EXPECT_TRUE(f.PlaysOf("ding").empty());
  f.Frames(1);
  ASSERT_EQ(f.PlaysOf("ding").size(), 1u);
  EXPECT_DOUBLE_EQ(f.PlaysOf("ding")[0]->start, 0.625);

  f.Frames(3);  // 0.375 s of the 0.5 s clip
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(f.BusySources(), 1);
  f.Frames(1);  // the clip ends as this frame's clock moves; the update sees it
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(f.BusySources(), 0);
  // A freed source also forgets its clip name.
  EXPECT_EQ(f.sfx->m_sources[0]->GetAudioName(), "");

  // Long enough for another play or a second callback to show up if the freed source were still
  // being driven.
  f.Seconds(2.f);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(f.PlaysOf("ding").size(), 1u);
}

TEST(SfxManager, RequestRepeatsAreExtraPlaysBackToBack) {
  struct Case {
    int loopCount;
    std::size_t plays;  // after 3 s of a 0.25 s clip
    bool stillBusy;
  };
  // The largest count from configuration stays a count, it does not wrap to endless.
  constexpr int kMost = std::numeric_limits<std::int32_t>::max();
  for (const Case c :
       {Case{0, 1, false}, Case{2, 3, false}, Case{-1, 12, true}, Case{kMost, 12, true}}) {
    SCOPED_TRACE(c.loopCount);
    AudioFixture f;
    f.Init();
    SfxData data("pop");
    data.m_loopCount = c.loopCount;
    f.sfx->PlaySound(data);
    f.Seconds(3.f);
    const auto plays = f.PlaysOf("pop");
    ASSERT_EQ(plays.size(), c.plays);
    // Each repeat starts in the update of the frame in which the one before ended.
    for (std::size_t i = 1; i < plays.size(); ++i)
      EXPECT_DOUBLE_EQ(plays[i]->start, *plays[i - 1]->end);
    EXPECT_EQ(f.BusySources(), c.stillBusy ? 1 : 0);
    if (c.loopCount >= 0) {
      EXPECT_GE(f.sfx->m_sources[0]->LoopCount(), 0);
    }
  }
}

TEST(SfxManager, AnEndlessLoopRunsUntilItsClipIsStopped) {
  AudioFixture f;
  f.Init();
  SfxData loop("hum");
  loop.m_loopCount = -1;
  f.sfx->PlaySound(loop);
  f.Seconds(5.f);
  EXPECT_TRUE(f.sfx->IsSoundPlaying("hum"));
  SfxData stop("hum");
  // A stop travels through the same PlaySound call as a play. It acts at once: the source is free
  // before another frame runs.
  stop.m_shouldStop = true;
  f.sfx->PlaySound(stop);
  EXPECT_FALSE(f.sfx->IsSoundPlaying("hum"));
  EXPECT_EQ(f.BusySources(), 0);
  // The count is taken after the stop, so the three seconds that follow show that the endless loop
  // does not start again.
  const std::size_t plays = f.PlaysOf("hum").size();
  f.Seconds(3.f);
  EXPECT_EQ(f.PlaysOf("hum").size(), plays);
}

// Busy sources go from 3 (two voices and a ding) to 4 with the pop, then to 2 when the stop
// request frees both voices.
TEST(SfxManager, UniqueRequestsSkipAPlayingClipAndStopRequestsStopEverySourceOfIt) {
  AudioFixture f;
  f.Init();
  f.sfx->PlaySound("voice", 1, 0.f, false, nullptr);
  f.sfx->PlaySound("voice", 1, 0.f, false, nullptr);
  f.sfx->PlaySound("ding", 1, 0.f, false, nullptr);
  f.Frames(1);
  ASSERT_EQ(f.PlaysOf("voice").size(), 2u);

  // Without the unique flag the same clip may sound twice at once, as the two plays above show.
  SfxData unique("voice");
  unique.m_shouldUnique = true;
  f.sfx->PlaySound(unique);
  EXPECT_EQ(f.BusySources(), 3);
  unique.m_sfxName = "pop";  // not playing: unique does not hold it back
  f.sfx->PlaySound(unique);
  EXPECT_EQ(f.BusySources(), 4);

  SfxData stop("voice");
  stop.m_shouldStop = true;
  f.sfx->PlaySound(stop);
  EXPECT_FALSE(f.Sounding("voice"));
  EXPECT_TRUE(f.Sounding("ding"));
  EXPECT_EQ(f.BusySources(), 2);

  // Names are exact: another case is another clip.
  f.sfx->StopAudioByName("DING", false, 1.f);
  EXPECT_TRUE(f.Sounding("ding"));
}

TEST(SfxManager, RequestsThatFindNoClipOrNoFreeSourceAreDroppedWithoutCallback) {
  AudioFixture f;
  f.Init();
  int calls = 0;
  const auto count = [&calls] { ++calls; };
  f.sfx->PlaySound("missing", 1, 0.f, false, count);
  EXPECT_EQ(f.BusySources(), 0);
  for (const char* name : {"ding", "pop", "hum", "voice"})
    f.sfx->PlaySound(name, 1, 0.f, false, count);
  f.sfx->PlaySound("ding", 1, 0.f, false, count);  // fifth: the pool of four is busy
  f.sfx->PlaySound(SfxData(""));
  EXPECT_EQ(f.sfx->GetAvailableSound(), nullptr);
  f.Seconds(4.f);
  EXPECT_EQ(f.PlaysOf("ding").size(), 1u);
  EXPECT_TRUE(f.PlaysOf("missing").empty());
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(f.audio.History().size(), 4u);
}

TEST(SfxManager, VolumeSilencesEverySourceAndCapsLaterFadeIns) {
  AudioFixture f;
  f.Init();
  f.PlayEndless("hum");
  const auto humVoice = f.PlaysOf("hum")[0]->voice;

  f.sfx->SetVolume(0.f);
  EXPECT_FLOAT_EQ(f.sfx->Volume(), 0.f);
  EXPECT_FLOAT_EQ(f.audio.VolumeOf(humVoice), 0.f);
  SfxData fading("voice");
  fading.m_isFadeOnPlay = true;
  f.sfx->PlaySound(fading);
  f.Seconds(1.f);
  ASSERT_EQ(f.PlaysOf("voice").size(), 1u);
  ASSERT_EQ(f.PlaysOf("hum").size(), 2u);  // the loop came round again, silent too
  ASSERT_EQ(f.audio.Sounding().size(), 2u);
  for (const auto* playing : f.audio.Sounding())
    EXPECT_FLOAT_EQ(f.audio.VolumeOf(playing->voice), 0.f);

  f.sfx->SetVolume(1.f);
  for (const auto* playing : f.audio.Sounding())
    EXPECT_FLOAT_EQ(f.audio.VolumeOf(playing->voice), 1.f);
}

TEST(SfxManager, FadeInRisesAtHalfAUnitASecondAndStopsAtTheVolume) {
  AudioFixture f;
  f.Init();
  f.sfx->SetVolume(0.25f);
  f.sfx->PlaySound("voice", 1, 0.f, true, nullptr);
  CSound* source = f.sfx->m_sources[0];
  f.Frames(1);  // playback starts silent; the rise begins with the next update
  const auto voice = f.PlaysOf("voice")[0]->voice;
  EXPECT_FLOAT_EQ(f.PlaysOf("voice")[0]->volume, 0.f);
  EXPECT_EQ(source->FadeState(), AudioFadeType::IN);
  // Half a unit a second over 0.125 s is 0.0625 a frame. The fourth step reaches the manager's
  // volume of 0.25 and the fifth stays there.
  const float expected[] = {0.0625f, 0.125f, 0.1875f, 0.25f, 0.25f};
  for (float v : expected) {
    f.Frames(1);
    EXPECT_FLOAT_EQ(f.audio.VolumeOf(voice), v);
  }
  EXPECT_EQ(source->FadeState(), AudioFadeType::NONE);
}

TEST(SfxManager, FadingStopLowersAtTheGivenSpeedThenFreesTheSource) {
  AudioFixture f;
  f.Init();
  f.PlayEndless("hum");
  // From volume 1 the steps are 0.75, 0.5, 0.25 and 0. The sound counts as playing until the
  // update after it reached 0.
  f.sfx->StopAudioByName("hum", true, 2.f);  // 0.25 a frame
  f.Frames(3);
  EXPECT_TRUE(f.sfx->IsSoundPlaying("hum"));
  EXPECT_FLOAT_EQ(f.sfx->m_sources[0]->Volume(), 0.25f);
  f.Frames(2);  // reaches 0, then the next update sees the silence
  EXPECT_FALSE(f.Sounding("hum"));
  EXPECT_EQ(f.BusySources(), 0);
  // The reset restores the manager's volume for the next request.
  EXPECT_FLOAT_EQ(f.sfx->m_sources[0]->Volume(), 1.f);
}

TEST(SfxManager, AFadingStopOfARepeatingClipStopsIt) {
  // A 1 s clip that fades in on each play, stopped halfway through its first play with a fade
  // that outlasts the play: it repeats while it fades, endless or counted.
  for (const int loopCount : {-1, 100}) {
    SCOPED_TRACE(loopCount);
    AudioFixture f;
    f.Init();
    SfxData data("hum");
    data.m_loopCount = loopCount;
    data.m_isFadeOnPlay = true;
    f.sfx->PlaySound(data);
    f.Seconds(0.5f);
    ASSERT_GT(f.sfx->m_sources[0]->Volume(), 0.f);
    f.sfx->StopAudioByName("hum", true, 0.1f);
    f.Seconds(3.f);
    EXPECT_FALSE(f.Sounding("hum"));
    EXPECT_EQ(f.BusySources(), 0);
  }
}

TEST(SfxManager, TwoClipsOfOneNameKeepTheFirstWithAnError) {
  AudioFixture f;
  // A clip in a subfolder of the manager's path is loaded too and goes by its last name part, so
  // it clashes with sfx/ding. Its length of 3 s tells below which of the two was kept.
  f.AddClip("sfx/old", "ding", 3.f);
  Platform::LogCapture log;
  f.Init();  // adds a second "ding" of 0.5 s
  EXPECT_EQ(log.CountAt(Platform::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error,
                           "sound clip \"ding\" appears twice in \"sfx\", the first one is kept"));
  ASSERT_NE(FindClip(f.sfx->AudioClips(), "ding"), nullptr);
  EXPECT_FLOAT_EQ(FindClip(f.sfx->AudioClips(), "ding")->length, 3.f);
  EXPECT_EQ(f.sfx->AudioClips().size(), 4u);
}

}  // namespace
}  // namespace Halvane::Audio

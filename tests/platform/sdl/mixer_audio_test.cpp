#include "platform/sdl/mixer_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "support/temp_folder.h"

namespace Platform::Sdl {
namespace {

// A mono 16-bit WAV of a quiet tone.
std::vector<std::uint8_t> ToneWav(float seconds) {
  const std::uint32_t rate = 22050, frames = static_cast<std::uint32_t>(seconds * rate),
                      bytes = frames * 2;
  std::vector<std::uint8_t> out;
  auto put = [&out](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // Byte by byte: g++ 12 at -O3 takes a ranged insert here for an overflow (-Wstringop-overflow).
  auto tag = [&out](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  put(36 + bytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(rate, 4);
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(bytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i)
    put(static_cast<std::uint32_t>((i / 25) % 2 ? 2000 : -2000) & 0xFFFF, 2);
  return out;
}

// The dummy driver takes samples at the real rate without a sound card.
class Device : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this variable when audio is initialised, so it must be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Files::WriteBytes(folder.File("tone.wav"), ToneWav(0.1f)));
    std::string error;
    audio = MixerAudio::Open(folder.Path(), &error);
    ASSERT_TRUE(audio) << error;
  }
  void TearDown() override {
    // The mixer closes while the folder with its file still exists.
    audio.reset();
    unsetenv("SDL_AUDIODRIVER");
  }

  // Waits (a little at a time) until the voice ends; false if it is still playing after 3 s.
  bool EndsSoon(VoiceId voice) {
    // Samples are consumed in real time, so the loop has to sleep as well as call Advance.
    for (int i = 0; i < 300 && audio->IsPlaying(voice); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      audio->Advance(0.01f);
    }
    return !audio->IsPlaying(voice);
  }

  TestSupport::TempFolder folder;
  std::unique_ptr<MixerAudio> audio;
  SoundClip tone{"sfx/tone", 0.1f, "tone.wav"};
};

TEST_F(Device, AClipPlaysFromTheCallUntilItEndsOrIsStopped) {
  const VoiceId once = audio->Play(tone, 1.f, false, {});
  const VoiceId again = audio->Play(tone, 0.5f, false, {});
  const VoiceId looping = audio->Play(tone, 1.f, true, {});
  ASSERT_NE(0u, once);
  EXPECT_NE(once, again);
  EXPECT_TRUE(audio->IsPlaying(once));
  audio->Stop(again);
  EXPECT_FALSE(audio->IsPlaying(again));
  EXPECT_TRUE(audio->IsPlaying(once));
  EXPECT_TRUE(EndsSoon(once));
  EXPECT_TRUE(audio->IsPlaying(looping));
  audio->Stop(looping);
  EXPECT_FALSE(audio->IsPlaying(looping));
  // A stale id stays stale when its channel is reused.
  const VoiceId later = audio->Play(tone, 1.f, false, {});
  EXPECT_TRUE(audio->IsPlaying(later));
  EXPECT_FALSE(audio->IsPlaying(once));
}

TEST_F(Device, AVoiceWhoseOwnerLetsGoStopsAtTheNextAdvance) {
  bool keep = true;
  // The callback captures the local by reference, so clearing it below is seen at the following
  // Advance.
  const VoiceId voice = audio->Play(tone, 1.f, true, [&keep] { return keep; });
  audio->Advance(0.01f);
  EXPECT_TRUE(audio->IsPlaying(voice));
  keep = false;
  audio->Advance(0.01f);
  EXPECT_FALSE(audio->IsPlaying(voice));
}

TEST_F(Device, AClipWithoutSamplesPlaysSilentlyForItsLengthAndIsReportedOnce) {
  LogCapture log;
  // No test writes hello.wav, so only the stated 0.5 s can time these voices.
  const SoundClip missing{"voice/hello", 0.5f, "hello.wav"};
  const VoiceId a = audio->Play(missing, 1.f, false, {});
  const VoiceId b = audio->Play(missing, 1.f, false, {});
  EXPECT_TRUE(audio->IsPlaying(a));
  audio->Advance(0.3f);
  EXPECT_TRUE(audio->IsPlaying(b));
  // Paused, time away does not count.
  audio->SetPaused(true);
  audio->Advance(1.f);
  EXPECT_TRUE(audio->IsPlaying(a));
  audio->SetPaused(false);
  // Counted time is now 0.3 + 0.25 = 0.55 s, past the clip's 0.5 s.
  audio->Advance(0.25f);
  EXPECT_FALSE(audio->IsPlaying(a));
  EXPECT_FALSE(audio->IsPlaying(b));
  ASSERT_EQ(1u, log.Entries().size());
  EXPECT_EQ(LogLevel::Error, log.Entries()[0].level);
  EXPECT_NE(std::string::npos, log.Entries()[0].text.find("voice/hello"));
}

TEST(DeviceAudioTest, WithoutADeviceOneLineAndSilenceThatKeepsTimeFromTheStart) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture log;
  DeviceAudio audio("");
  // Nothing waits for the device: a clip plays (silently) at once, opened or not.
  const SoundClip clip{"sfx/pop", 0.25f, "pop.wav"};
  const VoiceId early = audio.Play(clip, 1.f, false, {});
  EXPECT_TRUE(audio.IsPlaying(early));
  EXPECT_FALSE(audio.WaitForDevice());
  unsetenv("SDL_AUDIODRIVER");
  audio.Advance(0.2f);
  EXPECT_TRUE(audio.IsPlaying(early));
  const VoiceId later = audio.Play(clip, 1.f, false, {});
  audio.Advance(0.1f);
  EXPECT_FALSE(audio.IsPlaying(early));
  EXPECT_TRUE(audio.IsPlaying(later));
  audio.Advance(0.2f);
  EXPECT_FALSE(audio.IsPlaying(later));
  ASSERT_EQ(1u, log.CountAt(LogLevel::Error));
  EXPECT_NE(std::string::npos, log.Entries()[0].text.find("silence"));
}

// A clip played at once, before the device has (most likely) opened, is heard once it opens:
// the silent clock would keep this one for its stated 5 s, the device ends it with its samples.
TEST(DeviceAudioTest, AVoiceBegunWhileTheDeviceOpensSoundsOnceItIsOpen) {
  TestSupport::TempFolder folder;
  ASSERT_TRUE(Files::WriteBytes(folder.File("tone.wav"), ToneWav(0.1f)));
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  DeviceAudio audio(folder.Path());
  const VoiceId voice = audio.Play({"sfx/tone", 5.f, "tone.wav"}, 1.f, false, {});
  ASSERT_TRUE(audio.WaitForDevice());
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(audio.IsPlaying(voice));
  for (int i = 0; i < 100 && audio.IsPlaying(voice); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    audio.Advance(0.01f);
  }
  EXPECT_FALSE(audio.IsPlaying(voice));
}

TEST(DeviceAudioTest, APauseAskedForWhileTheDeviceOpensHoldsItsVoices) {
  TestSupport::TempFolder folder;
  ASSERT_TRUE(Files::WriteBytes(folder.File("tone.wav"), ToneWav(0.1f)));
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  DeviceAudio audio(folder.Path());
  audio.SetPaused(true);
  ASSERT_TRUE(audio.WaitForDevice());
  unsetenv("SDL_AUDIODRIVER");
  const VoiceId voice = audio.Play({"sfx/tone", 0.1f, "tone.wav"}, 1.f, false, {});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  audio.Advance(0.3f);
  EXPECT_TRUE(audio.IsPlaying(voice));
  audio.SetPaused(false);
  for (int i = 0; i < 300 && audio.IsPlaying(voice); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    audio.Advance(0.01f);
  }
  EXPECT_FALSE(audio.IsPlaying(voice));
}

}  // namespace
}  // namespace Platform::Sdl

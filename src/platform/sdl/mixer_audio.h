#pragma once
// Sound on a real device through SDL_mixer. A clip that cannot be played aloud (no file, an
// unreadable file, every channel busy) still plays silently for its length, so the game's
// timing is the same with or without sound.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio.h"

struct Mix_Chunk;
struct SDL_Thread;

namespace Platform::Sdl {

class MixerAudio final : public AudioBackend {
 public:
  // Clip sources are file names under `soundDir`. Null, with one sentence in `error`, when
  // no sound device opens.
  static std::unique_ptr<MixerAudio> Open(const std::string& soundDir, std::string* error);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  VoiceId Play(const SoundClip& clip, float volume, bool loop,
               std::function<bool()> keepPlaying) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void Advance(float dt) override;

  // Holds every voice where it is (the window lost focus or was minimised).
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }

 private:
  MixerAudio() = default;
  struct Voice {
    int channel = -1;    // a mixer channel, or -1 for a silent voice
    VoiceId silent = 0;  // its voice on the silent clock
    std::function<bool()> keepPlaying;
  };
  Mix_Chunk* ChunkFor(const SoundClip& clip);
  bool Sounding(VoiceId id, const Voice& v) const;

  std::string soundDir_;
  bool opened_ = false;
  bool paused_ = false;
  VoiceId nextId_ = 1;
  std::map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelVoice_;                   // which voice a channel was last given
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by file; null once it failed
  HeadlessAudio silentClock_;
};

// The sound device, opened on a thread of its own so that no frame waits for it: until it is
// open, and for good when it cannot be (one line in the log), clips play silently for their
// length. Voices still sounding when it opens start again on it, from their beginning: the
// ambience and the first prompt are heard, a few frames late.
class DeviceAudio final : public AudioBackend {
 public:
  explicit DeviceAudio(const std::string& soundDir);
  ~DeviceAudio() override;
  DeviceAudio(const DeviceAudio&) = delete;
  DeviceAudio& operator=(const DeviceAudio&) = delete;

  VoiceId Play(const SoundClip& clip, float volume, bool loop,
               std::function<bool()> keepPlaying) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void Advance(float dt) override;

  void SetPaused(bool paused);
  // Waits until the device has opened or failed to (tests); true when it is open.
  bool WaitForDevice();
  bool DeviceOpen() const { return device_ != nullptr; }

  // Finished plays a silent clock keeps: a long game must not grow.
  static constexpr std::size_t kPlaysKept = 256;

 private:
  // On this thread, once the opener has finished: the device, or the line saying why not.
  void TakeDevice();
  AudioBackend& Of(bool device) { return device ? static_cast<AudioBackend&>(*device_) : silent_; }

  struct Route {
    bool device = false;
    VoiceId inner = 0;
    // For a silent voice, to start it again on the device once that opens.
    SoundClip clip;
    float volume = 0.f;
    bool loop = false;
    std::function<bool()> keepPlaying;
  };
  // An SDL thread, not a std::thread: SDL frees what it keeps for its own threads.
  SDL_Thread* opener_ = nullptr;
  std::string soundDir_;
  std::atomic<bool> finished_{false};
  std::unique_ptr<MixerAudio> opened_;  // the opener's result, read once finished_
  std::string error_;
  bool taken_ = false;
  std::unique_ptr<MixerAudio> device_;
  HeadlessAudio silent_{kPlaysKept};
  std::map<VoiceId, Route> voices_;
  VoiceId nextId_ = 1;
  bool paused_ = false;
};

}  // namespace Platform::Sdl

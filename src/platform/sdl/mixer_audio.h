#pragma once
// Sound on a real device through SDL_mixer. A clip that cannot be played aloud (no file, an
// unreadable file, every channel busy) still plays silently for its length, so the game's
// timing is the same with or without sound.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio.h"

struct Mix_Chunk;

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

// The device when one opens; otherwise one line in the log and silence that keeps time.
std::unique_ptr<AudioBackend> OpenAudio(const std::string& soundDir);

}  // namespace Platform::Sdl

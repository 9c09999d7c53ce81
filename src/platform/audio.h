#pragma once
// Sound playback: the backend interface the world advances once per frame, a clock-driven
// backend for headless runs, and the sound source component of a sound node.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/sound_clip.h"

namespace Platform {

// One playback of one clip. Ids are never reused, so a stale id is harmless. 0 is no voice.
using VoiceId = std::uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts `clip` from its beginning on a new voice at `volume` (0..1). The voice plays from
  // this call on until it ends, is stopped, or `keepPlaying` (when given) answers false at
  // an Advance. Returns 0 when nothing can be played.
  virtual VoiceId Play(const SoundClip& clip, float volume, bool loop,
                       std::function<bool()> keepPlaying) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Moves playback on by the frame time. The world calls it at the start of every frame.
  virtual void Advance(float dt) = 0;
};

// Plays nothing aloud: it keeps an audio clock that moves with the frame time, ends each
// voice when the clock reaches its clip's length, and records every play, so tests (and
// runs without a sound device) see the same timing as a real device.
class HeadlessAudio final : public AudioBackend {
 public:
  struct Played {
    VoiceId voice = 0;
    std::string clip;
    double start = 0.0;  // audio clock at Play
    float volume = 0.f;  // at the start
    bool loop = false;
    std::optional<double> end;  // when it finished or was stopped; empty while it plays
  };

  // With a limit, a long run keeps only that many finished plays (the newest) besides those
  // sounding, so its memory stays bounded; without one every play is kept.
  HeadlessAudio() = default;
  explicit HeadlessAudio(std::size_t finishedPlaysKept) : finishedPlaysKept_(finishedPlaysKept) {}

  VoiceId Play(const SoundClip& clip, float volume, bool loop,
               std::function<bool()> keepPlaying) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void Advance(float dt) override;

  // Seconds of frame time since the backend was made. Kept in double so that thousands of
  // small frame steps do not drift against clip lengths.
  double Now() const { return now_; }
  // Every play (or, with a limit, the kept ones), in the order they started.
  const std::vector<Played>& History() const { return history_; }
  // The plays that are sounding now.
  std::vector<const Played*> Sounding() const;
  // The current volume of a playing voice; 0 for one that is not playing.
  float VolumeOf(VoiceId voice) const;
  std::size_t PlayCount(const std::string& clipName) const;

 private:
  struct Voice {
    VoiceId id = 0;
    std::size_t record = 0;  // index into history_
    double length = 0.0;
    float volume = 0.f;
    bool loop = false;
    std::function<bool()> keepPlaying;
  };
  const Voice* Find(VoiceId voice) const;
  void End(std::size_t voiceIndex, double at);
  void ForgetOldPlays();

  double now_ = 0.0;
  VoiceId nextId_ = 1;
  std::vector<Voice> voices_;
  std::vector<Played> history_;
  std::size_t finishedPlaysKept_ = 0;  // 0: all
};

// The player of a sound node. It plays through the world's audio backend, which must
// outlive the sources of the world. A source on a node that is not active in its hierarchy,
// or a disabled one, does not play: hiding the node stops it.
class SoundSource : public Component {
 public:
  SoundSource() = default;
  ~SoundSource() override;

  const SoundClip* Clip() const { return clip_; }
  // Stops anything playing.
  void SetClip(const SoundClip* clip);
  // The current clip's name, or the empty string without a clip.
  std::string ClipName() const { return clip_ ? clip_->name : std::string(); }
  // The clip name of the configured data; the scene loader resolves it with SetClip.
  const std::string& ConfiguredClipName() const { return clipName_; }

  // From the beginning of the clip. Playing from this call on, until the clip ends.
  void Play();
  void Stop();
  bool IsPlaying() const;

  float Volume() const { return volume_; }
  // Clamped to 0..1; applies to a playing clip at once.
  void SetVolume(float volume);
  // Takes effect at the next Play.
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  void Reflect(FieldVisitor& v) override;

 protected:
  void OnEnabledChanged() override;

 private:
  AudioBackend* Backend() const;

  const SoundClip* clip_ = nullptr;
  std::string clipName_;
  float volume_ = 1.f;
  bool loop_ = false;
  VoiceId voice_ = 0;
  AudioBackend* voiceBackend_ = nullptr;  // where voice_ plays
};

}  // namespace Platform

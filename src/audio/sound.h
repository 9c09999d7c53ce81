#pragma once
// The script on a sound-source node: start delay, repeats and fades on top of the platform's
// sound source. Its node's active flag is the pool's free/busy mark: busy while active.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/timer.h"
#include "platform/node_script.h"

namespace Platform {
class SoundSource;
struct SoundClip;
}  // namespace Platform

namespace Halvane::Audio {

enum class AudioFadeType : std::int32_t { IN = 0, OUT = 1, NONE = 2 };

class CSound : public Platform::NodeScript {
 public:
  using Callback = std::function<void()>;

  // Sets the clip (stopping anything playing) and arms the delay; the next UpdateSound past
  // the delay starts playback. `loopCount` is the number of plays, negative for endless. An
  // empty `onStopCallback` keeps the one stored.
  void PlaySound(const Platform::SoundClip* audioClip, std::int32_t loopCount, bool isFadeInOnPlay,
                 float delay, float fadeSpeed, Callback onStopCallback);
  void SetFadeInOnPlay();
  void ReplaySound();
  // Silent, clip-less and free again.
  void ResetSound();
  void StopSoundImmediate() { ResetSound(); }
  void StopFadeSound(float fadeSpeed, Callback onFadeOutCallback);
  void FadeSound(AudioFadeType fadeType, float fadeSpeed);
  void UpdateSound(float dt);

  float Volume() const;
  void SetVolume(float volume);
  bool IsPlaying() const;
  std::string GetAudioName() const;

  // Logs a source without its player: its requests would stay silent.
  void CheckConfigured() const;

  AudioFadeType FadeState() const { return m_fadeState; }
  std::int32_t LoopCount() const { return m_loopCount; }
  float MaxVolume() const { return m_maxVolume; }

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  Platform::SoundSource* m_audioSource = nullptr;
  float m_maxVolume = 1.f;

 private:
  void SetSourceVolume(float volume);

  std::optional<Chrono::Timer> m_delayTimer;
  std::int32_t m_loopCount = 0;
  float m_fadeSpeed = 0.f;
  AudioFadeType m_fadeState = AudioFadeType::NONE;
  bool m_isFadeInOnPlay = false;
  Callback m_onDoneFadeOutCallback;
  Callback m_onStopCallback;
};

}  // namespace Halvane::Audio

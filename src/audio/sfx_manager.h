#pragma once
// Short sound effects and voice prompts, by clip name, on a fixed pool of sound sources.
// Its volume is the game's sound switch.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_clips.h"
#include "audio/audio_manager.h"
#include "audio/sfx_data.h"
#include "audio/sound.h"
#include "platform/node_script.h"

namespace Halvane::Audio {

class SfxManager : public Platform::NodeScript, public IAudioManager {
 public:
  float Volume() const override { return m_volume; }
  void SetVolume(float volume) override;
  void InitAudioManager() override;
  // Sound effects carry on across scene loads.
  void OnChangeScene(int /*idx*/) override {}
  void UpdateAudio(float dt) override;

  // `loopCount` is the number of plays (negative: endless). An unknown name or a busy pool
  // drops the request, and its callback is never called.
  void PlaySound(const std::string& audioClipName, std::int32_t loopCount, float delay, bool isFade,
                 CSound::Callback onStopCallback);
  void PlaySound(const SfxData& sfxData);
  void PlaySound(const std::vector<SfxData>& sfxData);
  // Case-sensitive name; with `isFade` the sources fade out at `delay` volume units a second.
  void StopAudioByName(const std::string& audioClipName, bool isFade, float delay);
  bool IsSoundPlaying(const std::string& audioClipName) const;
  void StopAllAudio();
  // The first free source, made busy; null when every one is.
  CSound* GetAvailableSound();

  const AudioClipMap& AudioClips() const { return m_audioClips; }

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  std::vector<CSound*> m_sources;
  std::string m_path;

 private:
  AudioClipMap m_audioClips;
  float m_volume = 1.f;
};

}  // namespace Halvane::Audio

#pragma once
// Background music per scene: a track list for each build index, played in order and
// wrapping around, cross-faded when the scene's list changes.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_clips.h"
#include "audio/audio_manager.h"
#include "audio/bgm_data.h"
#include "audio/sound.h"
#include "platform/node_script.h"

namespace Halvane::Audio {

class BgmManager : public Platform::NodeScript, public IAudioManager {
 public:
  float Volume() const override;
  void SetVolume(float volume) override;
  void InitAudioManager() override;
  void OnChangeScene(int level) override;
  void UpdateAudio(float dt) override;

  void Play(const BgmLevelData& bgmData);
  void Fade(AudioFadeType fadeType, float fadeSpeed);
  // Quiet until the next change of level.
  void Stop();

  int BgmIndex() const { return m_bgmIndex; }
  int BgmCount() const { return m_bgmCount; }
  bool IsMute() const { return m_isMute; }

  const AudioClipMap& AudioClips() const { return m_audioClips; }

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  CSound* m_sourceSound = nullptr;
  std::vector<BgmLevelsData> m_bgms;
  std::string m_path;

 private:
  // The track list of a level, or null when it has none (an empty list counts as none).
  const std::vector<BgmLevelData>* LevelList(int level) const;
  void StartTrack(const BgmLevelData& bgmData);

  AudioClipMap m_audioClips;
  std::int32_t m_bgmIndex = -1;
  std::int32_t m_bgmCount = 0;
  bool m_isMute = false;
};

}  // namespace Halvane::Audio

#pragma once
// What the audio system drives: a manager of one kind of sound on its node tree.

namespace Halvane::Audio {

class IAudioManager {
 public:
  virtual ~IAudioManager() = default;
  virtual float Volume() const = 0;
  virtual void SetVolume(float volume) = 0;
  virtual void InitAudioManager() = 0;
  virtual void OnChangeScene(int idx) = 0;
  virtual void UpdateAudio(float dt) = 0;
};

}  // namespace Halvane::Audio

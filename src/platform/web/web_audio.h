#pragma once
// Sound through the page's Web Audio. The game keeps the same audio clock as on the desktop
// and in headless runs (a voice plays for its clip's length from Play on), so its timing does
// not wait for a sound to load or for the first touch that lets the page make sound.
#include <set>

#include "platform/audio.h"
#include "platform/web/asset_names.h"

namespace Platform::Web {

class WebAudio final : public AudioBackend {
 public:
  WebAudio();
  ~WebAudio() override;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  VoiceId Play(const SoundClip& clip, float volume, bool loop,
               std::function<bool()> keepPlaying) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void Advance(float dt) override;

  // While the page is hidden nothing is heard and the clock stands.
  void SetPaused(bool paused);
  // The page's names of the content's clips; kept by the caller.
  void SetNames(const AssetNames* names) { names_ = names; }

 private:
  const AssetNames* names_ = nullptr;
  HeadlessAudio clock_;
  std::set<VoiceId> sounding_;  // handed to the page and not stopped there yet
  bool paused_ = false;
};

}  // namespace Platform::Web

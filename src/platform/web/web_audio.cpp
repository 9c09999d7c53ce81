#include "platform/web/web_audio.h"

#include "platform/web/glue.h"

namespace Platform::Web {

namespace {
// Nothing reads the history back; a small one keeps a long visit's memory flat.
constexpr std::size_t kPlaysKept = 16;
}  // namespace

WebAudio::WebAudio() : clock_(kPlaysKept) {}

WebAudio::~WebAudio() {
  for (VoiceId voice : sounding_) hv_audio_stop(static_cast<double>(voice));
}

VoiceId WebAudio::Play(const SoundClip& clip, float volume, bool loop,
                       std::function<bool()> keepPlaying) {
  const VoiceId voice = clock_.Play(clip, volume, loop, std::move(keepPlaying));
  if (voice == 0) return 0;
  sounding_.insert(voice);
  const std::string name = names_ ? names_->Of(clip) : clip.name;
  hv_audio_play(static_cast<double>(voice), name.c_str(), clock_.VolumeOf(voice), loop ? 1 : 0);
  return voice;
}

void WebAudio::Stop(VoiceId voice) {
  clock_.Stop(voice);
  if (sounding_.erase(voice)) hv_audio_stop(static_cast<double>(voice));
}

void WebAudio::SetVolume(VoiceId voice, float volume) {
  clock_.SetVolume(voice, volume);
  if (sounding_.count(voice)) hv_audio_volume(static_cast<double>(voice), clock_.VolumeOf(voice));
}

bool WebAudio::IsPlaying(VoiceId voice) const { return clock_.IsPlaying(voice); }

void WebAudio::Advance(float dt) {
  if (paused_) return;
  clock_.Advance(dt);
  // Voices the clock ended (their time is up, or their node went away) end on the page too.
  for (auto it = sounding_.begin(); it != sounding_.end();) {
    if (clock_.IsPlaying(*it)) {
      ++it;
      continue;
    }
    hv_audio_stop(static_cast<double>(*it));
    it = sounding_.erase(it);
  }
}

void WebAudio::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  hv_audio_pause(paused ? 1 : 0);
}

}  // namespace Platform::Web

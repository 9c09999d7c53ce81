#include "audio/sound.h"

#include <utility>

#include "platform/audio.h"
#include "platform/log.h"

namespace Halvane::Audio {

void CSound::PlaySound(const Platform::SoundClip* audioClip, std::int32_t loopCount,
                       bool isFadeInOnPlay, float delay, float fadeSpeed, Callback onStopCallback) {
  if (m_audioSource) m_audioSource->SetClip(audioClip);
  m_delayTimer.emplace(delay);
  m_loopCount = loopCount;
  m_fadeSpeed = fadeSpeed;
  m_isFadeInOnPlay = isFadeInOnPlay;
  SetFadeInOnPlay();
  if (onStopCallback) m_onStopCallback = std::move(onStopCallback);
}

// Called again by ReplaySound, so a sound with a fade-in starts from silence on every repeat.
void CSound::SetFadeInOnPlay() {
  if (!m_isFadeInOnPlay) return;
  SetSourceVolume(0.f);
  m_fadeState = AudioFadeType::IN;
}

void CSound::ReplaySound() {
  // Silence first, so a fading start is never heard at the old volume; but a repeat that comes
  // while the sound fades out goes on fading out, or the fade would never end.
  if (m_fadeState != AudioFadeType::OUT) SetFadeInOnPlay();
  if (m_audioSource) m_audioSource->Play();
}

void CSound::ResetSound() {
  if (m_audioSource) {
    m_audioSource->Stop();
    m_audioSource->SetClip(nullptr);
  }
  m_isFadeInOnPlay = false;
  // Undoes a finished fade-out, which would otherwise leave the next sound without a fade-in at
  // volume zero.
  SetSourceVolume(m_maxVolume);
  m_loopCount = 0;
  m_fadeState = AudioFadeType::NONE;
  m_onDoneFadeOutCallback = nullptr;
  m_onStopCallback = nullptr;
  if (Platform::Node* node = GetNode()) node->SetActive(false);
}

void CSound::StopFadeSound(float fadeSpeed, Callback onFadeOutCallback) {
  // A callback still waiting from an earlier fade is replaced without being called.
  m_onDoneFadeOutCallback = std::move(onFadeOutCallback);
  m_fadeState = AudioFadeType::OUT;
  m_fadeSpeed = fadeSpeed;
}

void CSound::FadeSound(AudioFadeType fadeType, float fadeSpeed) {
  m_fadeState = fadeType;
  m_fadeSpeed = fadeSpeed;
}

void CSound::UpdateSound(float dt) {
  if (m_delayTimer) {
    if (m_delayTimer->UpdateTimer(dt)) return;
    m_delayTimer.reset();
  }

  const float volume = Volume();
  if (m_fadeState == AudioFadeType::IN) {
    if (volume < m_maxVolume) {
      SetSourceVolume(volume + m_fadeSpeed * dt);
    } else {
      m_fadeState = AudioFadeType::NONE;
    }
  } else if (m_fadeState == AudioFadeType::OUT) {
    if (volume > 0.f) {
      SetSourceVolume(volume - m_fadeSpeed * dt);
    } else {
      m_fadeState = AudioFadeType::NONE;
      // Cleared before the call: the callback may hand this source a new fade.
      Callback done = std::exchange(m_onDoneFadeOutCallback, nullptr);
      if (done) done();
      // A track started from the callback waits for its own delay.
      if (m_delayTimer) return;
    }
  }

  if (IsPlaying()) return;
  if (m_fadeState == AudioFadeType::OUT && m_loopCount == 0) {
    // The last play ended before its fade-out did: the fade is over, and what was to follow
    // it (the next track) follows now instead of being dropped with the sound.
    m_fadeState = AudioFadeType::NONE;
    Callback done = std::exchange(m_onDoneFadeOutCallback, nullptr);
    if (done) done();
    if (m_delayTimer || IsPlaying()) return;
  }
  if (m_loopCount >= 1) {
    --m_loopCount;
    ReplaySound();
  } else if (m_loopCount == 0) {
    Callback stopped = std::exchange(m_onStopCallback, nullptr);
    if (stopped) stopped();
    ResetSound();
  } else if (m_fadeState != AudioFadeType::OUT) {
    ReplaySound();
  }
}

float CSound::Volume() const { return m_audioSource ? m_audioSource->Volume() : 0.f; }

// Moves the fade-in limit together with the current level, so a fade under way continues from the
// new volume.
void CSound::SetVolume(float volume) {
  m_maxVolume = volume;
  SetSourceVolume(volume);
}

void CSound::SetSourceVolume(float volume) {
  if (m_audioSource) m_audioSource->SetVolume(volume);
}

bool CSound::IsPlaying() const { return m_audioSource && m_audioSource->IsPlaying(); }

std::string CSound::GetAudioName() const {
  return m_audioSource ? m_audioSource->ClipName() : std::string();
}

void CSound::CheckConfigured() const {
  if (!m_audioSource) Platform::Log::Error("sound " + GetNode()->Path() + " has no audio source");
}

void CSound::Reflect(Platform::FieldVisitor& v) {
  v("m_audioSource", m_audioSource);
  v("m_maxVolume", m_maxVolume);
}

}  // namespace Halvane::Audio

/*
 * Plays named effects on a fixed set of sources, where an active node marks a source as busy.
 * InitAudioManager must run first: it fills the clip map and frees every source. The SfxData
 * requests are sorted into stop, skip or play, and plays end in the PlaySound that claims a
 * source. UpdateAudio then moves all sources on.
 */
#include "audio/sfx_manager.h"

#include <limits>

namespace Halvane::Audio {

namespace {
constexpr float kSfxFadeSpeed = 0.5f;
}

void SfxManager::SetVolume(float volume) {
  // Kept apart from the sources, so Volume() has an answer even without any.
  m_volume = volume;
  for (CSound* source : m_sources)
    if (source) source->SetVolume(volume);
}

void SfxManager::InitAudioManager() {
  m_audioClips = LoadAudioClips(GetWorld(), m_path);
  for (CSound* source : m_sources) {
    if (!source) continue;
    source->CheckConfigured();
    source->GetNode()->SetActive(false);
  }
}

void SfxManager::UpdateAudio(float dt) {
  for (CSound* source : m_sources)
    if (source) source->UpdateSound(dt);
}

void SfxManager::PlaySound(const std::string& audioClipName, std::int32_t loopCount, float delay,
                           bool isFade, CSound::Callback onStopCallback) {
  // Looked up before a source is claimed, since GetAvailableSound activates its node and an
  // unknown name would keep it busy for nothing.
  const Platform::SoundClip* clip = FindClip(m_audioClips, audioClipName);
  if (!clip) return;
  CSound* source = GetAvailableSound();
  if (!source) return;
  source->PlaySound(clip, loopCount, isFade, delay, kSfxFadeSpeed, std::move(onStopCallback));
}

void SfxManager::PlaySound(const SfxData& sfxData) {
  const std::string& name = sfxData.m_sfxName;
  if (name.empty()) return;
  if (sfxData.m_shouldStop) {
    StopAudioByName(name, false, 1.f);
    return;
  }
  if (sfxData.m_shouldUnique && IsSoundPlaying(name)) return;
  // The first play and the repeats; the largest count stays the largest.
  const std::int32_t repeats = sfxData.m_loopCount;
  // 0 repeats make 1 play and 2 make 3. Adding one to the largest value would overflow.
  const std::int32_t plays = repeats < 0                                           ? -1
                             : repeats == std::numeric_limits<std::int32_t>::max() ? repeats
                                                                                   : repeats + 1;
  PlaySound(name, plays, sfxData.m_delay, sfxData.m_isFadeOnPlay, nullptr);
}

void SfxManager::PlaySound(const std::vector<SfxData>& sfxData) {
  for (const SfxData& one : sfxData) PlaySound(one);
}

void SfxManager::StopAudioByName(const std::string& audioClipName, bool isFade, float delay) {
  for (CSound* source : m_sources) {
    // Goes on after a match, as one clip may be playing on several sources.
    if (!source || source->GetAudioName() != audioClipName) continue;
    if (isFade) {
      source->StopFadeSound(delay, [source] { source->ResetSound(); });
    } else {
      source->ResetSound();
    }
  }
}

bool SfxManager::IsSoundPlaying(const std::string& audioClipName) const {
  for (const CSound* source : m_sources)
    if (source && source->IsPlaying() && source->GetAudioName() == audioClipName) return true;
  return false;
}

void SfxManager::StopAllAudio() {
  for (CSound* source : m_sources)
    if (source) source->ResetSound();
}

CSound* SfxManager::GetAvailableSound() {
  for (CSound* source : m_sources) {
    if (!source || source->GetNode()->ActiveSelf()) continue;
    // Claimed at once, so a second request before the next update gets another source.
    source->GetNode()->SetActive(true);
    return source;
  }
  return nullptr;
}

void SfxManager::Reflect(Platform::FieldVisitor& v) {
  v("m_sources", m_sources);
  v("m_path", m_path);
}

}  // namespace Halvane::Audio

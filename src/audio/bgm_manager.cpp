#include "audio/bgm_manager.h"

#include "platform/log.h"

namespace Halvane::Audio {

namespace {
constexpr float kTrackFadeSpeed = 1.f;  // volume units a second, in and out
}

float BgmManager::Volume() const { return m_sourceSound ? m_sourceSound->Volume() : 0.f; }

void BgmManager::SetVolume(float volume) {
  if (m_sourceSound) m_sourceSound->SetVolume(volume);
}

void BgmManager::InitAudioManager() {
  m_audioClips = LoadAudioClips(GetWorld(), m_path);
  if (m_sourceSound) {
    m_sourceSound->CheckConfigured();
  } else {
    Platform::Log::Error("music manager " + GetNode()->Path() + " has no music source");
  }
}

const std::vector<BgmLevelData>* BgmManager::LevelList(int level) const {
  if (level < 0 || static_cast<std::size_t>(level) >= m_bgms.size()) return nullptr;
  const auto& list = m_bgms[static_cast<std::size_t>(level)].m_bgmLevels;
  return list.empty() ? nullptr : &list;
}

void BgmManager::OnChangeScene(int level) {
  // A scene without music of its own keeps what is playing.
  const auto* list = LevelList(level);
  if (!list || level == m_bgmIndex) return;
  m_isMute = false;
  m_bgmIndex = level;
  m_bgmCount = 0;
  // Places that share a tune share it whole: one already playing (and not on its way out)
  // plays on rather than fading out only to start again.
  if (m_sourceSound && m_sourceSound->IsPlaying() &&
      m_sourceSound->FadeState() != AudioFadeType::OUT &&
      m_sourceSound->GetAudioName() == list->front().m_name)
    return;
  Play(list->front());
}

void BgmManager::UpdateAudio(float dt) {
  const auto* list = LevelList(m_bgmIndex);
  if (!list || !m_sourceSound) return;
  if (m_sourceSound->GetNode()->ActiveSelf() || m_isMute) {
    m_sourceSound->UpdateSound(dt);
    return;
  }
  // The source was reset: its track ended.
  ++m_bgmCount;
  if (static_cast<std::size_t>(m_bgmCount) >= list->size()) m_bgmCount = 0;
  m_sourceSound->GetNode()->SetActive(true);
  Play((*list)[static_cast<std::size_t>(m_bgmCount)]);
}

void BgmManager::Play(const BgmLevelData& bgmData) {
  if (!m_sourceSound || !FindClip(m_audioClips, bgmData.m_name)) return;
  if (m_sourceSound->IsPlaying() && m_sourceSound->Volume() > 0.f) {
    // Copied: the list may change before the fade ends.
    m_sourceSound->StopFadeSound(kTrackFadeSpeed, [this, next = bgmData] { StartTrack(next); });
    return;
  }
  StartTrack(bgmData);
}

void BgmManager::StartTrack(const BgmLevelData& bgmData) {
  // The level's number is the start delay; the fade-in runs at the track fade speed.
  m_sourceSound->PlaySound(FindClip(m_audioClips, bgmData.m_name), bgmData.m_loopCount,
                           bgmData.m_isFadeOnStart, bgmData.m_fadeSpeed, kTrackFadeSpeed, nullptr);
}

void BgmManager::Fade(AudioFadeType fadeType, float fadeSpeed) {
  if (m_sourceSound) m_sourceSound->FadeSound(fadeType, fadeSpeed);
}

void BgmManager::Stop() {
  m_isMute = true;
  if (m_sourceSound) m_sourceSound->ResetSound();
}

void BgmManager::Reflect(Platform::FieldVisitor& v) {
  v("m_sourceSound", m_sourceSound);
  v("m_bgms", m_bgms);
  v("m_path", m_path);
}

}  // namespace Halvane::Audio

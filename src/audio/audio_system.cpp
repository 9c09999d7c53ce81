/*
 * Passes initialisation, updates and scene changes on to the managers found in the node tree.
 * Until InitSystem has filled the list, the other calls do nothing.
 */
#include "audio/audio_system.h"

namespace Halvane::Audio {

void AudioSystem::InitSystem() {
  m_audioManagers = GetNode()->GetComponentsInChildren<IAudioManager>(true);
  for (IAudioManager* manager : m_audioManagers) manager->InitAudioManager();
}

void AudioSystem::UpdateSystem(float dt) {
  for (IAudioManager* manager : m_audioManagers) manager->UpdateAudio(dt);
}

void AudioSystem::OnChangeScene(int index) {
  for (IAudioManager* manager : m_audioManagers) manager->OnChangeScene(index);
}

}  // namespace Halvane::Audio

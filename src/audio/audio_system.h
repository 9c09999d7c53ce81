#pragma once
// The global system all sound goes through: it drives the audio managers on its node tree.
#include <vector>

#include "audio/audio_manager.h"
#include "platform/node_script.h"

namespace Halvane::Core {
class HalvaneEngine;
}

namespace Halvane::Audio {

class AudioSystem : public Platform::NodeScript {
 public:
  // Collects the managers on this node and below (inactive ones too) and initialises them.
  void InitSystem();
  void StartSystem(Core::HalvaneEngine* /*gameEngine*/) {}
  void UpdateSystem(float dt);
  void OnChangeScene(int index);

  template <class T>
  T* GetManager() const {
    for (IAudioManager* manager : m_audioManagers)
      if (auto* found = dynamic_cast<T*>(manager)) return found;
    return nullptr;
  }
  const std::vector<IAudioManager*>& AudioManagers() const { return m_audioManagers; }

 private:
  std::vector<IAudioManager*> m_audioManagers;
};

}  // namespace Halvane::Audio

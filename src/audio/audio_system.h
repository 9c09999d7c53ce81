#pragma once
// The global system all sound goes through: it drives the audio managers on its node tree.
#include <vector>

#include "audio/audio_manager.h"
#include "core/engine.h"
#include "platform/node_script.h"

namespace Halvane::Audio {

class AudioSystem : public Platform::NodeScript, public Core::ISystem {
 public:
  // Collects the managers on this node and below (inactive ones too) and initialises them.
  void InitSystem() override;
  void StartSystem(Core::HalvaneEngine* /*gameEngine*/) override {}
  void UpdateSystem(float dt) override;
  void OnChangeScene(int index) override;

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

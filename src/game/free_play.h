#pragma once
// The free-play shop's room: nothing the child lets go of may leave it. A grocery that falls past
// the floor is set down on it; one that lies outside the screen (an old save, a glitch) goes back
// to where it started. A long press on the grown-ups' tidy button puts every grocery back.
#include <memory>
#include <vector>

#include "pretend/component.h"

namespace Platform {
class LayoutRect;
class Node;
}  // namespace Platform
namespace Halvane::Audio {
class SfxManager;
}
namespace Halvane::UI {
class CGestureHandler;
}
namespace Halvane::Pretend {
class PtdRespawnable;
class PtdGravityable;
}  // namespace Halvane::Pretend

namespace Quillfern::Supermarket {

class QGRFreePlayRoom : public Halvane::Pretend::PtdComponentBase,
                        public Halvane::Pretend::IUpdateableComponent {
 public:
  QGRFreePlayRoom();
  ~QGRFreePlayRoom() override;
  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;
  void UpdateComponent(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // Every grocery back where it started, standing still.
  void TidyUp();
  // Keeps each grocery in the room; called every frame.
  void KeepInRoom();

  Platform::LayoutRect* m_items = nullptr;  // the groceries are below it
  Platform::LayoutRect* m_floor = nullptr;
  Platform::LayoutRect* m_tidyButton = nullptr;  // optional
  float m_tidyHoldTime = 2.f;                    // seconds of press before it tidies

 private:
  struct Thing {
    Halvane::Pretend::PtdRespawnable* respawn = nullptr;
    Halvane::Pretend::PtdGravityable* gravity = nullptr;
  };
  void PutBack(const Thing& thing);

  std::vector<Thing> m_things;
  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_tidyHandler;
  float m_held = 0.f;
  bool m_tidied = false;  // once per press
};

}  // namespace Quillfern::Supermarket

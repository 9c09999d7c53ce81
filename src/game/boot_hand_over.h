#pragma once
// The first scene's way on: its welcome picture stays for a moment, and for as long as the
// grown-ups' consent panel is up; then the game goes on to the menu.
#include <string>

#include "platform/node_script.h"

namespace Quillfern::Supermarket {

class QGRBootHandOver : public Platform::NodeScript {
 public:
  void Update(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  std::string m_nextScene;
  float m_minDelay = 2.f;  // seconds the welcome picture shows at least

 private:
  // The consent panel is shown (or waiting to fade in) over the scene.
  static bool ConsentPending();

  float m_elapsed = 0.f;
  bool m_done = false;
};

}  // namespace Quillfern::Supermarket

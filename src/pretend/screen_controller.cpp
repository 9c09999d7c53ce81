/*
 * At scene initialisation, switches the main mask on and, on a screen more than twice as wide as
 * high, gives the canvas scaler its configured mode.
 */
#include "pretend/screen_controller.h"

#include "platform/log.h"
#include "platform/world.h"

namespace Halvane::Pretend {

void PtdScreenController::InitSceneController(Core::ISceneStarter*) {
  if (m_mainMask) m_mainMask->SetEnabled(true);
  Platform::World* world = GetWorld();
  if (!world) return;
  const Platform::Vec2 screen = world->ScreenSize();
  // The height test comes first, so a zero height never reaches the division. A ratio of exactly
  // 2, such as 2000 by 1000, leaves the scaler's mode alone.
  if (screen.y <= 0.f || static_cast<double>(screen.x) / static_cast<double>(screen.y) <= 2.0)
    return;
  if (!m_mainScaler) {
    Platform::Log::Error("ptd screen controller " + GetNode()->Name() + " has no main scaler");
    return;
  }
  m_mainScaler->SetMode(m_screenModeIphoneX);
}

void PtdScreenController::Reflect(Platform::FieldVisitor& v) {
  v("m_mainScaler", m_mainScaler);
  v("m_screenModeIphoneX", m_screenModeIphoneX);
  v("m_mainMask", m_mainMask);
}

}  // namespace Halvane::Pretend

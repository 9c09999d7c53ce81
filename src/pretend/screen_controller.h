#pragma once
// Fits pretend scenes to very long screens: wider than twice the height, the main canvas
// takes another scaling rule. The main mask is always on, so nothing outside the authored
// frame shows.
#include <cstdint>

#include "core/scene_starter.h"
#include "platform/node_script.h"
#include "platform/ui_components.h"

namespace Halvane::Pretend {

class PtdScreenController : public Platform::NodeScript, public Core::ISceneController {
 public:
  void InitSceneController(Core::ISceneStarter* sceneStarter) override;
  void StartSceneController(Core::ISceneStarter*) override {}
  void UpdateSceneController(float) override {}

  void Reflect(Platform::FieldVisitor& v) override;

  Platform::CanvasScaler* m_mainScaler = nullptr;                     // configured
  std::int32_t m_screenModeIphoneX = Platform::CanvasScaler::Expand;  // configured
  Platform::RectMask* m_mainMask = nullptr;                           // configured
};

}  // namespace Halvane::Pretend

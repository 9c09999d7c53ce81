#include "app/type_catalogue.h"

#include "audio/audio_types.h"
#include "core/core_types.h"
#include "game/game_types.h"
#include "periphery/periphery_types.h"
#include "platform/type_registry.h"
#include "pretend/behaviours/logic_types.h"
#include "pretend/behaviours/manipulation_types.h"
#include "pretend/pretend_types.h"
#include "tween/tween_types.h"
#include "ui/ui_types.h"

namespace Quillfern::App {

void RegisterAllTypes(Platform::TypeRegistry& registry) {
  Platform::RegisterPlatformTypes(registry);
  Halvane::Core::RegisterCoreTypes(registry);
  Halvane::Audio::RegisterAudioTypes(registry);
  Halvane::UI::RegisterUiTypes(registry);
  Halvane::Tween::RegisterTweenTypes(registry);
  Halvane::Pretend::RegisterPretendTypes(registry);
  Halvane::Pretend::RegisterManipulationBehaviours(registry);
  Halvane::Pretend::RegisterLogicBehaviours(registry);
  Halvane::Periphery::RegisterPeripheryTypes(registry);
  Quillfern::Supermarket::RegisterGameTypes(registry);
}

}  // namespace Quillfern::App

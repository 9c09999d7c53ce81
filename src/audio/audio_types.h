#pragma once
namespace Platform {
class TypeRegistry;
}

namespace Halvane::Audio {

// "AudioSystem", "SfxManager", "BgmManager", "CSound".
void RegisterAudioTypes(Platform::TypeRegistry& registry);

}  // namespace Halvane::Audio

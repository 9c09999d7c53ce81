#pragma once
namespace Platform {
class TypeRegistry;
}

namespace Halvane::Pretend {

// The motion, state, media, navigation, record and track behaviours by their class names.
void RegisterLogicBehaviours(Platform::TypeRegistry& registry);

}  // namespace Halvane::Pretend

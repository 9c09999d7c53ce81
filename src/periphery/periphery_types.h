#pragma once
namespace Platform {
class TypeRegistry;
}

namespace Halvane::Periphery {

// The cross-promotion, rate-dialog, consent and parental-gate scripts by their type names.
void RegisterPeripheryTypes(Platform::TypeRegistry& registry);

}  // namespace Halvane::Periphery

#pragma once
namespace Platform {
class TypeRegistry;
}

namespace Quillfern::Supermarket {

// The supermarket's scripts and behaviours, by their class names.
void RegisterGameTypes(Platform::TypeRegistry& registry);

}  // namespace Quillfern::Supermarket

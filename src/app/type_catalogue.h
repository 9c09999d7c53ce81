#pragma once
namespace Platform {
class TypeRegistry;
}

namespace Quillfern::App {

// Every type scene data may name, from each layer's own registration. Safe to call twice.
void RegisterAllTypes(Platform::TypeRegistry& registry);

}  // namespace Quillfern::App

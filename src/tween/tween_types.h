#pragma once
// The tween definitions that scene data and cloning make by name.
namespace Platform {
class TypeRegistry;
}

namespace Halvane::Tween {

// "TweenMove", "TweenScale", "TweenRotation", "TweenFade", "TweenColor", "TweenNumber",
// "TweenSpriteAnim", "TweenChainer".
void RegisterTweenTypes(Platform::TypeRegistry& registry);

}  // namespace Halvane::Tween

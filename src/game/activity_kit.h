#pragma once
// What the activities share: placing the wide shelf background and gliding it on to the next
// section, code glides of anchored positions, the small scale pulses that draw a child's eye
// to a product, drag handlers, and the lookups of the game and sound systems.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/math.h"
#include "util/linear_glide.h"

namespace Platform {
class Node;
class LayoutRect;
}  // namespace Platform
namespace Halvane::Tween {
class CTweenScale;
}
namespace Halvane::UI {
class CGestureHandler;
struct SwipeEventData;
}  // namespace Halvane::UI
namespace Halvane::Core {
class ISceneStarter;
}
namespace Halvane::Pretend {
class PtdObject;
}
namespace Halvane::Audio {
class SfxManager;
}

namespace Quillfern::Supermarket {

struct ActivityKit {
  static constexpr float kGlideBackTime = 0.3f;  // a dropped product back to its place
  static constexpr float kShelfGlideTime = 1.f;  // the shelf on to its next section
  static constexpr float kPulseTime = 0.5f;
  static constexpr float kVoiceDelay = 0.5f;  // the activity's prompt after the scene starts
  static constexpr float kFinishTime = 2.5f;  // praise and celebration before the next scene

  // Shows the left end of the background (plus the shared offset) and squashes it a little on
  // very wide screens. Answers the move limit: half of how far the background overhangs the
  // root; negative when it is narrower than the screen.
  static float PlaceShelf(Platform::LayoutRect& bg);

  // Applies one step of `lerper` to the anchored position of `rt`. The glide is dropped once it
  // has ended; true on the call that drops it.
  static bool StepGlide(std::optional<Halvane::Generic::CLerp>& lerper, Platform::LayoutRect& rt,
                        float dt);
  // A glide of the anchored position of `rt` from where it is now.
  static Halvane::Generic::CLerp GlideFromHere(const Platform::LayoutRect& rt, Platform::Vec2 to,
                                               float duration);

  // The shelf glides from where it is to (targetX, 0), the owner's tween plays and the section
  // sound rings.
  static void GlideToNextSection(std::optional<Halvane::Generic::CLerp>& lerper,
                                 Platform::LayoutRect* bg, float targetX, float duration,
                                 Halvane::Pretend::PtdObject* owner, const std::string& tweenId,
                                 Halvane::Audio::SfxManager* sfx);

  // A linear scale to 1.05 times the node's scale over `duration` and back, for `loopCount`
  // further passes (negative: without end). Already playing.
  static std::unique_ptr<Halvane::Tween::CTweenScale> StartPulse(Platform::Node* node,
                                                                 float duration, int loopCount);
  // Advances the tween and drops it once it has nothing more to play.
  static void StepTween(std::unique_ptr<Halvane::Tween::CTweenScale>& tween, float dt);

  // A draggable gesture handler on `node` calling the three listeners of `owner`.
  static std::unique_ptr<Halvane::UI::CGestureHandler> MakeDragHandler(
      Platform::Node& node, const void* owner,
      std::function<void(const Halvane::UI::SwipeEventData&)> onStart,
      std::function<void(const Halvane::UI::SwipeEventData&)> onSwiping,
      std::function<void(const Halvane::UI::SwipeEventData&)> onEnd);

  // The game system's sound-effect manager; null (with an error line) without a game system.
  static Halvane::Audio::SfxManager* Sfx(Halvane::Core::ISceneStarter* sceneStarter,
                                         const Platform::Node& requester);
};

}  // namespace Quillfern::Supermarket

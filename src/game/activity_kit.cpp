/*
 * Helpers for placing and sliding a background, pulsing a node, wiring drags and reaching the
 * sound effects. They keep no state of their own: a running glide or pulse lives in the caller's
 * optional or unique_ptr. The starting helpers fill that slot or return what goes into it, and the
 * caller then passes it to StepGlide or StepTween with the frame time until the motion ends and
 * the slot is emptied.
 */
#include "game/activity_kit.h"

#include "audio/sfx_manager.h"
#include "game/constants.h"
#include "game/game_system.h"
#include "platform/layout_rect.h"
#include "platform/node.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/ptd_object.h"
#include "tween/chainer.h"
#include "tween/kinds.h"
#include "ui/gesture_handler.h"

namespace Quillfern::Supermarket {

namespace {
constexpr float kPulseScale = 1.05f;
constexpr float kWideAspect = 2.f;
constexpr float kWideScaleY = 0.9f;
}  // namespace

float ActivityKit::PlaceShelf(Platform::LayoutRect& bg) {
  Platform::Node* root = Platform::CanvasRootOf(*bg.GetNode());
  const float rootWidth = root ? root->Rect().Width() : 0.f;
  // Half of what overhangs the canvas root: a background 3000 wide on a root of 2000 gives 500.
  // The returned limit leaves out BgOffsetX, which shifts only the placed position.
  const float moveLimitX = (bg.Width() - rootWidth) * 0.5f;
  bg.SetAnchoredPosition({moveLimitX + Constants::BgOffsetX, bg.AnchoredPosition().y});
  const Platform::World* world = bg.GetNode()->GetWorld();
  const Platform::Vec2 screen = world ? world->ScreenSize() : Platform::Vec2{};
  // The height test also guards the division when there is no world. A 2400 by 1000 screen (2.4)
  // gets the flatter scale; a ratio of exactly 2 does not.
  if (screen.y > 0.f && screen.x / screen.y > kWideAspect)
    bg.SetLocalScale({1.f, kWideScaleY, bg.LocalScale().z});
  return moveLimitX;
}

bool ActivityKit::StepGlide(std::optional<Halvane::Generic::CLerp>& lerper,
                            Platform::LayoutRect& rt, float dt) {
  if (!lerper) return false;
  Platform::Vec2 cur;
  if (lerper->IsLerping(dt, cur)) {
    rt.SetAnchoredPosition(cur);
    return false;
  }
  // Emptying the slot makes the true result a one-time signal: the next call returns false until a
  // new glide is set.
  lerper.reset();
  return true;
}

Halvane::Generic::CLerp ActivityKit::GlideFromHere(const Platform::LayoutRect& rt,
                                                   Platform::Vec2 to, float duration) {
  return Halvane::Generic::CLerp(rt.AnchoredPosition(), to, duration);
}

void ActivityKit::GlideToNextSection(std::optional<Halvane::Generic::CLerp>& lerper,
                                     Platform::LayoutRect* bg, float targetX, float duration,
                                     Halvane::Pretend::PtdObject* owner, const std::string& tweenId,
                                     Halvane::Audio::SfxManager* sfx) {
  // Overwrites a glide still under way, starting from wherever the background is now and bringing
  // its y to 0. Without a background the slot stays as it was.
  if (bg) lerper = GlideFromHere(*bg, {targetX, 0.f}, duration);
  if (owner && owner->Tweener) owner->Tweener->PlayExistingTween(tweenId, {});
  PlaySfxOnce(sfx, Constants::SfxDone);
}

std::unique_ptr<Halvane::Tween::CTweenScale> ActivityKit::StartPulse(Platform::Node* node,
                                                                     float duration,
                                                                     int loopCount) {
  // The target is relative to the current scale, so 2 pulses towards 2.1. Starting again on a node
  // caught mid-pulse would take the enlarged scale as its base.
  const Platform::Vec3 scale = node->Rect().LocalScale();
  auto tween = std::make_unique<Halvane::Tween::CTweenScale>(
      node, Platform::Vec2{scale.x * kPulseScale, scale.y * kPulseScale}, duration,
      Halvane::Tween::LoopData(loopCount, Halvane::Tween::Loop::Yoyo), 0.f,
      Halvane::Tween::Easing::Linear, Halvane::Tween::TargetType::LayoutRect);
  tween->Play();
  return tween;
}

void ActivityKit::StepTween(std::unique_ptr<Halvane::Tween::CTweenScale>& tween, float dt) {
  if (tween && !tween->UpdateTween(dt)) tween.reset();
}

std::unique_ptr<Halvane::UI::CGestureHandler> ActivityKit::MakeDragHandler(
    Platform::Node& node, const void* owner,
    std::function<void(const Halvane::UI::SwipeEventData&)> onStart,
    std::function<void(const Halvane::UI::SwipeEventData&)> onSwiping,
    std::function<void(const Halvane::UI::SwipeEventData&)> onEnd) {
  auto handler = std::make_unique<Halvane::UI::CGestureHandler>(node);
  handler->SetDraggable();
  // What the callbacks capture must stay valid for as long as the returned handler can call them.
  handler->OnStartSwipeListeners.Add(owner, 0, std::move(onStart));
  handler->OnSwipingListeners.Add(owner, 1, std::move(onSwiping));
  handler->OnEndSwipeListeners.Add(owner, 2, std::move(onEnd));
  return handler;
}

Halvane::Audio::SfxManager* ActivityKit::Sfx(Halvane::Core::ISceneStarter* sceneStarter,
                                             const Platform::Node& requester) {
  QGRSystem* system = FindGameSystem(sceneStarter, requester);
  // Null when no game system is found, so callers must allow for a missing manager.
  return system ? system->SfxManager() : nullptr;
}

}  // namespace Quillfern::Supermarket

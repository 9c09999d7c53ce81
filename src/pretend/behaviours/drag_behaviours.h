#pragma once
// Picking a pretend object up with a finger: the basic drag, a drag with one drop target that
// returns the object when it misses, and a drag that counts sweeps over another object.
#include <cstdint>
#include <memory>
#include <string>

#include "audio/sfx_data.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "pretend/capabilities.h"
#include "pretend/component.h"
#include "pretend/events.h"
#include "tween/tween_interface.h"
#include "ui/gesture_handler.h"

namespace Platform {
class Image;
class LayoutRect;
}  // namespace Platform

namespace Halvane::Audio {
class SfxManager;
}  // namespace Halvane::Audio

namespace Halvane::Pretend {

// The sound-effect manager of the engine's audio system; null when there is none (a scene
// started without an engine root, or without audio).
Audio::SfxManager* FindSfxManager();
// Plays through `manager` when there is one; an empty sound name plays nothing.
void PlaySfx(Audio::SfxManager* manager, const Audio::SfxData& sfx);

// Sizes the invisible touch area of an object after its visible image.
class ResizeableImage {
 public:
  // m_target takes m_reference's size, but at least the tap area threshold on each side.
  void Resize();
  void Reflect(Platform::FieldVisitor& v);

  Platform::Image* m_reference = nullptr;
  Platform::Image* m_target = nullptr;
};

class PtdDraggable : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool CanStartDrag() const;
  void OnStartSwipe(const UI::SwipeEventData& ev);
  virtual void OnSwiping(const UI::SwipeEventData& ev);
  virtual void OnEndSwipe(const UI::SwipeEventData& ev);

  void Reflect(Platform::FieldVisitor& v) override;

  bool m_hasBeginEv = false;
  BaseSenderEv m_beginEv;
  bool m_hasEndEv = false;
  BaseSenderEv m_endEv;
  Audio::SfxData m_beginDragSfx;
  Audio::SfxData m_endDragSfx;
  ResizeableImage m_tapArea;
  bool m_parentRemains = false;
  bool m_siblingRemains = false;

  bool m_hasDragged = false;
  Platform::LayoutRect* m_dragTarget = nullptr;

 protected:
  // Follows the finger, in the root's units.
  void MoveWithFinger(const UI::SwipeEventData& ev);

  Audio::SfxManager* m_sfxManager = nullptr;
  IGameController* m_dragController = nullptr;
};

class PtdDragDrop : public PtdDraggable, public IUpdateableComponent, public IMotion {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  void OnEndSwipe(const UI::SwipeEventData& ev) override;
  void UpdateComponent(float dt) override;
  // The return stops where it is; saved, it is already home.
  bool StopMotion() override;
  bool RestingPlace(Platform::Vec2& pos) override;

  void Reflect(Platform::FieldVisitor& v) override;

  Platform::LayoutRect* m_dropTarget = nullptr;
  float m_snapBackDuration = 0.f;
  bool m_hasSuccessDropEv = false;
  BaseSenderEv m_successDropEv;
  bool m_snapBackOnSuccess = false;

  PtdObject* m_originParent = nullptr;
  Platform::Vec2 m_originPos;
  std::unique_ptr<Tween::ITween> m_snapBackTween;

 private:
  void DropCheck();
  void SnapBack();
};

class PtdDragStay : public PtdDraggable {
 public:
  void OnSwiping(const UI::SwipeEventData& ev) override;

  void Reflect(Platform::FieldVisitor& v) override;

  PtdObject* m_target = nullptr;
  std::string m_onCollidingTweenId;
  std::int32_t m_maxCount = 0;
  bool m_hasExceedMaxEv = false;
  BaseSenderEv m_onExceedMaxEv;
  bool m_hasCounterEv = false;
  BaseSenderEv m_onIncrementedEv;

  std::int32_t m_counter = 0;
};

}  // namespace Halvane::Pretend

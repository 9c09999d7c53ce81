#pragma once
// Making one pretend object part of another: at once, on any configured event, or by a short
// move into the area it was dropped on. Both note in the owner's record where it sits, so a
// reload puts it back.
#include <memory>
#include <optional>
#include <vector>

#include "platform/math.h"
#include "pretend/capabilities.h"
#include "pretend/collider_data.h"
#include "pretend/component.h"
#include "pretend/event_descriptors.h"
#include "tween/easing.h"
#include "tween/tween_interface.h"

namespace Platform {
class LayoutRect;
}  // namespace Platform

namespace Halvane::Pretend {

class PtdAttachable : public PtdComponentActive, public IDataProvider<ParentAreaData> {
 public:
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  std::optional<ParentAreaData> ProvideData(const SaveObjectData& data) override;

  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<AttachEv> m_attachEvs;
};

class PtdStickable : public PtdComponentActive, public IUpdateableComponent, public IMotion {
 public:
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void UpdateComponent(float dt) override;
  void DoStick(const StickableEv& ev, PtdObject* parent, Platform::LayoutRect* parentArea,
               PtdObject* child, Platform::LayoutRect* childArea);
  bool IsMoving() const { return m_tweenMove != nullptr; }
  // The move stops where it is, short of its area; the drag that stops it decides the rest.
  bool StopMotion() override;
  // The move's end, under the area it ends in.
  bool RestingPlace(Platform::Vec2& pos) override;

  void Reflect(Platform::FieldVisitor& v) override;

  static constexpr Tween::Easing m_moveEase = Tween::Easing::OutQuad;
  // The move of a centring stick configured with no duration.
  static constexpr float kDefaultCenterDuration = 0.2f;

  std::vector<StickableEv> m_stickEvs;
  std::unique_ptr<Tween::ITween> m_tweenMove;

 private:
  // Where the running move ends, and the area the owner is placed under then.
  Platform::Vec2 m_moveDestination;
  Platform::LayoutRect* m_moveArea = nullptr;
  bool m_moveCentred = false;
};

}  // namespace Halvane::Pretend

#pragma once
// Keeping the children of a node in order (a centred row, a stack along one axis), and an
// image chosen from a two-level table of sprites, switched by events and saved.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/timer.h"
#include "platform/math.h"
#include "pretend/component.h"
#include "pretend/event_descriptors.h"
#include "tween/target.h"
#include "tween/tween.h"
#include "ui/gesture_handler.h"
#include "util/value_records.h"

namespace Platform {
class Image;
class LayoutRect;
struct Sprite;
}  // namespace Platform

namespace Halvane::Pretend {

// Slides one child linearly from where it was to its slot, then holds it there.
class CAllignable {
 public:
  CAllignable(Platform::LayoutRect* layoutRect, Platform::Vec2 end, float time);
  void Arrange(float dt);

  Platform::LayoutRect* m_layoutRect;
  Platform::Vec2 m_start;
  Platform::Vec2 m_end;
  Chrono::Timer m_timer;
};

// A row centred on the parent's x = 0, sorted by x.
class CAlligner {
 public:
  CAlligner(std::vector<Platform::LayoutRect*> children, float time, float spacing);
  void Arrange(float dt);

  std::vector<CAllignable> m_units;
};

// Slots from `start` along an axis, in hierarchy order.
class CStacker {
 public:
  CStacker(const std::vector<Platform::LayoutRect*>& children, Platform::Vec2 start,
           UI::SwipeAxis axis, std::int32_t direction, float spacing, float time);
  void Arrange(float dt);

  std::vector<CAllignable> m_units;
};

// The layout rectangles of the node's direct children, active or not.
std::vector<Platform::LayoutRect*> ChildRects(const Platform::Node& node);

class PtdAllignable : public PtdComponentBase, public IUpdateableComponent {
 public:
  void UpdateComponent(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;

  float m_duration = 0.1f;
  float m_spacing = 10.f;

  std::unique_ptr<CAlligner> m_arranger;
  std::int32_t m_childCount = 0;
};

class PtdStackable : public PtdComponentBase, public IUpdateableComponent {
 public:
  void UpdateComponent(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;

  UI::SwipeAxis m_axis = UI::SwipeAxis::Horizontal;
  std::int32_t m_direction = 1;
  float m_spacing = 0.f;
  Platform::Vec2 m_startPos;
  float m_duration = 0.f;

  std::unique_ptr<CStacker> m_stacker;
  std::int32_t m_childCount = 0;
};

class ArrayImageData {
 public:
  void Reflect(Platform::FieldVisitor& v);

  std::string m_id;
  std::vector<SpriteData> m_valueData;
};

class PtdArrayable : public PtdComponentActive,
                     public IUpdateableComponent,
                     public Tween::ITweenTarget<Tween::TweenAnimData> {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void UpdateComponent(float dt) override;
  void Reinit() override;
  void OnLoaded() override;

  Tween::TweenAnimData& GetTargetData(Tween::TweenAnimData& data) override;
  void SetTargetData(const Tween::TweenAnimData& data) override;

  void Render(bool isInit);
  bool IsAnimating() const { return m_animTween != nullptr; }

  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<ArrayableEv> m_keyEvs;
  std::vector<ArrayableEv> m_valueEvs;
  std::vector<SelectArrayEv> m_selectKeyEvs;
  std::vector<ArrayableAnimEv> m_animEvs;
  Platform::Image* m_target = nullptr;
  std::vector<ArrayImageData> m_keyData;
  float m_maxSize = 0.f;
  std::string m_defaultKeyId;
  std::string m_defaultValueId;
  float m_onAppearAlpha = 1.f;

  std::map<std::string, std::map<std::string, const Platform::Sprite*>> m_collections;
  Platform::Vec2 m_originScale{1.f, 1.f};
  float m_originAlpha = 1.f;
  const std::vector<SpriteData>* m_curValueData = nullptr;
  std::unique_ptr<Tween::CTween<Tween::TweenAnimData>> m_animTween;
  std::string Key;
  std::string Value;

 private:
  void SavePair(const char* key, std::string value);
  void PlayAnimation(const ArrayableAnimEv& ev);
};

}  // namespace Halvane::Pretend

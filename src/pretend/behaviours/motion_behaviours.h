#pragma once
// Motion of pretend objects: falling onto grounds (the ground controller drives the gravity
// and ground behaviours), depth order by height on the screen (the layer controller drives the
// layer behaviour), and children travelling along a fixed path.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "pretend/capabilities.h"
#include "pretend/collider_data.h"
#include "pretend/component.h"
#include "util/pathways.h"

namespace Platform {
class LayoutRect;
}  // namespace Platform

namespace Halvane::Pretend {

class PtdGravityable : public PtdComponentBase, public IGravityable, public IMotion {
 public:
  static constexpr float m_initialSpeed = 120.f;
  static constexpr float m_gravitySpeed = 60.f;  // added at every tick, whatever its length
  static constexpr float m_minSpeedToBounce = 900.f;
  static constexpr float m_minDistanceFromBottom = 10.f;
  static constexpr float m_minSpeedToPushUp = 500.f;
  static constexpr float m_backSpeed = 350.f;

  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;

  Platform::LayoutRect* GroundedArea() const override;
  Platform::CenterRect GroundBound() const override;
  bool ShouldFall() const override { return m_shouldFall; }
  void SetShouldFall(bool fall) override;
  bool BeganLanded() const override { return m_beganLanded; }
  // Decides whether the landing bounces, or pushes the object back up from the bottom edge.
  void SetBeganLanded(bool landed) override;
  void OnFalling(float dt) override;
  bool HasGrounded(float dt) override;
  // A finger catches it: the fall ends where it is.
  bool StopMotion() override;

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  bool m_useOtherArea = false;
  RuntimeColliderData m_otherArea;

  // Run-time; downwards speed is positive.
  Platform::LayoutRect* m_groundArea = nullptr;
  bool m_shouldFall = false;
  bool m_beganLanded = false;
  bool m_shouldBounce = false;
  float m_speed = m_initialSpeed;
  float m_posY = 0.f;
};

class PtdGroundable : public PtdComponentBase, public IGroundable {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool IsGrounded(const IGravityable& gravityable) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::LayoutRect* m_groundArea = nullptr;  // configured
};

class PtdLayerable : public PtdComponentBase, public ILayerable {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  Platform::LayoutRect* LayerArea() const override { return m_layerArea; }
  // The y of the bottom of the layer area.
  float Pivot() const override;
  void SortLayer() override;
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::LayoutRect* m_layerableArea = nullptr;  // configured

 private:
  Platform::LayoutRect* m_layerArea = nullptr;
};

// One child of a movable on its way along the path.
class MovableUnit {
 public:
  // Starts from the point of the path nearest to where the child is now.
  MovableUnit(Platform::LayoutRect* layoutRect, const std::vector<Platform::Vec2>& points,
              float speed, bool shouldLoop);
  void Move(float dt);

  Platform::LayoutRect* m_layoutRect;
  CPathwayable m_pathway;
  bool m_shouldLoop;
};

class PtdMovable : public PtdComponentBase, public IUpdateableComponent {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  // A change in the number of children rebuilds the units, and nothing moves on that tick.
  void UpdateComponent(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  std::vector<Platform::LayoutRect*> m_pointReferences;
  float m_speed = 0.3f;
  bool m_shouldLoop = false;

  // Run-time.
  std::vector<Platform::Vec2> m_points;
  std::vector<std::unique_ptr<MovableUnit>> m_children;
  std::int32_t m_childCount = 0;
};

}  // namespace Halvane::Pretend

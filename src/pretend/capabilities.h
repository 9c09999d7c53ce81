#pragma once
// What the ground, destruction and layer controllers look for on behaviours.
#include "platform/math.h"

namespace Platform {
class LayoutRect;
}  // namespace Platform

namespace Halvane::Pretend {

class PtdObject;

// A behaviour that moves its owner by itself for a while: a return, a stick move, a fall.
class IMotion {
 public:
  virtual ~IMotion() = default;
  // A finger takes the owner: the motion under way stops where it is. True when one was under
  // way; the owner's busy flag is then the caller's to clear.
  virtual bool StopMotion() = 0;
  // Where the motion under way leaves the owner: the anchored position it will have, under the
  // node parent it will have then. False when this behaviour moves nothing now.
  virtual bool RestingPlace(Platform::Vec2&) { return false; }
};

class IGravityable {
 public:
  virtual ~IGravityable() = default;
  virtual Platform::LayoutRect* GroundedArea() const = 0;
  // The part that lands, against the root.
  virtual Platform::CenterRect GroundBound() const = 0;
  virtual bool ShouldFall() const = 0;
  // False ends the fall and clears the landing.
  virtual void SetShouldFall(bool fall) = 0;
  virtual bool BeganLanded() const = 0;
  // True starts the landing.
  virtual void SetBeganLanded(bool landed) = 0;
  // One frame of fall.
  virtual void OnFalling(float dt) = 0;
  // Advances the landing; true once it has settled.
  virtual bool HasGrounded(float dt) = 0;
};

class IGroundable {
 public:
  virtual ~IGroundable() = default;
  // True once the falling object's ground bound touches this ground.
  virtual bool IsGrounded(const IGravityable& gravityable) const = 0;
};

class IRespawnable {
 public:
  virtual ~IRespawnable() = default;
  virtual bool HasRespawned() const = 0;
  virtual void SetHasRespawned(bool respawned) = 0;
  // Advances the return; true while it still runs.
  virtual bool Respawn(float dt) = 0;
  // Where the owner is once it is back: its anchored position and its pretend parent, under
  // the node parent it had at set-up.
  virtual Platform::Vec2 ReturnPosition() const = 0;
  virtual PtdObject* ReturnParent() const = 0;
};

// A behaviour whose state counts towards a puzzle.
class IPuzzleSolveCondition {
 public:
  virtual ~IPuzzleSolveCondition() = default;
  virtual bool HasSolved() const = 0;
};

class ILayerable {
 public:
  virtual ~ILayerable() = default;
  virtual Platform::LayoutRect* LayerArea() const = 0;
  // The depth key: lower is further down the screen, drawn in front.
  virtual float Pivot() const = 0;
  // Moves the owner's node to the end of its parent's children.
  virtual void SortLayer() = 0;
};

}  // namespace Halvane::Pretend

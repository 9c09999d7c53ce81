#pragma once
// The records of collision: named areas of an object, trigger rules between areas, and what
// a collider hands to whoever reacts to a hit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/reflect.h"
#include "pretend/events.h"
#include "util/string_ext.h"

namespace Platform {
class LayoutRect;
}  // namespace Platform

namespace Halvane::Pretend {

class ICollider;

// A named area of an object.
class ColliderData {
 public:
  // Holds m_maxObjects pretend objects (its direct children) already: nothing more is let in.
  bool IsFull() const;
  void Reflect(Platform::FieldVisitor& v);

  std::string m_id;
  Platform::LayoutRect* m_area = nullptr;
  // The most objects the area takes, as a shelf board that is only so long; 0 is no limit.
  std::int32_t m_maxObjects = 0;
};

enum class AnchorType : std::int32_t { Center = 0, Top = 1, Bottom = 2 };

// An area made at start: a new node under m_parent, sized after m_reference.
class RuntimeColliderData {
 public:
  // The new area; empty when the record names no reference or parent.
  ColliderData Generate() const;
  // Vertical place of the new area inside the reference.
  static float GetAnchoredPos(AnchorType anchor, Platform::Vec2 referenceSize,
                              Platform::Vec2 newSize);
  void Reflect(Platform::FieldVisitor& v);

  Platform::LayoutRect* m_reference = nullptr;
  Platform::LayoutRect* m_parent = nullptr;
  std::string m_id;
  Platform::Vec2 m_sizeMultiplier{1.f, 1.f};
  AnchorType m_anchor = AnchorType::Center;
};

// One overlapping pair. The dropped object's side is always the first.
class OnCollideData {
 public:
  // Both owners have the same parent: two things already in one container.
  bool IsSticking() const;

  ICollider* m_collider = nullptr;
  ColliderData m_colliderData;
  ICollider* m_otherCollider = nullptr;
  ColliderData m_otherColliderData;
};

// A trigger rule: which pair of area ids fires which event.
class CollisionData {
 public:
  // m_colliderId is compared with the dropped object's area, m_otherColliderId with the other's.
  bool Matches(const OnCollideData& data) const;
  bool Matches(const std::string& colliderId, const std::string& otherId) const;
  void Reflect(Platform::FieldVisitor& v);

  std::string m_colliderId;
  ComparisonType m_comparisonCollider = ComparisonType::Match;
  std::string m_otherColliderId;
  ComparisonType m_comparisonOther = ComparisonType::Match;
  BaseSenderEv m_senderEv;
};

// The event of a fired trigger; receivers can read which areas met.
class CollisionSenderEv : public BaseSenderEv {
 public:
  CollisionSenderEv(const BaseSenderEv& ev, OnCollideData data) : BaseSenderEv(ev), m_data(data) {}

  OnCollideData m_data;
};

// An area to put a loaded object back under.
class ParentAreaData {
 public:
  Platform::LayoutRect* m_area = nullptr;
};

class ICollider {
 public:
  virtual ~ICollider() = default;
  virtual const std::vector<ColliderData>& Colliders() const = 0;
  // True when a rule of this collider fired for the pair.
  virtual bool ShouldCollide(const OnCollideData& data) = 0;
};

}  // namespace Halvane::Pretend

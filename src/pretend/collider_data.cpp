/*
 * Answers what the collision search asks of its records: whether an area has room, whether a pair
 * already shares a parent, and whether a rule fits the pair's ids. Runtime areas are built from
 * their settings as new child nodes, and the record handed back only points into such a node. The
 * node tree owns it, so the pointer is good only while that node lives.
 */
#include "pretend/collider_data.h"

#include <algorithm>
#include <memory>

#include "platform/log.h"
#include "platform/node.h"
#include "pretend/component.h"
#include "pretend/ptd_object.h"

namespace Halvane::Pretend {

bool ColliderData::IsFull() const {
  if (m_maxObjects <= 0 || !m_area) return false;
  const auto& children = m_area->GetNode()->Children();
  // Only direct children holding a PtdObject take up room: with a limit of 2, two objects plus one
  // plain node give 2, which is full.
  const auto held = std::count_if(children.begin(), children.end(),
                                  [](const std::unique_ptr<Platform::Node>& child) {
                                    return child->GetComponent<PtdObject>() != nullptr;
                                  });
  return held >= m_maxObjects;
}

void ColliderData::Reflect(Platform::FieldVisitor& v) {
  v("m_id", m_id);
  v("m_area", m_area);
  v("m_maxObjects", m_maxObjects);
}

float RuntimeColliderData::GetAnchoredPos(AnchorType anchor, Platform::Vec2 referenceSize,
                                          Platform::Vec2 newSize) {
  // Half the height difference: for heights 100 and 20, Top gives 40 and Bottom -40.
  switch (anchor) {
    case AnchorType::Top:
      return referenceSize.y / 2.f - newSize.y / 2.f;
    case AnchorType::Bottom:
      return newSize.y / 2.f - referenceSize.y / 2.f;
    case AnchorType::Center:
      break;
  }
  return 0.f;
}

ColliderData RuntimeColliderData::Generate() const {
  ColliderData data;
  data.m_id = m_id;
  if (!m_reference || !m_parent) {
    Platform::Log::Error("runtime collider " + m_id + " has no reference or parent");
    // The id is kept but m_area stays null, and CheckCollision skips such an area.
    return data;
  }
  auto node = std::make_unique<Platform::Node>(m_id);
  // Taken before the move below, which leaves `node` empty.
  Platform::Node* area = node.get();
  m_parent->GetNode()->AddChild(std::move(node));
  const Platform::Vec2 referenceSize = m_reference->RectSize();
  const Platform::Vec2 size{referenceSize.x * m_sizeMultiplier.x,
                            referenceSize.y * m_sizeMultiplier.y};
  area->Rect().SetRectSize(size);
  area->Rect().SetAnchoredPosition({0.f, GetAnchoredPos(m_anchor, referenceSize, size)});
  data.m_area = &area->Rect();
  return data;
}

void RuntimeColliderData::Reflect(Platform::FieldVisitor& v) {
  v("m_reference", m_reference);
  v("m_parent", m_parent);
  v("m_id", m_id);
  v("m_sizeMultiplier", m_sizeMultiplier);
  v("m_anchor", m_anchor);
}

bool OnCollideData::IsSticking() const {
  const PtdObject* a = OwnerOf(m_collider);
  const PtdObject* b = OwnerOf(m_otherCollider);
  // The parent must be non-null, or two parentless objects would count as sticking.
  return a && b && a->Parent && a->Parent == b->Parent;
}

bool CollisionData::Matches(const OnCollideData& data) const {
  return Matches(data.m_colliderData.m_id, data.m_otherColliderData.m_id);
}

bool CollisionData::Matches(const std::string& colliderId, const std::string& otherId) const {
  // The sides are not interchangeable: a rule for (a, b) does not by itself accept (b, a).
  return StringExt::Matches(colliderId, m_colliderId, m_comparisonCollider) &&
         StringExt::Matches(otherId, m_otherColliderId, m_comparisonOther);
}

void CollisionData::Reflect(Platform::FieldVisitor& v) {
  v("m_colliderId", m_colliderId);
  v("m_comparisonCollider", m_comparisonCollider);
  v("m_otherColliderId", m_otherColliderId);
  v("m_comparisonOther", m_comparisonOther);
  v("m_senderEv", m_senderEv);
}

}  // namespace Halvane::Pretend

/*
 * Runs a shopping trip in which only listed groceries may be carted. At start the list collects
 * its entries, then the segments draw racks and send their ids through the mode into the list. A
 * drop on the cart is checked against that list; a match is crossed off, and once few enough
 * entries are left the next segment is shown and the aisle glides to it. The tick moves that glide
 * on. The list must be filled before the first grocery is carted, since crossing off shortens the
 * same vector that filling indexes.
 */
#include "game/list_shop_mode.h"

#include <algorithm>

#include "game/activity_kit.h"
#include "game/aisle_data.h"
#include "game/constants.h"
#include "game/feedback.h"
#include "game/game_system.h"
#include "platform/log.h"
#include "platform/ui_components.h"
#include "util/layout_ext.h"
#include "util/math_extensions.h"
#include "util/string_ext.h"

namespace Quillfern::Supermarket {

namespace {
constexpr float kEntryMaxSize = 100.f;
}

// --- list entry ------------------------------------------------------------------------------

void QGRListShopInventoryItem::Reflect(Platform::FieldVisitor& v) { v("m_image", m_image); }

// The native size is restored before the cap, so the cap works from the new sprite's size and not
// from one left by an earlier picture. Without an image the entry still takes its id and is shown.
void QGRListShopInventoryItem::SetData(const std::string& id, const Platform::Sprite* sprite) {
  if (!m_image) m_image = GetNode()->GetComponent<Platform::Image>();
  if (m_image) {
    m_image->SetSprite(sprite);
    m_image->SetNativeSize();
    Halvane::LayoutRectExtensions::SetMaxSize(m_image->Rect(), kEntryMaxSize);
  }
  m_id = id;
  Show(true);
}

void QGRListShopInventoryItem::Show(bool flag) { GetNode()->SetActive(flag); }

// --- list ------------------------------------------------------------------------------------

void QGRListShopInventory::InitInventory() {
  m_items = GetNode()->GetComponentsInChildren<QGRListShopInventoryItem>(true);
}

// m_cur counts the entries filled so far and is not lowered by OnCarted. With eight filled and one
// crossed off, it stands at 8 against 7 entries, and a further grocery is refused.
void QGRListShopInventory::OnSetInventory(const std::string& id, const Platform::Sprite* sprite) {
  if (m_cur >= static_cast<int>(m_items.size())) {
    Platform::Log::Error(GetNode()->Path() + ": no list entry left for " + id);
    return;
  }
  m_items[static_cast<std::size_t>(m_cur)]->SetData(id, sprite);
  ++m_cur;
}

bool QGRListShopInventory::Contains(const std::string& id) const {
  return std::any_of(m_items.begin(), m_items.end(), [&](const QGRListShopInventoryItem* e) {
    return Halvane::StringExt::IsEqual(e->Id(), id);
  });
}

// A grocery listed twice has to be carted twice, as one call removes one entry. An id that is not
// listed changes nothing.
void QGRListShopInventory::OnCarted(const std::string& id) {
  const auto found = std::find_if(
      m_items.begin(), m_items.end(),
      [&](const QGRListShopInventoryItem* e) { return Halvane::StringExt::IsEqual(e->Id(), id); });
  if (found == m_items.end()) return;
  (*found)->Show(false);
  m_items.erase(found);
}

// --- segment ---------------------------------------------------------------------------------

void QGRListShopSegment::Reflect(Platform::FieldVisitor& v) { v("m_maxItem", m_maxItem); }

// Draws indices into the racks and lists the grocery of each one drawn. Two racks may carry the
// same id, which then gets two entries. A second call would add to the list again, so call it once
// per segment.
void QGRListShopSegment::InitSegment(QGRListShop* controller) {
  m_controller = controller;
  m_racks = GetNode()->GetComponentsInChildren<QGRGroceryRack>(true);
  const auto drawn =
      Halvane::MathExtensions::GetUniqueRandomValue(0, static_cast<int>(m_racks.size()), m_maxItem);
  for (int index : drawn) {
    const std::string& id = m_racks[static_cast<std::size_t>(index)]->m_id;
    if (m_controller) m_controller->SetInventoryItem(id);
    m_remainingItems.push_back(id);
  }
}

void QGRListShopSegment::Show(bool flag) { GetNode()->SetActive(flag); }

// --- mode ------------------------------------------------------------------------------------

QGRListShop::QGRListShop() {
  m_segmentMovementRatio = 1.f;
  // This is the mode's inherited m_maxItem. A segment has its own member of that name, 4 by
  // default, which sets how many entries it adds.
  m_maxItem = 5;
}

void QGRListShop::Reflect(Platform::FieldVisitor& v) {
  QGRGroceryMode::Reflect(v);
  v("m_segments", m_segments);
  v("m_inventory", m_inventory);
  v("m_segmentMovementRatio", m_segmentMovementRatio);
}

std::string QGRListShop::GetStartShopSoundId() { return Constants::SfxVoiceLetShop; }

// The order matters: InitSegment ends in SetInventoryItem, which reads the inherited m_aisleData
// and needs the list's entries collected. Hidden segments are set up too, so the list is complete
// from the start.
void QGRListShop::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                                Halvane::Pretend::IGameController* gameController) {
  QGRGroceryMode::InitComponent(sceneStarter, gameController);
  if (m_inventory)
    m_inventory->InitInventory();
  else
    Platform::Log::Error(GetNode()->Path() + ": no shopping list");
  bool first = true;
  for (QGRListShopSegment* segment : m_segments) {
    if (!segment) continue;
    segment->InitSegment(this);
    segment->Show(first);
    first = false;
  }
  EndMove();
  // After "let's shop": what the list is for.
  PlaySfxOnce(m_sfxManager, Constants::SfxVoiceListShop, kListVoiceDelay);
}

void QGRListShop::SetInventoryItem(const std::string& id) {
  const GroceryItemData* grocery = m_aisleData ? m_aisleData->GetGroceryItem(id) : nullptr;
  // An unknown grocery still takes its entry, without a picture, so the list keeps its length.
  if (!grocery)
    Platform::Log::Error(GetNode()->Path() + ": no grocery " + id + " in aisle " + m_aisleId);
  if (m_inventory) m_inventory->OnSetInventory(id, grocery ? grocery->Sprite : nullptr);
}

// More than a query: a true answer has already crossed the grocery off, so ask once per drop. A
// drop beside the cart is turned down without the refusal, and with no list set no grocery is
// accepted.
bool QGRListShop::IsInCart(const IGroceryItem& item) {
  if (!IsIntersectWithCart(item)) return false;
  if (!m_inventory || !m_inventory->Contains(item.Id())) {
    // Not on the list: a soft no, and it glides back to its rack.
    if (const auto* grocery = dynamic_cast<const Platform::NodeScript*>(&item))
      QGRShake::Refuse(*grocery->GetNode(), m_sfxManager);
    return false;
  }
  m_inventory->OnCarted(item.Id());
  QGRGroceryMode::IsInCart(item);
  // Count() includes entries that were never filled. With eight entries the fourth carted grocery
  // leaves 4 and brings the next segment. The count falls by one at a time, so it meets this value
  // once.
  if (m_inventory->Count() == kEntriesForNextSegment) SetNextSegment();
  return true;
}

// The segment before stays shown while the aisle glides. With a ratio of 1 and a move limit of 800
// the offset is -800. Past the last segment, or at an unset one, nothing moves.
void QGRListShop::SetNextSegment() {
  ++m_segmentIdx;
  if (m_segmentIdx >= static_cast<int>(m_segments.size()) ||
      !m_segments[static_cast<std::size_t>(m_segmentIdx)])
    return;
  m_segments[static_cast<std::size_t>(m_segmentIdx)]->Show(true);
  ActivityKit::GlideToNextSection(m_lerperBg, m_bgGroup, m_segmentMovementRatio * -m_moveLimitX,
                                  kSegmentGlideTime, Owner(), m_tweenMoveId, m_sfxManager);
}

void QGRListShop::UpdateComponent(float dt) {
  QGRGroceryMode::UpdateComponent(dt);
  // The shopper walks while the aisle glides, and stands once it is there.
  if (m_bgGroup && ActivityKit::StepGlide(m_lerperBg, *m_bgGroup, dt)) EndMove();
}

}  // namespace Quillfern::Supermarket

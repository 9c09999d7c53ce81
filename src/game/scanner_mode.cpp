/*
 * Runs a checkout screen where each carted grocery is dragged onto a drop area and then moves on
 * by itself. InitComponent builds one item per current grocery, lists it in m_items and adds its
 * price to m_total. A released item asks IsItemOnScanner whether it was dropped in the right
 * place; if so, it goes through two timed glides and reports back through OnItemScanned. Once the
 * list is empty, the total goes to the payment. Items move only while listed, since
 * UpdateComponent hands them the frame time.
 */
#include "game/scanner_mode.h"

#include <algorithm>

#include "game/aisle_data.h"
#include "game/constants.h"
#include "game/game_system.h"
#include "game/grocery_item.h"
#include "game/register.h"
#include "platform/log.h"
#include "platform/scene_loader.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/ptd_object.h"
#include "ui/gesture_handler.h"
#include "util/graphic_ext.h"
#include "util/layout_ext.h"

namespace Quillfern::Supermarket {

using Halvane::LayoutRectExtensions;

namespace {
constexpr float kItemMaxSize = 75.f;
// Three to a row, two rows, a little apart.
constexpr Platform::Vec2 kHeapCell{kItemMaxSize + 8.f, kItemMaxSize + 8.f};
constexpr int kHeapColumns = 3;
constexpr int kHeapRows = 2;
// Above this screen width the scanner sits further left.
constexpr float kWideScreenPixels = 2500.f;
constexpr float kWideScreenShift = 100.f;
}  // namespace

void QGRScannerMode::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_bg", m_bg);
  v("m_customer", m_customer);
  v("m_templateItem", m_templateItem);
  v("m_dropArea", m_dropArea);
  v("m_cartArea", m_cartArea);
  v("m_payment", m_payment);
}

void QGRScannerMode::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                                   Halvane::Pretend::IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_system = FindGameSystem(sceneStarter, *GetNode());
  m_sfxManager = m_system ? m_system->SfxManager() : nullptr;
  if (const QGRAisleData* aisle = LoadSelectedAisle(m_system, *GetNode())) {
    if (m_bg) m_bg->SetSprite(aisle->BgSprite);
    if (m_customer) m_customer->SetSprite(aisle->CustomerSprite);
  }
  // The cart stays filled until it is paid for: a child who leaves can come back to it.
  if (m_system)
    for (const GroceryItemData& item : m_system->GetCurrentGroceries()) PopulateItems(item);
  if (m_payment) m_payment->InitPayment(m_system, m_sfxManager);
  // This is also reached when groceries exist but none could be built, for example without a
  // template. Leaving here skips the idle tween and the voice.
  if (m_items.empty()) {
    Platform::Log::Info(GetNode()->Path() + ": nothing to check out, back to the map");
    GetWorld()->LoadScene(Constants::SceneMap);
    return;
  }
  if (Owner() && Owner()->Tweener) Owner()->Tweener->PlayExistingTween(m_tweenIdle, {});
  PlaySfxOnce(m_sfxManager, Constants::SfxVoiceDragItems);
}

void QGRScannerMode::PopulateItems(const GroceryItemData& itemData) {
  if (!m_templateItem || !m_cartArea) {
    Platform::Log::Error(GetNode()->Path() + ": no grocery template or heap");
    return;
  }
  Platform::Node* node = Platform::Instantiate(*m_templateItem, m_cartArea->GetNode());
  QGRScannerItem* item = node ? node->GetComponent<QGRScannerItem>() : nullptr;
  if (!item) {
    Platform::Log::Error(GetNode()->Path() + ": the grocery template has no QGRScannerItem");
    return;
  }
  // The list size is read before the item is added, so the first grocery gets slot 0, the second
  // slot 1.
  item->InitScannerItem(this, itemData.Id, itemData.Sprite,
                        HeapSlot(static_cast<int>(m_items.size())));
  m_items.push_back(item);
  // Added only after the item is listed: a grocery that could not be built is not charged either.
  m_total += itemData.Price;
}

Platform::Vec2 QGRScannerMode::HeapSlot(int index) {
  return Util::GetSpreadPos(index, kHeapCell, kHeapColumns, kHeapRows);
}

// Ask once per drop, because a yes also plays sounds. The scan sound waits m_durationScan, as long
// as the item's first timer, so it falls at the moment the item sets off for the end.
bool QGRScannerMode::IsItemOnScanner(const QGRScannerItem& item) {
  if (!m_dropArea ||
      !Halvane::RectExt::Intersects(item.Rect(), LayoutRectExtensions::RectWorldPos(*m_dropArea)))
    return false;
  PlaySfxOnce(m_sfxManager, Constants::SfxItemDrop);
  PlaySfxOnce(m_sfxManager, Constants::SfxScan, QGRScannerItem::m_durationScan);
  return true;
}

// Takes the item off the list but leaves its node where it came to rest. The payment gets the
// whole sum at once, after the last item.
void QGRScannerMode::OnItemScanned(QGRScannerItem* item) {
  std::erase(m_items, item);
  if (!m_items.empty()) return;
  PlayRandomPraise(m_sfxManager);
  if (m_payment) m_payment->SetTotal(m_total);
}

void QGRScannerMode::UpdateComponent(float dt) {
  // A grocery may finish inside its own update and leave the list.
  const auto items = m_items;
  for (QGRScannerItem* item : items) item->UpdateScannerItem(dt);
  // Comes after the items, so a total handed over in this frame is already set.
  if (m_payment) m_payment->UpdatePayment(dt);
}

QGRScannerItem::QGRScannerItem() = default;
QGRScannerItem::~QGRScannerItem() = default;

void QGRScannerItem::Reflect(Platform::FieldVisitor& v) {
  v("m_content", m_content);
  v("m_posConveyorStart", m_posConveyorStart);
  v("m_posConveyorMid", m_posConveyorMid);
  v("m_posConveyorEnd", m_posConveyorEnd);
}

void QGRScannerItem::InitScannerItem(QGRScannerMode* controller, std::string id,
                                     const Platform::Sprite* sprite, Platform::Vec2 pos) {
  m_controller = controller;
  Id = std::move(id);
  m_layoutRect = &GetNode()->Rect();
  if (m_content) {
    m_content->SetSprite(sprite);
    Halvane::ImageExtensions::SetMaxSize(*m_content, kItemMaxSize);
  }
  m_posInit = pos;
  m_layoutRect->SetAnchoredPosition(pos);
  m_dragHandler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_dragHandler->SetDraggable();
  m_dragHandler->OnStartSwipeListeners.Add(this, 2, [this](const auto&) { OnStartSwipe(); });
  m_dragHandler->OnSwipingListeners.Add(this, 0, [this](const auto& d) { OnSwiping(d.Delta); });
  m_dragHandler->OnEndSwipeListeners.Add(this, 1, [this](const auto&) { OnEndSwipe(); });
  m_isDraggable = true;
}

Platform::CenterRect QGRScannerItem::Rect() const { return GroceryDropRect(*m_layoutRect); }

// At a width of 2600 a middle x of 40 becomes -60; at exactly 2500, or without a world, it stays
// 40.
Platform::Vec2 QGRScannerItem::ScannerPoint() const {
  const bool wide = GetWorld() && GetWorld()->ScreenSize().x > kWideScreenPixels;
  return wide ? m_posConveyorMid - Platform::Vec2{kWideScreenShift, 0.f} : m_posConveyorMid;
}

// Starts from wherever the item is now and replaces a glide still under way.
void QGRScannerItem::GlideTo(Platform::Vec2 to) {
  m_lerper.emplace(m_layoutRect->AnchoredPosition(), to, m_durationMove);
}

void QGRScannerItem::OnStartSwipe() {
  if (!m_isDraggable) return;
  // The finger wins over the glide back: the item follows it from where it is.
  m_lerper.reset();
  GetNode()->SetDrawnOnTop(true);
}

void QGRScannerItem::OnSwiping(Platform::Vec2 delta) {
  if (m_isDraggable) LayoutRectExtensions::SetScaledPos(*m_layoutRect, delta);
}

void QGRScannerItem::OnEndSwipe() {
  // Done before the draggable test, so the raised drawing order is undone even for an item that
  // may no longer be dragged.
  GetNode()->SetDrawnOnTop(false);
  if (!m_isDraggable) return;
  m_isDraggable = !(m_controller && m_controller->IsItemOnScanner(*this));
  if (m_isDraggable) {
    GlideTo(m_posInit);
    return;
  }
  m_layoutRect->SetAnchoredPosition(m_posConveyorStart);
  // End slots are given out in the order of scanning, not by place in the heap: the first item
  // scanned takes slot 0 even if it lay in slot 4.
  if (m_controller) m_endOffset = QGRScannerMode::HeapSlot(m_controller->TakeEndSlot());
  GlideTo(ScannerPoint());
  m_timerToEnd.emplace(m_durationScan);
}

void QGRScannerItem::UpdateScannerItem(float dt) {
  StepGlide(m_lerper, *m_layoutRect, dt);
  if (m_timerToEnd && !m_timerToEnd->UpdateTimer(dt)) {
    m_timerToEnd.reset();
    GlideTo(m_posConveyorEnd + m_endOffset);
    m_timerToEnded.emplace(m_durationScan);
  } else if (m_timerToEnded && !m_timerToEnded->UpdateTimer(dt)) {
    m_timerToEnded.reset();
    if (m_controller) m_controller->OnItemScanned(this);
  }
}

}  // namespace Quillfern::Supermarket

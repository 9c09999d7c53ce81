/*
 * Lets a grocery be dragged from its rack and either settle in the cart or glide back. InitItem
 * hooks the gestures up and must run before the other steps; the end of a swipe asks the
 * controller whether the drop counts. Glides only advance when UpdateItem is called. IsDraggable
 * gates the gestures: once it is false, swipes and taps have no more effect on the grocery's place
 * or its controller.
 */
#include "game/grocery_item.h"

#include "game/aisle_data.h"
#include "ui/gesture_handler.h"
#include "util/layout_ext.h"

namespace Quillfern::Supermarket {

using Halvane::LayoutRectExtensions;

namespace {
constexpr float kGlideTime = 0.3f;
constexpr float kCartedMaxSize = 70.f;
// The basket of the cart picture holds two rows of four, side by side; its middle lies a little
// right of and above the picture's.
constexpr int kCartColumns = 4;
constexpr int kCartRows = 2;
constexpr float kCartGap = 4.f;
// Fractions of the cart's own size: a cart 500 wide and 300 high shifts the slots by 30 and 21.
constexpr float kBasketX = 0.06f;
constexpr float kBasketY = 0.07f;
// The drop test is generous: a grocery counts as its own size times this.
constexpr float kDropAreaFactor = 8.f;
}  // namespace

QGRGroceryItemBase::QGRGroceryItemBase() = default;
QGRGroceryItemBase::~QGRGroceryItemBase() = default;

// Call this once the node stands at its rack place, since the position read here is where a missed
// drop glides back to. The cart and the controller may be null: without a controller no drop
// counts as carted.
void QGRGroceryItemBase::InitItem(IGroceryMode* controller, Platform::Node* parent,
                                  Platform::LayoutRect* cart, std::string id) {
  m_controller = controller;
  m_parent = parent;
  m_cart = cart;
  m_id = std::move(id);
  m_image = GetNode()->GetComponent<Platform::Image>();
  m_layoutRect = &GetNode()->Rect();
  m_posInit = m_layoutRect->AnchoredPosition();
  m_dragHandler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_dragHandler->SetDraggable();
  m_dragHandler->OnStartSwipeListeners.Add(this, 0, [this](const auto& d) { OnStartSwipe(d); });
  m_dragHandler->OnSwipingListeners.Add(this, 1, [this](const auto& d) { OnSwiping(d); });
  m_dragHandler->OnEndSwipeListeners.Add(this, 2, [this](const auto& d) { OnEndSwipe(d); });
  m_dragHandler->SetTappable();
  m_dragHandler->OnTapListeners.Add(this, 3, [this](Platform::Vec2) {
    if (IsDraggable && m_controller) m_controller->OnTapped(*this);
  });
  m_childrenImages = GetNode()->GetComponentsInChildren<Platform::Image>(true);
  IsDraggable = true;
}

// Returns true once per glide. The step that finds it ended writes no position and resets the
// glide, so later calls return false at once.
bool StepGlide(std::optional<Halvane::Generic::CLerp>& lerper, Platform::LayoutRect& rect,
               float dt) {
  if (!lerper) return false;
  Platform::Vec2 cur;
  if (lerper->IsLerping(dt, cur)) {
    rect.SetAnchoredPosition(cur);
    return false;
  }
  lerper.reset();
  return true;
}

void QGRGroceryItemBase::UpdateItem(float dt) { StepGlide(m_lerper, *m_layoutRect, dt); }

// A grocery of 100 by 50 gives a rectangle of 800 by 400 around the same centre.
Platform::CenterRect GroceryDropRect(const Platform::LayoutRect& rect) {
  const Platform::Vec2 world = rect.WorldPosition();
  return {world.x, world.y, rect.Width() * kDropAreaFactor, rect.Height() * kDropAreaFactor};
}

Platform::CenterRect QGRGroceryItemBase::Rect() const { return GroceryDropRect(*m_layoutRect); }

const Platform::Sprite* QGRGroceryItemBase::Sprite() const {
  return m_image ? m_image->GetSprite() : nullptr;
}

void QGRGroceryItemBase::StartGlide(Platform::Vec2 to) {
  m_lerper.emplace(m_layoutRect->AnchoredPosition(), to, kGlideTime);
}

void QGRGroceryItemBase::OnStartSwipe(const Halvane::UI::SwipeEventData&) {
  if (!IsDraggable) return;
  // The finger wins over a glide back to the rack: the grocery follows it from where it is.
  m_lerper.reset();
  GetNode()->SetAsLastSibling();
  if (m_parent) m_parent->SetAsLastSibling();
  GetNode()->SetDrawnOnTop(true);
  if (m_controller) m_controller->OnPickUp(*this);
}

void QGRGroceryItemBase::OnSwiping(const Halvane::UI::SwipeEventData& data) {
  if (!IsDraggable) return;
  LayoutRectExtensions::SetScaledPos(*m_layoutRect, data.Delta);
}

void QGRGroceryItemBase::OnEndSwipe(const Halvane::UI::SwipeEventData&) {
  // Undone before the test below, so a grocery that stopped being draggable in the middle of a
  // swipe does not stay drawn on top.
  GetNode()->SetDrawnOnTop(false);
  if (!IsDraggable) return;
  // Asked once per drop and kept, because the answer can have effects: QGRListShop crosses the
  // grocery off its list here.
  const bool inCart = m_controller && m_controller->IsInCart(*this);
  IsDraggable = !inCart;
  if (!inCart) {
    StartGlide(m_posInit);
    return;
  }
  // Must come before OnCarted, as CartSlot counts this grocery among the cart's children.
  SettleInCart();
  OnCarted();
}

void QGRGroceryItemBase::SettleInCart() {
  if (m_cart) GetNode()->SetParent(m_cart->GetNode(), true);
  LayoutRectExtensions::SetMaxSize(*m_layoutRect, kCartedMaxSize);
  for (Platform::Image* image : m_childrenImages) {
    image->SetRaycastTarget(false);
    // The picture too, or the cart could not hold them side by side.
    if (image->GetNode() != GetNode())
      LayoutRectExtensions::SetMaxSize(image->GetNode()->Rect(), kCartedMaxSize);
  }
}

// The count starts at -1 to leave this grocery out: with three in the cart it ends at 2, the third
// slot. Children that are no groceries are skipped. Without a cart the result is the default
// position.
Platform::Vec2 QGRGroceryItemBase::CartSlot() const {
  if (!m_cart) return {};
  // Those before this one in the cart; this one is its last child.
  int before = -1;
  for (std::size_t i = 0; i < m_cart->GetNode()->ChildCount(); ++i)
    if (m_cart->GetNode()->Child(i)->GetComponent<QGRGroceryItemBase>()) ++before;
  const Platform::Vec2 cell{kCartedMaxSize + kCartGap, kCartedMaxSize + kCartGap};
  return Util::GetSpreadPos(before, cell, kCartColumns, kCartRows) +
         Platform::Vec2{m_cart->Width() * kBasketX, m_cart->Height() * kBasketY};
}

// Does not ask the controller, so nothing is carted a second time. A running glide is dropped
// first, or the next UpdateItem would pull the grocery out of its slot.
void QGRGroceryItemBase::PutInCart() {
  IsDraggable = false;
  m_lerper.reset();
  SettleInCart();
  m_layoutRect->SetAnchoredPosition(CartSlot());
}

void QGRGroceryItem::OnCarted() { StartGlide(CartSlot()); }

}  // namespace Quillfern::Supermarket

/*
 * Lets the child fill a cart from racks of stacked groceries on a scrolling background.
 * InitComponent sets up the racks, puts back what was carted earlier, works out the scroll limit
 * and then asks the subclass how many groceries are still wanted. Each grocery accepted by
 * IsInCart is recorded and counted down; at zero SetNextScene starts a timer, and UpdateComponent
 * loads the next scene when it runs out. The arrows scroll through Move while held and through
 * StepRack after a tap, sharing m_moveLimitX and the step glide.
 */
#include "game/shopping_mode.h"

#include <algorithm>

#include "game/activity_kit.h"
#include "game/aisle_data.h"
#include "game/constants.h"
#include "game/feedback.h"
#include "game/game_system.h"
#include "platform/clone.h"
#include "platform/log.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/ptd_object.h"
#include "ui/gesture_handler.h"
#include "util/layout_ext.h"

namespace Quillfern::Supermarket {

using Halvane::LayoutRectExtensions;

// Defined here because the header only declares CGestureHandler, and the unique_ptr member needs
// the full type to destroy it.
QGRGroceryModeBase::QGRGroceryModeBase() = default;
QGRGroceryModeBase::~QGRGroceryModeBase() = default;

void QGRGroceryModeBase::Reflect(Platform::FieldVisitor& v) {
  PtdComponentBase::Reflect(v);
  v("m_bgGroup", m_bgGroup);
  v("m_cart", m_cart);
  v("m_textItemLeft", m_textItemLeft);
  v("m_maxItem", m_maxItem);
  v("m_aisleId", m_aisleId);
  v("m_sfxPickUp", m_sfxPickUp);
}

void QGRGroceryModeBase::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                                       Halvane::Pretend::IGameController* gameController) {
  PtdComponentBase::InitComponent(sceneStarter, gameController);
  m_system = FindGameSystem(sceneStarter, *GetNode());
  // CartOwner is virtual and the incremental variant reads m_system in it, so the system has to be
  // found first.
  if (m_system) m_system->BeginCartActivity(CartOwner());
  // An aisle id without data still lets the child shop; only the lookups are skipped.
  m_aisleData = m_system ? m_system->GetAisleData(m_aisleId) : nullptr;
  if (m_aisleData) m_aisleData->InitData();
  m_sfxManager = m_system ? m_system->SfxManager() : nullptr;

  for (QGRGroceryRack* rack : GetNode()->GetComponentsInChildren<QGRGroceryRack>(true)) {
    rack->InitRack(this, m_cart, m_maxItem);
    m_racks.push_back(rack);
  }
  // Needs m_racks filled, since the saved groceries are looked up there by rack id.
  RestoreCart();
  for (QGRGroceryArrow* arrow : GetNode()->GetComponentsInChildren<QGRGroceryArrow>(true)) {
    arrow->InitArrow(this);
    m_arrows.push_back(arrow);
  }

  if (m_bgGroup) {
    const Platform::Node* root = Platform::CanvasRootOf(*m_bgGroup->GetNode());
    const float rootWidth = root ? root->Rect().Width() : 0.f;
    // Half of the width by which the background exceeds the canvas: 2400 on a canvas of 1400 gives
    // 500, so x may run between -500 and 500. The scene opens near the positive end, shifted by
    // BgOffsetX.
    m_moveLimitX = (m_bgGroup->Width() - rootWidth) * 0.5f;
    LayoutRectExtensions::SetX(*m_bgGroup, m_moveLimitX + Constants::BgOffsetX);
    const Platform::Vec2 screen = GetWorld()->ScreenSize();
    // Very wide screens get a background at 0.9 of its height: 2400 by 1080 is about 2.2 and is
    // squeezed, 1920 by 1080 is about 1.8 and is not. The height test keeps the division from
    // meeting a zero.
    if (screen.y > 0.f && screen.x / screen.y > 2.f)
      LayoutRectExtensions::SetScale(*m_bgGroup, 1.f, 0.9f);
  } else {
    Platform::Log::Error(GetNode()->Path() + ": no background to scroll");
  }

  // Set after RestoreCart, so the starting number is the subclass's answer alone. The text and the
  // start voice below both read it.
  m_remainingItem = GetInitialRemainingItem();
  SetItemsLeftText();
  // The banner says itself when touched, for a child who cannot read it yet.
  Platform::Node* banner = m_textItemLeft ? m_textItemLeft->GetNode()->Parent() : nullptr;
  if (banner) {
    m_bannerHandler = std::make_unique<Halvane::UI::CGestureHandler>(*banner);
    m_bannerHandler->SetTappable();
    // The count is read at the moment of the tap, so the voice follows the text as groceries are
    // carted.
    m_bannerHandler->OnTapListeners.Add(this, 0, [this](Platform::Vec2) {
      PlaySfxOnce(m_sfxManager, BannerVoice(m_remainingItem));
    });
  }
  PlaySfxOnce(m_sfxManager, GetStartShopSoundId(), 0.5f);
}

std::string QGRGroceryModeBase::CartOwner() const {
  return GetWorld() ? GetWorld()->ActiveSceneName() : std::string();
}

// Takes one grocery off a rack for each saved entry. Entries with the same id find different
// groceries only if PutInCart leaves the earlier one no longer draggable. An entry with no
// matching rack, or whose racks have nothing left to drag, is passed over.
void QGRGroceryModeBase::RestoreCart() {
  if (!m_system) return;
  for (const GrocerySaveData& saved : m_system->GetCartedFrom(m_aisleId)) {
    QGRGroceryItem* found = nullptr;
    for (QGRGroceryRack* rack : m_racks) {
      if (rack->m_id != saved.Id) continue;
      // The top of the stack: the last one still on the rack.
      for (QGRGroceryItem* item : rack->Items())
        if (item->IsDraggable) found = item;
      if (found) break;
    }
    if (found) found->PutInCart();
  }
}

bool QGRGroceryModeBase::IsIntersectWithCart(const IGroceryItem& item) const {
  return m_cart &&
         Halvane::RectExt::Intersects(LayoutRectExtensions::RectWorldPos(*m_cart), item.Rect());
}

// Not a plain question: a yes changes the count and the saved cart, so ask it once per drop. Use
// IsIntersectWithCart to test alone.
bool QGRGroceryModeBase::IsInCart(const IGroceryItem& item) {
  if (!IsIntersectWithCart(item)) return false;
  PlaySfxOnce(m_sfxManager, Constants::SfxItemToCart);
  // Recorded and counted down before OnCarted, because one variant's override reads the system's
  // grocery count and the other's tests m_remainingItem for 0.
  if (m_system) m_system->AddCurrentGrocery(m_aisleId, item.Id());
  --m_remainingItem;
  SetItemsLeftText();
  OnCarted();
  if (m_remainingItem == 0) SetNextScene();
  return true;
}

void QGRGroceryModeBase::OnPickUp(const IGroceryItem&) {
  if (!m_sfxPickUp.empty()) PlaySfxOnce(m_sfxManager, m_sfxPickUp);
}

void QGRGroceryModeBase::OnTapped(const IGroceryItem& item) {
  const GroceryItemData* data = m_aisleData ? m_aisleData->GetGroceryItem(item.Id()) : nullptr;
  if (data && !data->SfxName.empty()) PlaySfxOnce(m_sfxManager, data->SfxName);
  // IGroceryItem is a plain interface here, so the cast across to NodeScript is what reaches the
  // node to wiggle. An item that is no node script just speaks.
  if (const auto* grocery = dynamic_cast<const Platform::NodeScript*>(&item))
    QGRShake::Wiggle(*grocery->GetNode());
}

void QGRGroceryModeBase::SetItemsLeftText() {
  if (!m_textItemLeft) return;
  m_textItemLeft->SetText(m_remainingItem == 0   ? std::string("Well Done!")
                          : m_remainingItem == 1 ? std::string("Drag 1 item into your cart")
                                                 : "Drag " + std::to_string(m_remainingItem) +
                                                       " items into your cart");
}

std::string QGRGroceryModeBase::BannerVoice(int remaining) {
  if (remaining == 0) return Constants::SfxVoiceWellDone;
  if (remaining < 1 || remaining > 5) return {};
  return "drag_" + std::to_string(remaining);
}

// A second call replaces the timer instead of adding one, so the scene still loads once, two
// seconds after the later call.
void QGRGroceryModeBase::SetNextScene() {
  for (QGRGroceryRack* rack : m_racks) rack->SetDone();
  PlaySfxOnce(m_sfxManager, Constants::SfxVoiceExcellentShop);
  if (QGRCelebration* celebration = FindCelebration(*GetNode())) celebration->Play();
  m_timerNextScene.emplace(m_delayNextScene);
}

void QGRGroceryModeBase::Move(float dt, bool isBackwards) {
  // A tap's step under way finishes first; a hold goes on from where it ends.
  if (m_bgGroup && !m_stepGlide) {
    // Speed times held time: a frame of 0.02 s moves the background 5 units, to the right when
    // going backwards.
    const float x = LayoutRectExtensions::X(*m_bgGroup) + (isBackwards ? dt : -dt) * m_moveSpeed;
    // A step that would reach a limit is dropped whole.
    if (x > -m_moveLimitX && x < m_moveLimitX) LayoutRectExtensions::SetX(*m_bgGroup, x);
  }
  Halvane::Tween::CTweenChainer* tweener = Owner() ? Owner()->Tweener.get() : nullptr;
  if (tweener && !tweener->IsTweenPlaying(m_tweenMoveId))
    tweener->PlayExistingTween(m_tweenMoveId, {});
}

void QGRGroceryModeBase::StepRack(bool isBackwards) {
  if (!m_bgGroup) return;
  // From where a step still under way is heading, so quick taps add up.
  const float from = m_stepGlide ? m_stepTargetX : LayoutRectExtensions::X(*m_bgGroup);
  // Stays one unit inside the limit, because Move accepts only positions strictly within it. The
  // floor of 0 keeps the clamp's bounds in order when the background is no wider than the canvas.
  const float limit = std::max(m_moveLimitX - 1.f, 0.f);
  // With a limit of 500, a backwards tap at 100 aims for 460. A second one would reach 820 and is
  // held at 499, and a third changes nothing, though its whoosh is still heard.
  const float to = std::clamp(from + (isBackwards ? m_rackStep : -m_rackStep), -limit, limit);
  PlaySfxOnce(m_sfxManager, Constants::SfxSwipe);
  if (to == from) return;
  m_stepTargetX = to;
  m_stepGlide =
      ActivityKit::GlideFromHere(*m_bgGroup, {to, m_bgGroup->AnchoredPosition().y}, m_rackStepTime);
  Halvane::Tween::CTweenChainer* tweener = Owner() ? Owner()->Tweener.get() : nullptr;
  if (tweener && !tweener->IsTweenPlaying(m_tweenMoveId))
    tweener->PlayExistingTween(m_tweenMoveId, {});
}

void QGRGroceryModeBase::EndMove() {
  Halvane::Tween::CTweenChainer* tweener = Owner() ? Owner()->Tweener.get() : nullptr;
  if (!tweener) return;
  tweener->StopTween(m_tweenMoveId);
  tweener->PlayExistingTween(m_tweenIdled, {});
}

void QGRGroceryModeBase::UpdateComponent(float dt) {
  for (QGRGroceryRack* rack : m_racks) rack->UpdateRack(dt);
  for (QGRGroceryArrow* arrow : m_arrows) arrow->UpdateArrow(dt);
  // StepRack returns while its glide is still running, so the change back to the idle tween
  // happens here, once the glide arrives.
  if (m_bgGroup && ActivityKit::StepGlide(m_stepGlide, *m_bgGroup, dt)) EndMove();
  if (m_timerNextScene && !m_timerNextScene->UpdateTimer(dt)) {
    // Cleared before loading, so later frames do not ask for the scene again.
    m_timerNextScene.reset();
    // The choice must be stored before the load, as the scanner scene looks up the selected aisle
    // when it starts.
    if (m_system) m_system->SetSelectedAisle(m_aisleId);
    GetWorld()->LoadScene(GetNextSceneId());
  }
}

void QGRGroceryMode::Reflect(Platform::FieldVisitor& v) {
  QGRGroceryModeBase::Reflect(v);
  v("m_ladyGoodJob", m_ladyGoodJob);
  v("m_postGroceryMode", m_postGroceryMode);
}

// Sees the count already lowered, so 0 means the grocery just dropped was the last one wanted.
void QGRGroceryMode::OnCarted() {
  if (m_remainingItem != 0 || !m_ladyGoodJob) return;
  m_ladyGoodJob->GetNode()->SetActive(true);
  if (m_ladyGoodJob->Tweener) m_ladyGoodJob->Tweener->PlayExistingAll({});
}

std::string QGRGroceryMode::GetStartShopSoundId() { return Constants::SfxVoiceShopFiveItems; }

std::string QGRGroceryMode::GetNextSceneId() {
  return m_postGroceryMode == PostGroceryMode::Scanner ? Constants::SceneScanner
                                                       : Constants::SceneCashier;
}

// Aisles opened from the same map share its id as owner, so they fill one cart together. Without a
// selected map, the aisle counts as a lone one.
std::string QGRIncrementalMode::CartOwner() const {
  return m_system && m_system->SelectedIncrementalMap() ? m_system->SelectedIncrementalMap()->Id
                                                        : QGRGroceryModeBase::CartOwner();
}

// With 2 groceries already carted from this aisle, 5 - 2 leaves 3 to find.
int QGRIncrementalMode::GetInitialRemainingItem() {
  return m_maxItem - (m_system ? m_system->GetCurrentGroceriesTotal(m_aisleId) : 0);
}

// Runs before the base's own test, so the last grocery of a full trip may finish it twice.
void QGRIncrementalMode::OnCarted() {
  // The grocery just dropped is already in this count, so the one that fills the trip ends it
  // here, whatever this aisle still wants.
  if (m_system && m_system->GetIncrementalGroceriesCount() >= Constants::IncrementalMaxItem)
    SetNextScene();
}

// Back in an aisle already begun: how many are still wanted.
std::string QGRIncrementalMode::GetStartShopSoundId() {
  return m_remainingItem < m_maxItem ? BannerVoice(m_remainingItem)
                                     : Constants::SfxVoiceShopFiveItems;
}

// The trip is tested again because an aisle can be finished while the trip is not: at 10 groceries
// the child returns to the map, at 15 goes to the cashier.
std::string QGRIncrementalMode::GetNextSceneId() {
  if (m_system && m_system->GetIncrementalGroceriesCount() >= Constants::IncrementalMaxItem)
    return Constants::SceneCashier;
  if (m_system && m_system->SelectedIncrementalMap()) return m_system->SelectedIncrementalMap()->Id;
  return Constants::SceneMap;
}

void QGRGroceryRack::Reflect(Platform::FieldVisitor& v) {
  v("m_template", m_template);
  v("m_id", m_id);
}

void QGRGroceryRack::InitRack(IGroceryMode* controller, Platform::LayoutRect* cart, int maxItem) {
  if (!m_template) {
    Platform::Log::Error(GetNode()->Path() + ": rack without a grocery");
    return;
  }
  // The template itself is the first grocery, so a maximum of 5 makes four copies. RestoreCart
  // takes the last draggable entry as the top of the stack, so keep the list in the order the
  // copies are added.
  for (int i = 0; i < maxItem; ++i) {
    QGRGroceryItem* item = m_template;
    if (i > 0) {
      // A copy under the rack with the template's own layout values: it lies exactly on it.
      auto copy = Platform::CloneTree(*m_template->GetNode());
      Platform::Node* node = copy ? GetNode()->AddChild(std::move(copy)) : nullptr;
      item = node ? node->GetComponent<QGRGroceryItem>() : nullptr;
      // A failed copy only makes the stack one shorter.
      if (!item) continue;
    }
    item->InitItem(controller, GetNode(), cart, m_id);
    m_items.push_back(item);
  }
}

void QGRGroceryRack::UpdateRack(float dt) {
  for (QGRGroceryItem* item : m_items) item->UpdateItem(dt);
}

// Only dragging stops; UpdateRack still steps the groceries, so one in motion can finish.
void QGRGroceryRack::SetDone() {
  for (QGRGroceryItem* item : m_items) item->IsDraggable = false;
}

QGRGroceryArrow::QGRGroceryArrow() = default;
QGRGroceryArrow::~QGRGroceryArrow() = default;

void QGRGroceryArrow::Reflect(Platform::FieldVisitor& v) { v("m_isBackwards", m_isBackwards); }

void QGRGroceryArrow::InitArrow(QGRGroceryModeBase* controller) {
  m_controller = controller;
  m_pressHandler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_pressHandler->SetPressable();
  m_pressHandler->OnPressingListeners.Add(this, 0, [this](float dt) { OnPressing(dt); });
  m_pressHandler->OnEndPressListeners.Add(this, 1, [this](float total) { OnEndPress(total); });
}

// The handler gets its time from here, and the held and total press times passed to the listeners
// depend on it.
void QGRGroceryArrow::UpdateArrow(float dt) {
  if (m_pressHandler) m_pressHandler->UpdateHandler(dt);
}

void QGRGroceryArrow::OnPressing(float dt) {
  if (m_controller) m_controller->Move(dt, m_isBackwards);
}

// A press of 0.2 s counts as a tap and one of exactly 0.25 s as a hold. After a tap EndMove is
// left to the end of the glide; calling it here would stop the move tween too early.
void QGRGroceryArrow::OnEndPress(float totalPress) {
  if (!m_controller) return;
  if (totalPress < m_tapTime)
    m_controller->StepRack(m_isBackwards);
  else
    m_controller->EndMove();
}

}  // namespace Quillfern::Supermarket

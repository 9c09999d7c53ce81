/*
 * Runs the checkout as two passes over the same groceries, each with its own queue of bags. The
 * mode steps the bag at the head of a queue; on release a bag asks the mode whether it hit its
 * target, and glides on or back by the answer. Selector, stamp and register report to the mode
 * too, which then unlocks the next step. A pass moves on when the head bag's last glide or shrink
 * ends, since that callback pops the queue and starts the next bag. When the second queue is
 * empty, the register's total goes to the payment.
 */
#include "game/cashier_mode.h"

#include <algorithm>

#include "game/aisle_data.h"
#include "game/constants.h"
#include "game/game_system.h"
#include "game/grocery_item.h"
#include "platform/log.h"
#include "platform/scene_loader.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "pretend/ptd_object.h"
#include "tween/kinds.h"
#include "ui/gesture_handler.h"
#include "util/graphic_ext.h"
#include "util/layout_ext.h"
#include "util/list_ext.h"
#include "util/math_extensions.h"
#include "util/string_ext.h"
#include "util/value_records.h"

namespace Quillfern::Supermarket {

using Halvane::LayoutRectExtensions;

namespace {
constexpr float kBagPictureMax = 90.f;
constexpr float kChoicePictureMax = 65.f;
constexpr float kStampPictureMax = 100.f;
// Seconds, as are the times below. Every released bag takes this long, whether it goes on to its
// target or back.
constexpr float kDropGlide = 0.3f;
constexpr float kLeaveScaleGlide = 1.f;
// Longer than the drop glide that starts with it, so the bag reaches its place in the plastic bag
// before it has shrunk away.
constexpr float kShrinkTime = 0.5f;
constexpr float kFlashTime = 0.1f;

// Both rectangles are taken against the root, so they compare correctly under different parents.
// Without a target area the answer is false, and the bag glides back.
bool Overlaps(const Platform::LayoutRect& a, const Platform::LayoutRect* b) {
  return b && Halvane::RectExt::Intersects(LayoutRectExtensions::RectAgainstRoot(a),
                                           LayoutRectExtensions::RectAgainstRoot(*b));
}

// Makes a bag from its template under the group. Null, with an error line, when the template or
// group is not set or when the new node carries no such bag component.
template <class Bag>
Bag* Populate(const Platform::NodeTemplate* tpl, Platform::LayoutRect* group,
              const Platform::Node& requester) {
  Platform::Node* node = tpl && group ? Platform::Instantiate(*tpl, group->GetNode()) : nullptr;
  Bag* bag = node ? node->GetComponent<Bag>() : nullptr;
  if (!bag) Platform::Log::Error(requester.Path() + ": a bag template or its group is missing");
  return bag;
}
}  // namespace

void QGRCashierMode::Reflect(Platform::FieldVisitor& v) {
  PtdComponentBase::Reflect(v);
  v("m_templateUnstamped", m_templateUnstamped);
  v("m_templateStamped", m_templateStamped);
  v("m_bg", m_bg);
  v("m_groupUnstampedBag", m_groupUnstampedBag);
  v("m_groupStampedBag", m_groupStampedBag);
  v("m_scale", m_scale);
  v("m_registerArea", m_registerArea);
  v("m_plasticArea", m_plasticArea);
  v("m_payment", m_payment);
}

// Order matters here: the system comes first because the aisle and the sounds are looked up
// through it, and the helpers are set up before the first bag starts to move. Both queues are
// filled now, although the stamped bags wait for the second pass.
void QGRCashierMode::InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                                   Halvane::Pretend::IGameController* gameController) {
  PtdComponentBase::InitComponent(sceneStarter, gameController);
  m_system = FindGameSystem(sceneStarter, *GetNode());
  m_aisleData = LoadSelectedAisle(m_system, *GetNode());
  if (m_aisleData && m_bg) m_bg->SetSprite(m_aisleData->BgSprite);

  m_sfxManager = m_system ? m_system->SfxManager() : nullptr;
  m_selectors = GetNode()->GetComponentsInChildren<QGRCashierSelector>(false);
  for (QGRCashierSelector* selector : m_selectors) selector->InitSelector(this);
  m_stamp = GetNode()->GetComponentInChildren<QGRCashierStamp>(true);
  if (m_stamp) m_stamp->InitCashierStamp(this);
  m_register = GetNode()->GetComponentInChildren<QGRCashierRegister>(true);
  if (m_register) m_register->InitCashierRegister(m_sfxManager, this);
  if (m_payment) m_payment->InitPayment(m_system, m_sfxManager);

  // The cart stays filled until it is paid for: a child who leaves can come back to it.
  if (m_system)
    for (const GroceryItemData& item : m_system->GetCurrentGroceries()) PopulateBags(item);
  // Reached with an empty cart, without a game system, or when no grocery got both its bags.
  // Returning here keeps the prompt from being spoken on the way out.
  if (m_unstampedBags.empty()) {
    Platform::Log::Info(GetNode()->Path() + ": nothing to check out, back to the map");
    GetWorld()->LoadScene(Constants::SceneMap);
    return;
  }
  MoveUnstampedBag();
  PlaySfxOnce(m_sfxManager, Constants::SfxVoiceCheckoutRegister);
}

// Adds one grocery to both queues at once, so the two hold the same groceries in the same order.
// The stamped bag gets no id and no price: its text comes later from the register.
void QGRCashierMode::PopulateBags(const GroceryItemData& itemData) {
  auto* bag = Populate<QGRCashierBag>(m_templateUnstamped, m_groupUnstampedBag, *GetNode());
  auto* stamped = Populate<QGRCashierBagStamped>(m_templateStamped, m_groupStampedBag, *GetNode());
  // A grocery counts only with both of its bags.
  if (!bag || !stamped) return;
  bag->InitCashierBag(this, itemData.Id, itemData.Sprite);
  m_unstampedBags.push_back(bag);
  stamped->InitCashierBagStamped(this, itemData.Sprite);
  m_stampedBags.push_back(stamped);
}

// Does nothing without an owner or its tweener, so the checkout also runs without these
// animations.
void QGRCashierMode::PlayOwnerTween(const char* id) {
  if (Owner() && Owner()->Tweener) Owner()->Tweener->PlayExistingTween(id, {});
}

// Sends the head bag from its start to the end of the conveyor while the belt's tween plays. It
// can be dragged once this glide has ended.
void QGRCashierMode::MoveUnstampedBag() {
  if (m_unstampedBags.empty()) return;
  PlayOwnerTween(m_conveyorTweenId);
  m_unstampedBags.front()->SetMoveOnConveyor(m_bagMoveDuration);
}

void QGRCashierMode::MoveStampedBag() {
  if (m_stampedBags.empty()) return;
  PlayOwnerTween(m_conveyorTweenId);
  m_stampedBags.front()->SetMoveOnConveyor(m_bagMoveDuration);
}

// The flag read here is the mode's own, which tells the passes apart; each unstamped bag has
// another of the same name for having been put on the scale.
bool QGRCashierMode::IsCurrent(const QGRCashierBag& bag) const {
  return !m_hasScaled && !m_unstampedBags.empty() && m_unstampedBags.front() == &bag;
}

bool QGRCashierMode::IsCurrent(const QGRCashierBagStamped& bag) const {
  return m_hasScaled && !m_stampedBags.empty() && m_stampedBags.front() == &bag;
}

// Called when the bag is let go. A hit also deals out the price tags: two other groceries from the
// aisle plus the bag's own, in random order. A miss changes nothing.
bool QGRCashierMode::IsBagPlacedOnScale(const QGRCashierBag& bag) {
  if (!Overlaps(bag.Layout(), m_scale)) return false;
  std::vector<Halvane::SpriteData> choices;
  if (m_aisleData) {
    for (const GroceryItemData& other : m_aisleData->GetRandomGroceryItems(2, bag.Id))
      choices.emplace_back(other.Id, other.Sprite);
  } else {
    // The bag's own tag is still offered below, so the child can go on even without an aisle.
    Platform::Log::Error(GetNode()->Path() + ": no aisle to draw price tags from");
  }
  choices.emplace_back(bag.Id, bag.Sprite());
  Halvane::ListExt::Shuffle(choices);
  if (choices.size() > m_selectors.size()) {
    Platform::Log::Error(GetNode()->Path() + ": " + std::to_string(choices.size()) +
                         " price tags for " + std::to_string(m_selectors.size()) + " selectors");
    // The right tag must be among those shown, or the bag could never be tagged.
    const auto own = std::find_if(choices.begin(), choices.end(),
                                  [&](const Halvane::SpriteData& c) { return c.m_id == bag.Id; });
    // With three tags and two selectors, a right tag at index 2 would be cut off, so it changes
    // places with one of the first two. At index 0 or 1 it stays.
    if (!m_selectors.empty() &&
        own - choices.begin() >= static_cast<std::ptrdiff_t>(m_selectors.size()))
      std::iter_swap(own, choices.begin() + Halvane::MathExtensions::GetRandom().Next(
                                                0, static_cast<int>(m_selectors.size())));
  }
  // Selectors left over when there are fewer tags stay hidden, as they were after setup or after
  // the last right answer.
  for (std::size_t i = 0; i < choices.size() && i < m_selectors.size(); ++i)
    m_selectors[i]->SetData(choices[i].m_id, choices[i].m_sprite);
  // Without any selector the stamp comes at once.
  if (m_selectors.empty() && m_stamp) m_stamp->Show(true);
  PlaySfxOnce(m_sfxManager, Constants::SfxItemToCart);
  return true;
}

// The tapped id is checked against the head bag, the one on the scale. A wrong tag only makes a
// sound and leaves the tags up for another try; the right one swaps the tags for the stamp.
void QGRCashierMode::OnSelectorTapped(const std::string& id) {
  if (m_unstampedBags.empty()) return;
  if (!Halvane::StringExt::IsEqual(id, m_unstampedBags.front()->Id)) {
    PlaySfxOnce(m_sfxManager, Constants::SfxUndoButton);
    return;
  }
  if (m_stamp) m_stamp->Show(true);
  for (QGRCashierSelector* selector : m_selectors) selector->Show(false);
  PlaySfxOnce(m_sfxManager, Constants::SfxDing);
  PlaySfxOnce(m_sfxManager, Constants::SfxPrintTag);
}

// Needs no check that the bag is on the scale, because the stamp is shown only after that. False,
// with no bag left, keeps the stamp on screen.
bool QGRCashierMode::IsStampPlacedOnBag() {
  if (m_unstampedBags.empty()) return false;
  m_unstampedBags.front()->SetStamped(true);
  PlaySfxOnce(m_sfxManager, Constants::SfxPlaceTag);
  return true;
}

// Called by the head bag when its glide off the scale has ended. The queue holds plain pointers,
// so popping the bag in the middle of its own update does not destroy it.
void QGRCashierMode::OnBagDone() {
  if (!m_unstampedBags.empty()) m_unstampedBags.pop_front();
  if (!m_unstampedBags.empty()) {
    MoveUnstampedBag();
    return;
  }
  PlayRandomPraise(m_sfxManager);
  // The second pass, spoken once the praise is over.
  PlaySfxOnce(m_sfxManager, Constants::SfxVoiceRingUp, kRingUpVoiceDelay);
  // Set before the first stamped bag moves: from here on UpdateComponent steps that queue and
  // IsCurrent accepts its head.
  m_hasScaled = true;
  MoveStampedBag();
  PlayOwnerTween(m_registerTweenId);
}

// A hit zooms in and lets the register be tapped. The bag then lies locked until OnBagRegistered
// brings its price.
bool QGRCashierMode::IsBagPlacedOnRegister(const QGRCashierBagStamped& bagStamped) {
  if (!Overlaps(bagStamped.Layout(), m_registerArea)) return false;
  PlayOwnerTween(m_zoomInTweenId);
  if (m_register) m_register->IsTappable = true;
  PlaySfxOnce(m_sfxManager, Constants::SfxItemToCart);
  return true;
}

// The register's answer for the bag lying on it. That bag is still the head of its queue, since it
// leaves the queue only through the plastic bag.
void QGRCashierMode::OnBagRegistered(const std::string& price) {
  PlayOwnerTween(m_zoomOutTweenId);
  if (!m_stampedBags.empty()) m_stampedBags.front()->SetRegistered(price);
}

bool QGRCashierMode::IsPlacedOnPlasticBag(const QGRCashierBagStamped& bagStamped) {
  if (!Overlaps(bagStamped.Layout(), m_plasticArea)) return false;
  PlaySfxOnce(m_sfxManager, Constants::SfxBagInsert);
  return true;
}

// Called when the head bag has finished shrinking. After the last bag the payment gets the
// register's total, or 0 without a register; otherwise the next bag sets off.
void QGRCashierMode::OnInsertToPlasticBag() {
  if (!m_stampedBags.empty()) m_stampedBags.pop_front();
  if (m_stampedBags.empty()) {
    PlaySfxOnce(m_sfxManager, Constants::SfxVoiceExcellent);
    if (m_payment) m_payment->SetTotal(m_register ? m_register->Total : 0);
  } else {
    MoveStampedBag();
  }
  PlaySfxOnce(m_sfxManager, Constants::SfxItemDrop);
}

// Only the head of each queue is stepped; the others wait at their start. The unstamped bag goes
// first, so when the last one finishes, the first stamped bag already takes its first step in the
// same call.
void QGRCashierMode::UpdateComponent(float dt) {
  for (QGRCashierSelector* selector : m_selectors) selector->UpdateSelector(dt);
  if (!m_unstampedBags.empty()) m_unstampedBags.front()->UpdateCashierBag(dt);
  if (m_hasScaled && !m_stampedBags.empty()) m_stampedBags.front()->UpdateBag(dt);
  if (m_register) m_register->UpdateCashierRegister(dt);
  if (m_payment) m_payment->UpdatePayment(dt);
}

QGRCashierBagBase::QGRCashierBagBase() = default;
QGRCashierBagBase::~QGRCashierBagBase() = default;

// The listeners stay attached for good and ask IsDraggable at each event, so a bag that is
// gliding, waiting or already handled ignores the child's finger.
void QGRCashierBagBase::InitBag(QGRCashierMode* cashierMode, const Platform::Sprite* sprite) {
  m_controller = cashierMode;
  Layout().SetAnchoredPosition(m_posInit);
  if (m_content) {
    m_content->SetSprite(sprite);
    Halvane::ImageExtensions::SetMaxSize(*m_content, kBagPictureMax);
  }
  m_dragHandler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_dragHandler->SetDraggable();
  m_dragHandler->OnSwipingListeners.Add(this, 0, [this](const Halvane::UI::SwipeEventData& d) {
    if (IsDraggable()) LayoutRectExtensions::SetScaledPos(Layout(), d.Delta);
  });
  m_dragHandler->OnEndSwipeListeners.Add(this, 1, [this](const Halvane::UI::SwipeEventData&) {
    if (IsDraggable()) OnRelease();
  });
}

// Replaces a glide that is still running. While one is set the bag cannot be dragged.
void QGRCashierBagBase::GlideTo(Platform::Vec2 from, Platform::Vec2 to, float duration) {
  m_lerper.emplace(from, to, duration);
}

void QGRCashierBagBase::SetMoveOnConveyor(float duration) {
  GlideTo(m_posInit, m_posConveyorEnd, duration);
}

void QGRCashierBag::Reflect(Platform::FieldVisitor& v) {
  v("m_stamp", m_stamp);
  v("m_content", m_content);
  v("m_posInit", m_posInit);
  v("m_posConveyorEnd", m_posConveyorEnd);
  v("m_posOnScan", m_posOnScan);
  v("m_posEnd", m_posEnd);
}

void QGRCashierBag::InitCashierBag(QGRCashierMode* cashierMode, std::string id,
                                   const Platform::Sprite* sprite) {
  Id = std::move(id);
  InitBag(cashierMode, sprite);
}

// Locked while gliding, once it is on the scale, and while another bag is at the head of the
// queue.
bool QGRCashierBag::IsDraggable() const {
  return !m_lerper && !m_hasScaled && m_controller && m_controller->IsCurrent(*this);
}

const Platform::Sprite* QGRCashierBag::Sprite() const {
  return m_content ? m_content->GetSprite() : nullptr;
}

// The controller needs no check here, as the listener calls this only after IsDraggable has found
// it set. The result is kept, so a hit locks the bag on the scale and a miss leaves it free for
// another try.
void QGRCashierBag::OnRelease() {
  m_hasScaled = m_controller->IsBagPlacedOnScale(*this);
  GlideTo(Layout().AnchoredPosition(), m_hasScaled ? m_posOnScan : m_posConveyorEnd, kDropGlide);
}

// True shows the mark and also sends the bag off the scale; false just hides the mark.
void QGRCashierBag::SetStamped(bool flag) {
  if (m_stamp) m_stamp->GetNode()->SetActive(flag);
  if (!flag) return;
  // Takes the place of the drop glide if that is still running, so the bag then starts from its
  // exact spot on the scale.
  GlideTo(m_posOnScan, m_posEnd, kLeaveScaleGlide);
  m_hasDone = true;
}

void QGRCashierBag::UpdateCashierBag(float dt) {
  // The glides along the conveyor and onto the scale end here too, but without the done flag they
  // report nothing. The flag is cleared first so that the mode hears of each bag once.
  if (StepGlide(m_lerper, Layout(), dt) && m_hasDone) {
    m_hasDone = false;
    m_controller->OnBagDone();
  }
}

QGRCashierBagStamped::QGRCashierBagStamped() = default;
QGRCashierBagStamped::~QGRCashierBagStamped() = default;

void QGRCashierBagStamped::Reflect(Platform::FieldVisitor& v) {
  v("m_content", m_content);
  v("m_txtPrice", m_txtPrice);
  v("m_posInit", m_posInit);
  v("m_posConveyorEnd", m_posConveyorEnd);
  v("m_posRegister", m_posRegister);
  v("m_posPlasticBag", m_posPlasticBag);
}

void QGRCashierBagStamped::InitCashierBagStamped(QGRCashierMode* cashierMode,
                                                 const Platform::Sprite* sprite) {
  InitBag(cashierMode, sprite);
}

// Not while it shrinks into the plastic bag either: a second drop would insert it twice.
bool QGRCashierBagStamped::IsDraggable() const {
  return !m_lerper && !m_isPlacedOnRegister && !m_tweenScale && m_controller &&
         m_controller->IsCurrent(*this);
}

// The same drag serves two steps. Before the price is typed the target is the register, and a miss
// returns the bag to the conveyor; afterwards it is the plastic bag, and a miss returns it to the
// register.
void QGRCashierBagStamped::OnRelease() {
  const Platform::Vec2 from = Layout().AnchoredPosition();
  if (!m_isRegistered) {
    m_isPlacedOnRegister = m_controller->IsBagPlacedOnRegister(*this);
    GlideTo(from, m_isPlacedOnRegister ? m_posRegister : m_posConveyorEnd, kDropGlide);
    return;
  }
  const bool inPlastic = m_controller->IsPlacedOnPlasticBag(*this);
  GlideTo(from, inPlastic ? m_posPlasticBag : m_posRegister, kDropGlide);
  if (!inPlastic) return;
  m_tweenScale = std::make_unique<Halvane::Tween::CTweenScale>(
      "shrink", Halvane::Tween::TargetType::LayoutRect, GetNode(),
      std::vector<Halvane::Tween::ScaleData>{
          {Platform::Vec2{0.f, 0.f}, kShrinkTime, Halvane::Tween::Easing::Linear, 0.f}});
  // Glide and shrink run together from here; the end of the shrink counts as the insertion.
  m_tweenScale->Start();
}

// Frees the bag that lay locked on the register and turns its next drop towards the plastic bag.
void QGRCashierBagStamped::SetRegistered(const std::string& price) {
  m_isPlacedOnRegister = false;
  m_isRegistered = true;
  if (m_txtPrice) m_txtPrice->SetText(price);
}

void QGRCashierBagStamped::UpdateBag(float dt) {
  StepGlide(m_lerper, Layout(), dt);
  // The tween is dropped before the mode is told, because that call takes this bag out of the
  // queue and it gets no further updates.
  if (m_tweenScale && !m_tweenScale->UpdateTween(dt)) {
    m_tweenScale.reset();
    m_controller->OnInsertToPlasticBag();
  }
}

QGRCashierSelector::QGRCashierSelector() = default;
QGRCashierSelector::~QGRCashierSelector() = default;

void QGRCashierSelector::Reflect(Platform::FieldVisitor& v) {
  v("m_highlight", m_highlight);
  v("m_content", m_content);
}

void QGRCashierSelector::InitSelector(QGRCashierMode* cashierMode) {
  m_controller = cashierMode;
  m_tapHandler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_tapHandler->SetTappable();
  m_tapHandler->OnTapListeners.Add(this, 0, [this](Platform::Vec2) { OnTap(); });
  Show(false);
}

// The flash doubles as a short lock against repeated taps. Without a highlight picture there is no
// such pause, and each tap counts.
void QGRCashierSelector::OnTap() {
  if (m_tweenHighlight) return;  // still flashing
  if (m_highlight) {
    m_tweenHighlight = std::make_unique<Halvane::Tween::CTweenFade>(
        "highlight", Halvane::Tween::TargetType::Image, m_highlight->GetNode(),
        std::vector<Halvane::Tween::FadeData>{
            {1.f, kFlashTime, Halvane::Tween::Easing::Linear, 0.f}},
        Halvane::Tween::LoopData(1, Halvane::Tween::Loop::Yoyo), false);
    m_tweenHighlight->Start();
  }
  if (m_controller) m_controller->OnSelectorTapped(m_id);
}

// The mode calls this for hidden selectors too, so the flash of a right answer runs out and does
// not block taps when the next tags are shown.
void QGRCashierSelector::UpdateSelector(float dt) {
  if (m_tweenHighlight && !m_tweenHighlight->UpdateTween(dt)) m_tweenHighlight.reset();
}

// Gives the selector its tag and shows it, so the id must be set before a tap can report it.
void QGRCashierSelector::SetData(std::string id, const Platform::Sprite* sprite) {
  m_id = std::move(id);
  if (m_content) {
    m_content->SetSprite(sprite);
    Halvane::ImageExtensions::SetMaxSize(*m_content, kChoicePictureMax);
  }
  Show(true);
}

void QGRCashierSelector::Show(bool flag) { GetNode()->SetActive(flag); }

QGRCashierStamp::QGRCashierStamp() = default;
QGRCashierStamp::~QGRCashierStamp() = default;

void QGRCashierStamp::Reflect(Platform::FieldVisitor& v) {
  v("m_img", m_img);
  v("m_initSprite", m_initSprite);
  v("m_draggingSprite", m_draggingSprite);
}

void QGRCashierStamp::InitCashierStamp(QGRCashierMode* controller) {
  m_controller = controller;
  // Read once, before any drag, as the place each drag returns to.
  m_initPos = Layout().AnchoredPosition();
  m_dragHandler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_dragHandler->SetDraggable();
  m_dragHandler->OnStartSwipeListeners.Add(this, 0, [this](const Halvane::UI::SwipeEventData&) {
    if (!m_img) return;
    m_img->SetSprite(m_draggingSprite);
    Halvane::ImageExtensions::SetMaxSize(*m_img, kStampPictureMax);
  });
  m_dragHandler->OnSwipingListeners.Add(this, 1, [this](const Halvane::UI::SwipeEventData& d) {
    LayoutRectExtensions::SetScaledPos(Layout(), d.Delta);
  });
  // Wherever it is let go, the bag on the scale is tagged.
  m_dragHandler->OnEndSwipeListeners.Add(this, 2, [this](const Halvane::UI::SwipeEventData&) {
    if (m_img) {
      m_img->SetSprite(m_initSprite);
      Halvane::ImageExtensions::SetMaxSize(*m_img, kStampPictureMax);
    }
    // The stamp goes back before it is hidden, so it appears at its usual place for the next bag.
    Layout().SetAnchoredPosition(m_initPos);
    if (m_controller && m_controller->IsStampPlacedOnBag()) Show(false);
  });
  Show(false);
}

void QGRCashierStamp::Show(bool flag) { GetNode()->SetActive(flag); }

}  // namespace Quillfern::Supermarket

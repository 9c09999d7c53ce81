/*
 * Collects digits tapped on two keypads as text in cents and turns that text into a number when
 * the child confirms. A tap runs from the gesture handler through OnKeyTapped to the pad, which
 * accepts or refuses it. The register adds each confirmed price to Total and clears IsTappable,
 * which locks the keys until it is set again. The payment pad compares the entry with the amount
 * due and, on a match, starts a timer that ends in the map scene. Both pads must be initialised
 * first and then updated by their owner.
 */
#include "game/register.h"

#include <algorithm>
#include <charconv>

#include "game/activity_kit.h"
#include "game/aisle_data.h"
#include "game/constants.h"
#include "game/feedback.h"
#include "game/game_system.h"
#include "platform/actions.h"
#include "platform/log.h"
#include "platform/ui_components.h"
#include "platform/world.h"
#include "tween/chainer.h"
#include "tween/kinds.h"
#include "ui/gesture_handler.h"
#include "util/math_extensions.h"

namespace Quillfern::Supermarket {

namespace {
constexpr float kGlowScale = 1.3f;  // the hinted key swells to this and back
constexpr float kGlowTime = 0.45f;

// Whole digits only: an empty or partly numeric text does not parse.
std::optional<std::int64_t> ParseDigits(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // For "12a" reading stops at the a, so `at` falls short of the end; a value too large for 64
  // bits comes back as an error. Both give nullopt.
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return value;
}

}  // namespace

QGRTapKey::QGRTapKey() = default;
QGRTapKey::~QGRTapKey() = default;

void QGRTapKey::InitTapKey() {
  m_tapHandler = std::make_unique<Halvane::UI::CGestureHandler>(*GetNode());
  m_tapHandler->SetTappable();
  m_tapHandler->OnTapListeners.Add(this, 0, [this](Platform::Vec2) {
    m_tweener->PlayExistingTween(m_tweenTapId, {});
    OnKeyTapped();
  });
  m_tweener = std::make_unique<Halvane::Tween::CTweenChainer>();
  m_tweener->Add(GetNode(), true);
}

void QGRTapKey::TickKey(float dt) {
  if (m_tweener) m_tweener->Update(dt);
}

void QGRCashierRegisterKey::Reflect(Platform::FieldVisitor& v) {
  v("m_isNumeric", m_isNumeric);
  v("m_number", m_number);
  v("m_isOther", m_isOther);
  v("m_otherType", m_otherType);
}

void QGRCashierRegisterKey::InitKey(QGRCashierRegister* cashierRegister) {
  m_register = cashierRegister;
  InitTapKey();
}

void QGRCashierRegisterKey::OnTap(Platform::Vec2) {
  if (!m_register) return;
  // No bag on the register yet: a soft no rather than silence.
  if (!m_register->IsTappable) {
    QGRShake::Refuse(*GetNode(), m_register->SfxManager());
    return;
  }
  // A key marked both numeric and other counts as numeric; a key marked neither does nothing here.
  if (m_isNumeric)
    m_register->OnTapKeyNumber(m_number);
  else if (m_isOther && m_otherType == CahierKeyType::Total)
    m_register->OnTapKeyTotal(this);
}

void QGRCashierRegisterKey::SetBlink(bool flag) {
  if (!m_tweener) return;
  if (flag) {
    m_tweener->PlayExistingTween(m_tweenBlinkId, {});
    return;
  }
  m_tweener->Stop();
  m_tweener->PlayExistingTween(m_tweenUnblinkId, {});
}

void QGRCashierRegister::Reflect(Platform::FieldVisitor& v) { v("m_txtDisplay", m_txtDisplay); }

void QGRCashierRegister::InitCashierRegister(Halvane::Audio::SfxManager* sfxManager,
                                             ICashierRegisterOwner* controller) {
  m_sfxManager = sfxManager;
  m_controller = controller;
  m_registerKeys = GetNode()->GetComponentsInChildren<QGRCashierRegisterKey>(true);
  for (QGRCashierRegisterKey* key : m_registerKeys) key->InitKey(this);
}

void QGRCashierRegister::UpdateCashierRegister(float dt) {
  for (QGRCashierRegisterKey* key : m_registerKeys) key->UpdateKey(dt);
}

void QGRCashierRegister::OnTapKeyNumber(int number) {
  // HasMaxed refuses a fourth digit, so a price is at most 999 cents. Zero is refused below just
  // in first place: 0, 5, 0 leaves the text at 50.
  if (!IsTappable || HasMaxed()) return;
  if (number == 0 && m_text.empty()) return;  // no leading zero
  m_text += std::to_string(number);
  RenderDisplay();
  PlaySfxOnce(m_sfxManager, Constants::SfxCashierButton);
}

void QGRCashierRegister::RenderDisplay() {
  if (m_txtDisplay) m_txtDisplay->SetText(Util::GetDisplayTotal(m_text, m_maxText));
  if (!HasMaxed()) return;
  // The last digit is in, so the Total key is made to blink; a shorter price can be confirmed too,
  // but without the blink.
  const auto total = std::find_if(m_registerKeys.begin(), m_registerKeys.end(),
                                  [](const QGRCashierRegisterKey* k) {
                                    return k->m_isOther && k->m_otherType == CahierKeyType::Total;
                                  });
  if (total != m_registerKeys.end()) (*total)->SetBlink(true);
}

void QGRCashierRegister::OnTapKeyTotal(QGRCashierRegisterKey* key) {
  if (!IsTappable || !HasRegistered()) return;
  if (key) key->SetBlink(false);
  // Told before SetTotal, which blanks both m_text and the display the price is read from.
  if (m_controller)
    m_controller->OnBagRegistered(m_txtDisplay ? m_txtDisplay->GetText()
                                               : Util::GetDisplayTotal(m_text, m_maxText));
  SetTotal();
  PlaySfxOnce(m_sfxManager, Constants::SfxSubmitButtonCorrect);
}

void QGRCashierRegister::SetTotal() {
  // m_text is whole cents: 250 and then 99 bring Total from 0 to 349.
  if (const auto price = ParseDigits(m_text)) Total += static_cast<int>(*price);
  m_text.clear();
  if (m_txtDisplay) m_txtDisplay->SetText("");
  IsTappable = false;
}

QGRPayment::QGRPayment() = default;
QGRPayment::~QGRPayment() = default;

void QGRPayment::Reflect(Platform::FieldVisitor& v) {
  v("m_txtDisplay", m_txtDisplay);
  v("m_txtTotal", m_txtTotal);
}

void QGRPayment::Actions(Platform::ActionList& list) {
  list.Add("OnUndo", [this] { OnUndo(); });
  list.Add("OnSubmit", [this] { OnSubmit(); });
}

void QGRPayment::InitPayment(QGRSystem* system, Halvane::Audio::SfxManager* sfxManager) {
  m_system = system;
  m_sfxManager = sfxManager;
  m_keys = GetNode()->GetComponentsInChildren<QGRPaymentKey>(true);
  for (QGRPaymentKey* key : m_keys) key->InitPaymentKey(this);
  m_tweener = std::make_unique<Halvane::Tween::CTweenChainer>();
  m_tweener->Add(GetNode(), true);
  GetNode()->SetActive(false);
}

void QGRPayment::UpdatePayment(float dt) {
  for (QGRPaymentKey* key : m_keys) key->UpdatePaymentKey(dt);
  if (m_tweener) m_tweener->Update(dt);
  UpdateGlow(dt);
  // A false result from UpdateTimer means the thank-you time is up. The timer is reset first, so
  // that a further update before the map appears doesn't ask for the scene again.
  if (m_timerDuration && !m_timerDuration->UpdateTimer(dt)) {
    m_timerDuration.reset();
    GetWorld()->LoadScene(Constants::SceneMap);
  }
}

// An amount of 250 still gets 4 places, 12345 gets 5.
int QGRPayment::DigitWidth() const { return std::max(m_maxText, static_cast<int>(m_total.size())); }

void QGRPayment::SetTotal(std::int64_t number) {
  m_total = std::to_string(number);
  RenderTotal();
  Show(true);
}

void QGRPayment::SetTotalRandom() {
  Halvane::RandomGenerator random = Halvane::MathExtensions::GetRandom();
  // Drawn digit by digit from 1 upwards, because a leading zero could not be typed on this pad.
  for (int i = 0; i < 4; ++i) m_total += std::to_string(random.Next(1, 10));
  RenderTotal();
  Show(true);
}

void QGRPayment::RenderTotal() {
  if (m_txtTotal) m_txtTotal->SetText(Util::GetDisplayTotal(m_total, DigitWidth()));
}

void QGRPayment::Show(bool flag) {
  GetNode()->SetActive(flag);
  if (m_tweener) m_tweener->PlayExistingTween(flag ? m_tweenShowId : m_tweenHideId, {});
  if (flag) PlaySfxOnce(m_sfxManager, Constants::SfxVoiceEnterTotal, 1.f);
}

void QGRPayment::StopGlow() {
  // Reset even when nothing glows, so each digit, undo or submit starts the hint's wait anew.
  m_idle = 0.f;
  if (!m_glowing) return;
  m_glow.reset();
  // The tween can be dropped in mid-swing, so the key's normal size has to be put back by hand.
  m_glowing->GetNode()->Rect().SetLocalScale({1.f, 1.f, 1.f});
  m_glowing = nullptr;
}

void QGRPayment::UpdateGlow(float dt) {
  const std::size_t next = m_cur.size();
  // No hint while the pad is hidden, while the thank-you timer runs or when as many digits are
  // typed as the amount has. Stopping also holds m_idle at zero, so the wait starts once the pad
  // can be used.
  if (!GetNode()->ActiveInHierarchy() || m_timerDuration || next >= m_total.size()) {
    StopGlow();
    return;
  }
  m_idle += dt;
  if (!m_glowing && m_idle >= m_hintDelay) {
    // The number of digits typed gives the position of the next one: with 1250 due and 12 typed,
    // next is 2 and the 5 key glows.
    const int digit = m_total[next] - '0';
    for (QGRPaymentKey* key : m_keys)
      if (key->m_number == digit) m_glowing = key;
    if (m_glowing) {
      m_glow = std::make_unique<Halvane::Tween::CTweenScale>(
          m_glowing->GetNode(), Platform::Vec2{kGlowScale, kGlowScale}, kGlowTime,
          Halvane::Tween::LoopData(-1, Halvane::Tween::Loop::Yoyo), 0.f,
          Halvane::Tween::Easing::Linear, Halvane::Tween::TargetType::LayoutRect);
      m_glow->Play();
    }
  }
  ActivityKit::StepTween(m_glow, dt);
}

void QGRPayment::OnTapKeyNumber(int number) {
  StopGlow();
  if (static_cast<int>(m_cur.size()) >= DigitWidth()) return;
  if (number == 0 && m_cur.empty()) return;  // no leading zero
  m_cur += std::to_string(number);
  RenderDisplay();
  PlaySfxButton();
}

void QGRPayment::RenderDisplay() {
  if (!m_txtDisplay) return;
  m_txtDisplay->SetColor({0.f, 0.f, 0.f, 1.f});
  m_txtDisplay->SetText(Util::GetDisplayTotal(m_cur, DigitWidth()));
}

void QGRPayment::OnUndo() {
  StopGlow();
  if (m_cur.empty()) return;
  m_cur.pop_back();
  RenderDisplay();
  PlaySfxUndoButton();
}

void QGRPayment::OnSubmit() {
  StopGlow();
  const auto due = ParseDigits(m_total);
  const auto paid = ParseDigits(m_cur);
  // Compared as numbers, and both must parse: an empty entry gives no value and so counts as
  // wrong. On a match the pad stays up while m_timerDuration counts down in UpdatePayment.
  if (due && paid && *due == *paid) {
    if (m_tweener) m_tweener->PlayExistingTween(m_tweenThanksId, {});
    if (QGRCelebration* celebration = FindCelebration(*GetNode())) celebration->Play();
    m_timerDuration.emplace(m_durationThanks);
    PlaySfxSubmitButton(true);
    return;
  }
  // Stays red until the next digit or undo.
  if (m_txtDisplay) m_txtDisplay->SetColor({1.f, 0.f, 0.f, 1.f});
  PlaySfxSubmitButton(false);
}

void QGRPayment::PlaySfxButton() { PlaySfxOnce(m_sfxManager, Constants::SfxButton); }

void QGRPayment::PlaySfxUndoButton() { PlaySfxOnce(m_sfxManager, Constants::SfxUndoButton); }

// Does more than play sounds: with true it also empties the cart and advances the rate counter, so
// such a call changes the state of the game; with false it doesn't.
void QGRPayment::PlaySfxSubmitButton(bool isCorrectSound) {
  if (!isCorrectSound) {
    PlaySfxOnce(m_sfxManager, Constants::SfxSubmitButtonWrong);
    return;
  }
  PlaySfxOnce(m_sfxManager, Constants::SfxSubmitButtonCorrect);
  PlaySfxOnce(m_sfxManager, Constants::SfxSwipe, 1.f);
  PlaySfxOnce(m_sfxManager, Constants::SfxSwipeDone, 2.f);
  PlaySfxOnce(m_sfxManager, Constants::SfxVoiceThanks, 2.f);
  if (m_system) {
    m_system->ClearCurrentGroceries();  // paid for: the trip is over
    m_system->AddRateCounter();
  }
}

void QGRPaymentKey::Reflect(Platform::FieldVisitor& v) { v("m_number", m_number); }

void QGRPaymentKey::InitPaymentKey(QGRPayment* controller) {
  m_controller = controller;
  InitTapKey();
}

// Passes on each tap as it is; the pad itself judges width and leading zeros.
void QGRPaymentKey::OnKeyTapped() {
  if (m_controller) m_controller->OnTapKeyNumber(m_number);
}

}  // namespace Quillfern::Supermarket

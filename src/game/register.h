#pragma once
// The two keypads of the checkout, both in whole cents typed as digits and shown as dollars:
// the cash register, where the child rings up each bag's price, and the payment pad, where
// the child pays the amount due.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/timer.h"
#include "platform/node_script.h"

namespace Platform {
class Text;
}
namespace Halvane::Audio {
class SfxManager;
}
namespace Halvane::Tween {
class CTweenScale;
class CTweenChainer;
}  // namespace Halvane::Tween
namespace Halvane::UI {
class CGestureHandler;
}

namespace Quillfern::Supermarket {

class QGRSystem;
class QGRCashierRegisterKey;

enum class CahierKeyType : std::int32_t { Total = 0 };

// Who hears a price rung up on the register (the cashier).
class ICashierRegisterOwner {
 public:
  virtual ~ICashierRegisterOwner() = default;
  // `price` is the register's display, a dollar amount.
  virtual void OnBagRegistered(const std::string& price) = 0;
};

// A key of either pad: its tap plays its own "ontap" tween, whether or not the pad takes it.
class QGRTapKey : public Platform::NodeScript {
 public:
  QGRTapKey();
  ~QGRTapKey() override;

  static constexpr const char* m_tweenTapId = "ontap";

 protected:
  void InitTapKey();
  void TickKey(float dt);
  virtual void OnKeyTapped() = 0;

  std::unique_ptr<Halvane::UI::CGestureHandler> m_tapHandler;
  std::unique_ptr<Halvane::Tween::CTweenChainer> m_tweener;  // over the key's node and children
};

class QGRCashierRegister : public Platform::NodeScript {
 public:
  void InitCashierRegister(Halvane::Audio::SfxManager* sfxManager,
                           ICashierRegisterOwner* controller);
  void UpdateCashierRegister(float dt);
  void OnTapKeyNumber(int number);
  void OnTapKeyTotal(QGRCashierRegisterKey* key);
  // Adds the typed price to the total and blanks the display until the next bag.
  void SetTotal();
  void RenderDisplay();
  bool HasRegistered() const { return !m_text.empty(); }
  bool HasMaxed() const { return static_cast<int>(m_text.size()) >= m_maxText; }
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::Text* m_txtDisplay = nullptr;
  static constexpr int m_maxText = 3;
  int Total = 0;  // cents
  bool IsTappable = false;

  const std::string& Typed() const { return m_text; }
  Halvane::Audio::SfxManager* SfxManager() const { return m_sfxManager; }

 private:
  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
  ICashierRegisterOwner* m_controller = nullptr;
  std::vector<QGRCashierRegisterKey*> m_registerKeys;
  std::string m_text;
};

class QGRCashierRegisterKey : public QGRTapKey {
 public:
  void InitKey(QGRCashierRegister* cashierRegister);
  void UpdateKey(float dt) { TickKey(dt); }
  void SetBlink(bool flag);
  void OnTap(Platform::Vec2 pos);
  void Reflect(Platform::FieldVisitor& v) override;

  bool m_isNumeric = false;
  std::int32_t m_number = 0;
  bool m_isOther = false;
  CahierKeyType m_otherType = CahierKeyType::Total;

  static constexpr const char* m_tweenBlinkId = "blink";
  static constexpr const char* m_tweenUnblinkId = "unblink";

 protected:
  void OnKeyTapped() override { OnTap({}); }

 private:
  QGRCashierRegister* m_register = nullptr;
};

class QGRPaymentKey;

class QGRPayment : public Platform::NodeScript {
 public:
  QGRPayment();
  ~QGRPayment() override;
  // Hides the pad.
  void InitPayment(QGRSystem* system, Halvane::Audio::SfxManager* sfxManager);
  void UpdatePayment(float dt);
  // The amount due, in cents; shows the pad.
  void SetTotal(std::int64_t number);
  void SetTotalRandom();
  void Show(bool flag);
  void OnTapKeyNumber(int number);
  void OnUndo();
  void OnSubmit();
  void RenderTotal();
  void RenderDisplay();
  void PlaySfxButton();
  void PlaySfxUndoButton();
  void PlaySfxSubmitButton(bool isCorrectSound);

  // Digits the pad shows and takes: four, or as many as the amount due has, so that any
  // amount can be paid.
  int DigitWidth() const;

  void Actions(Platform::ActionList& list) override;
  void Reflect(Platform::FieldVisitor& v) override;

  Platform::Text* m_txtDisplay = nullptr;
  Platform::Text* m_txtTotal = nullptr;

  static constexpr const char* m_tweenShowId = "onshow";
  static constexpr const char* m_tweenHideId = "onhide";
  static constexpr const char* m_tweenThanksId = "onthankyou";
  static constexpr int m_maxText = 4;
  static constexpr float m_durationThanks = 4.f;

  const std::string& TotalDigits() const { return m_total; }
  const std::string& Typed() const { return m_cur; }

 private:
  QGRSystem* m_system = nullptr;
  std::vector<QGRPaymentKey*> m_keys;
  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
  std::unique_ptr<Halvane::Tween::CTweenChainer> m_tweener;
  std::string m_total;
  std::string m_cur;
  std::optional<Halvane::Chrono::Timer> m_timerDuration;
  // Seconds since the pad was shown or a key was last pressed; past m_hintDelay the key of the
  // next digit due glows, for a child who cannot read numbers yet.
  float m_idle = 0.f;
  QGRPaymentKey* m_glowing = nullptr;
  std::unique_ptr<Halvane::Tween::CTweenScale> m_glow;

 public:
  static constexpr float m_hintDelay = 5.f;
  QGRPaymentKey* GlowingKey() const { return m_glowing; }

 private:
  void StopGlow();
  void UpdateGlow(float dt);
};

class QGRPaymentKey : public QGRTapKey {
 public:
  void InitPaymentKey(QGRPayment* controller);
  void UpdatePaymentKey(float dt) { TickKey(dt); }
  void Reflect(Platform::FieldVisitor& v) override;

  std::int32_t m_number = 0;

 protected:
  void OnKeyTapped() override;

 private:
  QGRPayment* m_controller = nullptr;
};

}  // namespace Quillfern::Supermarket

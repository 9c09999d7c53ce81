#pragma once
// The rate-the-game dialog: good moments are counted across runs, and once enough have been
// counted the dialog may open. Yes opens the store page; yes and no end the invitations.
#include <cstdint>
#include <string>

#include "core/engine.h"
#include "core/persister.h"
#include "platform/node_script.h"
#include "pretend/behaviours/navigation_behaviours.h"
#include "tween/chainer.h"

namespace Halvane::Audio {
class SfxManager;
}
namespace Halvane::Pretend {
class PtdSystem;
}

namespace RateGameSystem {

struct RatePersisterData {
  bool m_stopRateGame = false;  // answered: never ask again
  std::int32_t m_counter = 0;   // good moments since the dialog was last shown
  void Reflect(Platform::FieldVisitor& v) {
    v("m_stopRateGame", m_stopRateGame);
    v("m_counter", m_counter);
  }
};

class RatePersister : public Platform::NodeScript,
                      public Halvane::Serialization::Persister<RatePersisterData> {
 public:
  static constexpr const char* filename = "ratedata.txt";
  RatePersister() : Persister(filename, "ptd data doesnt exist, create new") {}

  bool StopRateGame() const { return m_data.m_stopRateGame; }
  void SetStopRateGame(bool stop) { m_data.m_stopRateGame = stop; }
  std::int32_t RateGameCount() const { return m_data.m_counter; }
  void SetRateGameCount(std::int32_t count) { m_data.m_counter = count; }
  // Defaults in memory; the file keeps the old values until the next save.
  void FlushSaveObjects() { m_data = RatePersisterData{}; }
};

class RateGameManager : public Platform::NodeScript,
                        public Halvane::Core::ISystem,
                        public Halvane::Pretend::IRateGameCounter {
 public:
  void InitSystem() override {}
  void StartSystem(Halvane::Core::HalvaneEngine* engine) override;
  void UpdateSystem(float dt) override;
  void OnChangeScene(int) override {}

  // Counts in memory; saving is the caller's business.
  void AddCount() override;
  bool IsExceedCounter() const override;
  bool IsStopShowRate() const;
  // Opens the dialog unless the user has answered, or (with `checkCounter`) too few moments
  // were counted; opening starts the count again.
  void Show(bool checkCounter) override;
  void Hide();
  // Bound to the three buttons, each with its own name: "ok" rates, "no" declines, anything
  // else closes. The answer is taken once the button's "onpress" tweens have played.
  void OnButtonPress(const std::string& buttonName);

  const std::string& StoreUrl() const { return m_url; }
  RatePersister* Persister() const { return m_persister; }

  void Actions(Platform::ActionList& list) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  Platform::Node* m_viewObj = nullptr;
  Platform::Node* m_buttonClose = nullptr;
  Platform::Node* m_buttonYes = nullptr;
  Platform::Node* m_buttonNo = nullptr;
  std::int32_t m_showCounter = 0;
  bool m_checkCounterOnChangeScene = false;
  std::string m_rateGameUrlIOS;
  std::string m_rateGameUrlAndroid;
  std::string m_rateGameUrlAmazon;

 private:
  Halvane::Tween::CTweenChainer m_buttonPressTweener;
  Halvane::Tween::CTweenChainer m_visibilityTweener;
  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
  RatePersister* m_persister = nullptr;
  Halvane::Pretend::PtdSystem* m_system = nullptr;
  std::string m_url;
};

}  // namespace RateGameSystem

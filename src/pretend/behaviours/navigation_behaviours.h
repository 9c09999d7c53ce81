#pragma once
// Ways out of the current scene or out of the app: a scene switch on an event, the counter and
// the opening of the rate-the-game dialog, and a pulsing button that opens a web or store link.
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/node_script.h"
#include "pretend/component.h"
#include "pretend/event_descriptors.h"

namespace Halvane::Audio {
class SfxManager;
}  // namespace Halvane::Audio

namespace Halvane::Tween {
class CTweenChainer;
class CTweenScale;
}  // namespace Halvane::Tween

namespace Halvane::UI {
class CGestureHandler;
}  // namespace Halvane::UI

namespace Halvane::Pretend {

// What these behaviours need of the rate-the-game dialog. The dialog is a global system that
// lives above the framework; it offers this view of itself, and the behaviours find it among
// the engine root's systems.
class IRateGameCounter {
 public:
  virtual ~IRateGameCounter() = default;
  virtual void AddCount() = 0;
  // The counter has reached the dialog's threshold.
  virtual bool IsExceedCounter() const = 0;
  // With `checkCounter`, only once the threshold is reached; never after the user answered.
  virtual void Show(bool checkCounter) = 0;
};

class PtdNavigatorScene : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  // Sounds first, then the game controller saves the scene and opens the other one.
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<NavigatorSceneEv> m_navSceneEvs;

 private:
  IGameController* m_gameController = nullptr;
  Audio::SfxManager* m_sfxManager = nullptr;
};

class PtdRateGameCounter : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<BaseReceiverEv> m_onAddCount;
  BaseSenderEv m_onExceedMaxEv;

 private:
  IRateGameCounter* m_system = nullptr;
};

class PtdShowRateGame : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<BaseReceiverEv> m_shouldShowRateGame;
  bool m_isCheckCounter = false;

 private:
  IRateGameCounter* m_system = nullptr;
};

// A button that pulses for ever and opens its link when tapped. Outside the pretend framework.
class UrlButton : public Platform::NodeScript {
 public:
  UrlButton();
  ~UrlButton() override;

  void Start() override;
  void Update(float dt) override;
  void OnTap(Platform::Vec2 pos);
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured. Every platform opens LinkAndroid; LinkIOS is kept beside it.
  std::string LinkAndroid;
  std::string LinkIOS;

 private:
  std::unique_ptr<UI::CGestureHandler> m_tapHandler;
  std::unique_ptr<Tween::CTweenChainer> m_tweener;
  std::unique_ptr<Tween::CTweenScale> m_pulse;
};

}  // namespace Halvane::Pretend

#pragma once
// Where the child chooses what to do: the map of aisles (one button per aisle and a checkout
// button, at most five groceries from each aisle), the lady who greets the first visit, the
// menu, the more-games button, and two small decorations (a squeezing button and a
// back-and-forth sprite loop).
#include <memory>
#include <string>
#include <vector>

#include "core/scene_starter.h"
#include "game/game_system.h"
#include "platform/input.h"
#include "platform/node_script.h"
#include "pretend/component.h"

namespace Platform {
class Image;
struct Sprite;
}  // namespace Platform
namespace Halvane::Audio {
class SfxManager;
}
namespace Halvane::Tween {
class CTweenChainer;
}
namespace Halvane::UI {
class CGestureHandler;
class UIAlert;
}  // namespace Halvane::UI

namespace Quillfern::Supermarket {

class QGRIncrementalMap;

// An aisle button of the map: a tap opens that aisle's scene.
class QGRIncrementalMapAisle : public Platform::NodeScript {
 public:
  QGRIncrementalMapAisle();
  ~QGRIncrementalMapAisle() override;

  void InitMapAisle(QGRIncrementalMap* controller);
  // A tick on the tile while groceries of its aisle are in the cart.
  void ShowShopped(bool shopped);
  void Reflect(Platform::FieldVisitor& v) override;

  static constexpr const char* kTickName = "Shopped";
  static constexpr const char* kTickSprite = "icons/check";
  static constexpr float kTickSize = 90.f;

  // Configured.
  std::string m_sceneId;
  std::string m_aisleId;

 private:
  QGRIncrementalMap* m_controller = nullptr;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_tapHandler;
};

// A door of the map to another activity: the first tap says where it goes, and it opens once
// that is said, or at a second tap.
class QGRDoor : public Platform::NodeScript {
 public:
  QGRDoor();
  ~QGRDoor() override;
  void Start() override;
  void Update(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;
  void OnTapped();

  std::string m_sceneId;
  std::string m_voice;  // sound id; none: the first tap opens

 private:
  void Open();

  std::unique_ptr<Halvane::UI::CGestureHandler> m_tapHandler;
  bool m_spoken = false;
  bool m_opening = false;
};

class QGRIncrementalMap : public Halvane::Pretend::PtdComponentBase {
 public:
  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;
  void SelectAisle(const std::string& sceneId, const std::string& aisleId);
  // The checkout button.
  void SelectCashier();
  void PlayButtonSound();

  const IncrementalMapData& Data() const { return m_data; }

  void Actions(Platform::ActionList& list) override;
  void Reflect(Platform::FieldVisitor& v) override;

  Halvane::UI::UIAlert* m_alert = nullptr;  // configured

 private:
  QGRSystem* m_system = nullptr;
  Halvane::Audio::SfxManager* m_sfxManager = nullptr;
  IncrementalMapData m_data;
  std::vector<QGRIncrementalMapAisle*> m_aisles;
};

// The map's lady: greets the first visit of the process, later visits only hear a prompt.
class QGRLadyMap : public Halvane::Pretend::PtdComponentActive {
 public:
  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;
};

// The menu scene's controller: play, sound switch and more games.
class QGRMenu : public Platform::NodeScript, public Halvane::Core::ISceneController {
 public:
  void InitSceneController(Halvane::Core::ISceneStarter*) override {}
  void StartSceneController(Halvane::Core::ISceneStarter* sceneStarter) override;
  void UpdateSceneController(float) override {}

  void ToGame();
  void ToggleSound();
  void OnMoreGames1();
  void RenderSoundBtn();
  // "button" once; the scene binds it next to each handler, so every touch is heard.
  void PlayButtonSound();

  void Actions(Platform::ActionList& list) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  Platform::Node* m_soundOffBtn = nullptr;
  std::string m_defaultPlayScene;
  Platform::Node* m_moreGamesBtn = nullptr;  // hidden while there is no more-games link

 private:
  QGRSystem* m_system = nullptr;
};

// A tappable that opens the more-games page from any scene; hidden while there is no link.
class QGRMoreGames : public Halvane::Pretend::PtdComponentBase {
 public:
  QGRMoreGames();
  ~QGRMoreGames() override;

  void InitComponent(Halvane::Core::ISceneStarter* sceneStarter,
                     Halvane::Pretend::IGameController* gameController) override;

 private:
  QGRSystem* m_system = nullptr;
  std::unique_ptr<Halvane::UI::CGestureHandler> m_tapHandler;
};

}  // namespace Quillfern::Supermarket

namespace Quillfern::Pretend {

// Squeezes its button while a finger holds it ("tw_scale_down"), lets go with "tw_scale_normal".
// Placed before the button's own handler on the node, it passes every event on to it.
class ButtonPressMenu : public Platform::NodeScript, public Platform::PointerReceiver {
 public:
  ButtonPressMenu();
  ~ButtonPressMenu() override;

  void Start() override;
  void Update(float dt) override;
  void OnPointerEvent(Platform::PointerEventKind kind,
                      const Platform::PointerEventData& data) override;

 private:
  std::unique_ptr<Halvane::Tween::CTweenChainer> m_tweener;
};

// Plays its frames forwards and backwards in turn: 0, 1, 2, 1, 0, 1, …
class ClipLooper : public Platform::NodeScript {
 public:
  void Update(float dt) override;
  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  bool m_enabled = true;
  Platform::Image* m_image = nullptr;
  std::vector<const Platform::Sprite*> m_clips;
  float m_clipSpeed = 0.08f;
  int m_currentIndex = 0;

 private:
  float m_timer = 0.f;
  bool m_reverse = false;
};

}  // namespace Quillfern::Pretend

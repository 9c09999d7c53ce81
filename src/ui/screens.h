#pragma once
// The screens of a scene: each a node with an id; a screen manager (a scene controller) shows
// and hides them by id, and navigator buttons switch them when tapped.
#include <memory>
#include <string>
#include <vector>

#include "core/scene_starter.h"
#include "platform/math.h"
#include "tween/player.h"
#include "ui/gesture_handler.h"
#include "ui/views.h"

namespace Halvane::Audio {
class SfxManager;
}

namespace Halvane::UI {

class CScreen : public ViewComponent, public IView {
 public:
  // Takes every tween on its node and below (inactive ones too) and registers itself.
  void Setup(Core::ISceneStarter* sceneStarter, IViewManager* viewManager) override;

  const ViewData& GetViewData() const override { return m_data; }
  const std::vector<Tween::ITween*>& Tweens() const override { return m_tweens; }
  bool Visible() const override { return GetNode()->ActiveSelf(); }
  void SetVisible(bool visible) override { GetNode()->SetActive(visible); }

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  ViewData m_data;

 private:
  IViewManager* m_viewManager = nullptr;
  std::vector<Tween::ITween*> m_tweens;
};

class ScreenNavigator : public ViewComponent, public IViewListener {
 public:
  void Setup(Core::ISceneStarter* sceneStarter, IViewManager* viewManager) override;
  // Switches its view; the sound plays only when the switch happened.
  void OnTap(Platform::Vec2 pos);
  // Its listener nodes show and hide with its view.
  void OnChangeVisibility(const std::string& viewId, ViewState state) override;

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  ViewNavigatorData m_data;
  std::vector<Platform::Node*> m_listeners;

 private:
  IViewManager* m_viewManager = nullptr;
  std::unique_ptr<CGestureHandler> m_tapHandler;
  Audio::SfxManager* m_sfxManager = nullptr;
};

class CScreenManager : public Platform::NodeScript, public Core::ISceneController {
 public:
  void InitSceneController(Core::ISceneStarter* sceneStarter) override;
  void StartSceneController(Core::ISceneStarter* /*sceneStarter*/) override {}
  void UpdateSceneController(float dt) override;

  bool ShowScreen(const std::string& screenId, bool flag);
  bool ShowScreen(const ViewNavigatorData& navData) {
    return ShowScreen(navData.m_viewId, navData.m_flag);
  }
  void AddScreenListener(IViewListener* listener);

  // Null before the scene starts.
  CViewManager* ViewManager() const { return m_viewManager.get(); }

  void Reflect(Platform::FieldVisitor& v) override;

  // Configured.
  Tween::TweenerType m_transitionType = Tween::TweenerType::Simultaneous;
  std::vector<ViewComponent*> m_viewComponents;
  bool m_isStackable = false;
  std::string m_onShowTweenId = "onshowscreen";
  std::string m_onHideTweenId = "onhidescreen";

 private:
  std::unique_ptr<CViewManager> m_viewManager;
};

}  // namespace Halvane::UI

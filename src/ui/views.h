#pragma once
// Views shown and hidden by id with tween transitions, and the listeners told when a view
// starts and finishes appearing or disappearing.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "audio/sfx_data.h"
#include "platform/node_script.h"
#include "platform/reflect.h"
#include "tween/chainer.h"
#include "tween/tween_interface.h"

namespace Halvane::Core {
class ISceneStarter;
}

namespace Halvane::UI {

enum class ViewState : std::int32_t {
  WillAppear = 0,
  DidAppear = 1,
  WillDisappear = 2,
  DidDisappear = 3
};

class ViewData {
 public:
  void Reflect(Platform::FieldVisitor& v);

  std::string m_viewId;
  bool m_isDefault = false;  // shown when the scene starts
};

class ViewNavigatorData {
 public:
  void Reflect(Platform::FieldVisitor& v);

  std::string m_viewId;
  bool m_flag = false;  // show or hide
  Audio::SfxData m_sfx;
};

class IView {
 public:
  virtual ~IView() = default;
  virtual const ViewData& GetViewData() const = 0;
  virtual const std::vector<Tween::ITween*>& Tweens() const = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
};

class IViewListener {
 public:
  virtual ~IViewListener() = default;
  virtual void OnChangeVisibility(const std::string& viewId, ViewState state) = 0;
};

class IViewManager;

class IViewComponent {
 public:
  virtual ~IViewComponent() = default;
  virtual void Setup(Core::ISceneStarter* sceneStarter, IViewManager* viewManager) = 0;
};

class IViewManager {
 public:
  virtual ~IViewManager() = default;
  virtual bool IsTransitioning() const = 0;
  virtual void AddView(IView* view, bool isDefault) = 0;
  virtual void AddViewListener(IViewListener* listener) = 0;
  virtual bool SwitchView(const std::string& viewId, bool flag) = 0;
  virtual void OnSwitchedView(const std::string& viewId, ViewState state) = 0;
  virtual void UpdateViewManager(float dt) = 0;
};

class ViewComponent : public Platform::NodeScript, public IViewComponent {};

class CViewManager : public IViewManager {
 public:
  CViewManager(Tween::TweenerType transitionType, bool isStackable, std::string showTweenId,
               std::string hideTweenId);

  bool IsTransitioning() const override { return m_tweener.IsPlaying(); }
  // Ids are unique: a second view of an id is left out, with an error line.
  void AddView(IView* view, bool isDefault) override;
  void AddViewListener(IViewListener* listener) override;
  // False for an unknown id, a view already so, or a switch the running transition refuses.
  bool SwitchView(const std::string& viewId, bool flag) override;
  void OnSwitchedView(const std::string& viewId, ViewState state) override;
  void UpdateViewManager(float dt) override { m_tweener.Update(dt); }

  void SetupViewComponents(Core::ISceneStarter* sceneStarter,
                           const std::vector<ViewComponent*>& components);
  // Shows the default views and hides every other one.
  void StartView();

  // The shown views, the last on top.
  const std::vector<IView*>& Showings() const { return m_showings; }

 private:
  IView* FindView(const std::string& viewId) const;
  bool TryShow(IView* view, bool flag);
  void ShowView(IView* view, bool flag);

  std::vector<std::pair<std::string, IView*>> m_views;  // registration order
  std::vector<IView*> m_showings;
  std::vector<IViewListener*> m_viewListeners;
  Tween::CTweenChainer m_tweener;
  bool m_isStackable;
  std::string m_showTweenId;
  std::string m_hideTweenId;
};

}  // namespace Halvane::UI

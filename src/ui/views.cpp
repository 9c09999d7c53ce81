/*
 * Keeps views by id and shows or hides them, playing the tweens whose id matches the show or hide
 * tween id. A request goes from SwitchView through TryShow, which may refuse it, to ShowView,
 * which changes visibility and updates m_showings. Views have to be added before StartView to get
 * their starting state, and UpdateViewManager has to be called for transitions to advance.
 */
#include "ui/views.h"

#include <algorithm>

#include "platform/log.h"
#include "util/string_ext.h"

namespace Halvane::UI {

void ViewData::Reflect(Platform::FieldVisitor& v) {
  v("m_viewId", m_viewId);
  v("m_isDefault", m_isDefault);
}

void ViewNavigatorData::Reflect(Platform::FieldVisitor& v) {
  v("m_viewId", m_viewId);
  v("m_flag", m_flag);
  v("m_sfx", m_sfx);
}

CViewManager::CViewManager(Tween::TweenerType transitionType, bool isStackable,
                           std::string showTweenId, std::string hideTweenId)
    : m_tweener(transitionType),
      m_isStackable(isStackable),
      m_showTweenId(std::move(showTweenId)),
      m_hideTweenId(std::move(hideTweenId)) {}

IView* CViewManager::FindView(const std::string& viewId) const {
  for (const auto& [id, view] : m_views)
    if (id == viewId) return view;
  return nullptr;
}

void CViewManager::AddView(IView* view, bool /*isDefault*/) {
  if (!view) return;
  const std::string& id = view->GetViewData().m_viewId;
  if (FindView(id)) {
    Platform::Log::Error("view id \"" + id + "\" is already taken, the later view is left out");
    return;
  }
  m_views.emplace_back(id, view);
  for (Tween::ITween* tween : view->Tweens()) tween->Setup();
}

void CViewManager::AddViewListener(IViewListener* listener) {
  if (listener &&
      std::find(m_viewListeners.begin(), m_viewListeners.end(), listener) == m_viewListeners.end())
    m_viewListeners.push_back(listener);
}

bool CViewManager::SwitchView(const std::string& viewId, bool flag) {
  IView* view = FindView(viewId);
  return view && TryShow(view, flag);
}

void CViewManager::OnSwitchedView(const std::string& viewId, ViewState state) {
  // Over a copy: a listener may add listeners.
  const auto listeners = m_viewListeners;
  for (IViewListener* listener : listeners) listener->OnChangeVisibility(viewId, state);
}

void CViewManager::SetupViewComponents(Core::ISceneStarter* sceneStarter,
                                       const std::vector<ViewComponent*>& components) {
  // Components are set up before the start, so views and listeners they register in Setup are
  // there when the default views appear.
  for (ViewComponent* component : components)
    if (component) component->Setup(sceneStarter, this);
  StartView();
}

void CViewManager::StartView() {
  for (const auto& [id, view] : m_views) {
    if (view->GetViewData().m_isDefault) {
      ShowView(view, true);
    } else {
      view->SetVisible(false);
    }
  }
}

bool CViewManager::TryShow(IView* view, bool flag) {
  // A view still fading out counts as visible: showing it again is refused here, while a second
  // hide gets past this test.
  if (view->Visible() == flag) return false;
  const bool transitioning = IsTransitioning();
  if (transitioning && !m_isStackable) return false;
  // The view on top makes way first: with A shown, SwitchView("B", true) hides A, then shows B.
  if (flag && !m_isStackable && !transitioning && !m_showings.empty())
    ShowView(m_showings.back(), false);
  ShowView(view, flag);
  return true;
}

void CViewManager::ShowView(IView* view, bool flag) {
  const std::string& tweenId = flag ? m_showTweenId : m_hideTweenId;
  std::vector<Tween::ITween*> transition;
  for (Tween::ITween* tween : view->Tweens())
    if (StringExt::IsEqual(tween->TweenId(), tweenId)) transition.push_back(tween);

  if (transition.empty()) {
    // No matching tween: the change is immediate and no listener is told.
    view->SetVisible(flag);
  } else {
    const std::string id = view->GetViewData().m_viewId;
    // Made visible before its tweens run, and hidden only after they finish, so that both
    // transitions can be seen.
    if (flag) view->SetVisible(true);
    OnSwitchedView(id, flag ? ViewState::WillAppear : ViewState::WillDisappear);
    // The callback holds raw pointers, so the manager and the view must outlive the transition.
    m_tweener.PlayOnly(transition, [this, view, id, flag] {
      OnSwitchedView(id, flag ? ViewState::DidAppear : ViewState::DidDisappear);
      if (!flag) view->SetVisible(false);
    });
  }

  if (flag) {
    m_showings.push_back(view);
  } else {
    // By identity: in a stacked manager the hidden view need not be on top, and a view still
    // fading out can be hidden twice.
    const auto found = std::find(m_showings.rbegin(), m_showings.rend(), view);
    // A reverse iterator's base lies one past its element, hence the step: in [A, B, A], hiding A
    // erases index 2.
    if (found != m_showings.rend()) m_showings.erase(std::next(found).base());
  }
}

}  // namespace Halvane::UI

#include "ui/views.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tween/fakes.h"

namespace Halvane::UI {
namespace {

// An eighth is exact in binary, so four steps make exactly the 0.5 s of a tween, with no rounding
// error at its end.
constexpr float kStep = 0.125f;

using TimedTween = Tween::Testing::FakeTween;

// Without tweens the list stays empty and show, hide and other stay null, so a test must not read
// their counters.
class TestView : public IView {
 public:
  TestView(const std::string& id, bool isDefault, bool withTweens) {
    m_data.m_viewId = id;
    m_data.m_isDefault = isDefault;
    if (withTweens) {
      show = std::make_unique<TimedTween>("OnShowScreen", 0.5f);  // ids match without case
      hide = std::make_unique<TimedTween>("onhidescreen", 0.5f);
      other = std::make_unique<TimedTween>("wobble", 0.5f);
      // The unrelated tween stands first, so picking tweens by position instead of by id would
      // play the wrong one.
      m_tweens = {other.get(), show.get(), hide.get()};
    }
  }
  const ViewData& GetViewData() const override { return m_data; }
  const std::vector<Tween::ITween*>& Tweens() const override { return m_tweens; }
  bool Visible() const override { return visible; }
  void SetVisible(bool v) override { visible = v; }

  // Starts true, so a view found hidden after StartView was hidden by the manager.
  bool visible = true;
  std::unique_ptr<TimedTween> show, hide, other;

 private:
  ViewData m_data;
  std::vector<Tween::ITween*> m_tweens;
};

class Recorder : public IViewListener {
 public:
  void OnChangeVisibility(const std::string& viewId, ViewState state) override {
    // Indexed by the number of the ViewState, so the names must keep the order of its enumerators,
    // counted from 0.
    static const char* names[] = {"WillAppear", "DidAppear", "WillDisappear", "DidDisappear"};
    heard.push_back(viewId + " " + names[static_cast<int>(state)]);
  }
  std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

struct Views {
  explicit Views(bool stackable, Tween::TweenerType type = Tween::TweenerType::Simultaneous)
      : manager(type, stackable, "onshowscreen", "onhidescreen") {
    manager.AddViewListener(&recorder);
  }
  // Views live on the heap, so the returned reference and the pointer given to the manager stay
  // valid when the vector grows.
  TestView& Add(const std::string& id, bool isDefault, bool withTweens = true) {
    views.push_back(std::make_unique<TestView>(id, isDefault, withTweens));
    manager.AddView(views.back().get(), isDefault);
    return *views.back();
  }
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest count of steps: 0.5 s gives 4.5, cut to 4, and 0.375 s
    // gives 3.5, cut to 3.
    for (int i = 0; i < static_cast<int>(s / kStep + 0.5f); ++i) manager.UpdateViewManager(kStep);
  }

  CViewManager manager;
  Recorder recorder;
  std::vector<std::unique_ptr<TestView>> views;
};

TEST(CViewManager, StartShowsTheDefaultsWithTheirTweensAndHidesTheRest) {
  Views v(false);
  TestView& a = v.Add("A", true);
  TestView& b = v.Add("B", false);
  EXPECT_EQ(a.show->setups, 1);  // every tween of a view is set up when it is added
  EXPECT_EQ(b.hide->setups, 1);
  v.manager.StartView();
  EXPECT_TRUE(a.visible);
  EXPECT_FALSE(b.visible);
  // A view that is not a default vanishes at once, with no tween and, as the record below shows,
  // no event.
  EXPECT_EQ(b.hide->plays, 0);
  EXPECT_EQ(a.other->plays, 0);
  EXPECT_TRUE(v.manager.IsTransitioning());
  v.Seconds(0.5f);
  EXPECT_EQ(v.recorder.heard, (Heard{"A WillAppear", "A DidAppear"}));
  EXPECT_FALSE(v.manager.IsTransitioning());

  Views none(false);
  TestView& c = none.Add("C", false);
  none.manager.StartView();
  EXPECT_FALSE(c.visible);
  EXPECT_TRUE(none.recorder.heard.empty());
}

TEST(CViewManager, ShowingReplacesTheCurrentViewByTransitionType) {
  const Heard will = {"A WillDisappear", "B WillAppear"};
  const Heard both = {"A WillDisappear", "B WillAppear", "A DidDisappear", "B DidAppear"};
  const Heard hideFirst = {"A WillDisappear", "B WillAppear", "A DidDisappear"};
  struct Case {
    Tween::TweenerType type;
    Heard afterHalfASecond;
  };
  for (const Case& c : {Case{Tween::TweenerType::Simultaneous, both},
                        Case{Tween::TweenerType::StepByStep, hideFirst}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Views v(false, c.type);
    TestView& a = v.Add("A", true);
    TestView& b = v.Add("B", false);
    v.manager.StartView();
    v.Seconds(0.5f);
    v.recorder.heard.clear();

    EXPECT_TRUE(v.manager.SwitchView("B", true));
    EXPECT_EQ(v.recorder.heard, will);
    EXPECT_TRUE(a.visible);  // until its hide tween ends
    EXPECT_TRUE(b.visible);
    EXPECT_FALSE(v.manager.SwitchView("A", true));  // refused while the transition plays
    EXPECT_FALSE(v.manager.SwitchView("B", false));
    v.Seconds(0.5f - kStep);
    EXPECT_EQ(v.recorder.heard, will);
    v.Seconds(kStep);
    EXPECT_EQ(v.recorder.heard, c.afterHalfASecond);
    EXPECT_FALSE(a.visible);
    v.Seconds(0.5f);
    EXPECT_EQ(v.recorder.heard, both);
    EXPECT_FALSE(v.manager.IsTransitioning());
    EXPECT_EQ(v.manager.Showings(), std::vector<IView*>{&b});
  }
}

TEST(CViewManager, RefusedSwitchesPlayNothingAndViewsWithoutTweensSwitchSilently) {
  Views v(false);
  TestView& a = v.Add("A", true);
  TestView& plain = v.Add("Plain", false, false);
  v.manager.StartView();
  // The opening transition has to end first, or it alone could explain the refusals below.
  v.Seconds(0.5f);
  EXPECT_FALSE(v.manager.SwitchView("A", true));  // already visible
  EXPECT_FALSE(v.manager.SwitchView("Nowhere", true));
  EXPECT_EQ(a.show->plays, 1);
  EXPECT_EQ(a.hide->plays, 0);

  v.recorder.heard.clear();
  EXPECT_TRUE(v.manager.SwitchView("Plain", true));
  EXPECT_TRUE(plain.visible);
  v.Seconds(0.5f);
  EXPECT_FALSE(a.visible);
  EXPECT_EQ(v.recorder.heard, (Heard{"A WillDisappear", "A DidDisappear"}));  // nothing of Plain
}

TEST(CViewManager, AStackKeepsViewsUnderneathAndHidesByIdentity) {
  Views v(true);
  TestView& a = v.Add("A", true);
  TestView& b = v.Add("B", false);
  TestView& c = v.Add("C", false);
  v.manager.StartView();
  EXPECT_TRUE(v.manager.SwitchView("B", true));  // accepted during A's transition
  EXPECT_TRUE(v.manager.SwitchView("C", true));
  EXPECT_EQ(v.manager.Showings(), (std::vector<IView*>{&a, &b, &c}));

  // Hiding one that is not on top takes that one out, not the top.
  EXPECT_TRUE(v.manager.SwitchView("B", false));
  // B leaves the list at the call, before its hide tween has played.
  EXPECT_EQ(v.manager.Showings(), (std::vector<IView*>{&a, &c}));
  // A double tap while it fades out hides it again without touching the others.
  EXPECT_TRUE(v.manager.SwitchView("B", false));
  EXPECT_EQ(v.manager.Showings(), (std::vector<IView*>{&a, &c}));
  v.Seconds(1.f);
  EXPECT_FALSE(b.visible);
  EXPECT_TRUE(a.visible);
  EXPECT_TRUE(c.visible);
  for (const char* id : {"C", "A"}) EXPECT_TRUE(v.manager.SwitchView(id, false));
  EXPECT_TRUE(v.manager.Showings().empty());
  v.Seconds(1.f);
  EXPECT_FALSE(a.visible || b.visible || c.visible);
}

TEST(CViewManager, ASecondViewOfATakenIdIsLeftOut) {
  // Has to exist before the views are added, to catch the error.
  Platform::LogCapture log;
  Views v(false);
  // The first A is no default and the second is, so finding the first hidden after StartView shows
  // that it did not take over the second's flag.
  TestView& first = v.Add("A", false);
  TestView& second = v.Add("A", true);
  EXPECT_TRUE(log.Contains(Platform::LogLevel::Error,
                           "view id \"A\" is already taken, the later view is left out"));
  EXPECT_EQ(second.show->setups, 0);
  v.manager.StartView();
  EXPECT_FALSE(first.visible);
  EXPECT_TRUE(v.manager.SwitchView("A", true));
  EXPECT_EQ(first.show->plays, 1);
  EXPECT_EQ(second.show->plays, 0);
}

}  // namespace
}  // namespace Halvane::UI

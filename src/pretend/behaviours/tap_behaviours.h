#pragma once
// Taps, presses and scrolling on pretend objects: a tap cycle that is saved, a press that
// reports its start, end and length, and a scroll container that swipes on its objects move.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/timer.h"
#include "platform/math.h"
#include "pretend/behaviours/drag_behaviours.h"
#include "pretend/capabilities.h"
#include "pretend/component.h"
#include "pretend/event_descriptors.h"
#include "ui/gesture_handler.h"
#include "ui/scrollable.h"

namespace Halvane::Pretend {

class PtdTappable : public PtdComponentActive,
                    public IUpdateableComponent,
                    public IPuzzleSolveCondition {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  void OnTap(Platform::Vec2 pos);
  void UpdateComponent(float dt) override;
  void OnLoaded() override;
  bool HasSolved() const override { return m_isPuzzleable && m_idx == m_puzzleableIdx; }
  bool IsTappable() const { return IsActive() && !m_tapDelayTimer; }

  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<TapSenderEv> m_tapData;
  std::int32_t m_startIdx = 0;
  bool m_isPuzzleable = false;
  std::int32_t m_puzzleableIdx = 0;
  bool m_hasNextTapDelay = false;
  float m_delayTapTime = 0.f;
  ResizeableImage m_tapArea;

  std::int32_t m_idx = 0;

 private:
  std::string IndexKey() const;

  Audio::SfxManager* m_sfxManager = nullptr;
  std::unique_ptr<Chrono::Timer> m_tapDelayTimer;
};

class PtdPressable : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  void OnStartPress();
  void OnPress(float dt);
  void OnReleasePress(float totalTime);

  void Reflect(Platform::FieldVisitor& v) override;

  float m_duration = 0.f;
  bool m_hasStartPressEv = false;
  BaseSenderEv m_startPressEv;
  bool m_hasReleaseEv = false;
  BaseSenderEv m_releaseEv;
  bool m_hasExceedEv = false;
  BaseSenderEv m_exceedDurationEv;
  ResizeableImage m_tapArea;
  bool m_isAdditive = false;

 private:
  std::unique_ptr<Chrono::Timer> m_timer;
};

class PtdScrollable;

// Lets swipes that start on an object inside a scroll container scroll the container, while
// the object stays under the pretend parent it had when the cell was made.
class ScrollableCell {
 public:
  ScrollableCell(PtdScrollable* container, PtdObject* ptdObject);
  void UpdateCell();
  bool IsListening() const { return m_isListenerAdded; }

  PtdScrollable* m_container;
  PtdObject* m_object;
  PtdObject* m_parent;
  bool m_isListenerAdded = false;

 private:
  void AddListeners();
  // `keepEnd`: the end of the swipe under way still reaches the container.
  void RemoveListeners(bool keepEnd);

  bool m_endListening = false;  // only the end listener is left, for the swipe under way
};

class PtdScrollable : public PtdComponentBase, public IUpdateableComponent {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  void UpdateComponent(float dt) override;
  void OnBeginScroll(const UI::SwipeEventData& ev);
  void OnScroll(const UI::SwipeEventData& ev);
  void OnEndScroll(const UI::SwipeEventData& ev);

  const std::vector<ScrollableCell>& Cells() const { return m_cells; }
  UI::CScrollable* Scrollable() const { return m_scrollable.get(); }

  void Reflect(Platform::FieldVisitor& v) override;

  UI::SwipeAxis m_axis = UI::SwipeAxis::Horizontal;
  Platform::Vec2 m_limit;

 private:
  std::vector<ScrollableCell> m_cells;
  std::unique_ptr<UI::CGestureHandler> m_gestureHandler;
  std::unique_ptr<UI::CScrollable> m_scrollable;
};

}  // namespace Halvane::Pretend
